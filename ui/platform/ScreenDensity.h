// The pixel density a form scales itself to.
#pragma once

class QScreen;

// The screen's logical pixel density as the desktop sets it (Xft.dpi on
// X11), whatever scale factor the user gives Qt on top of it. Qt divides
// the density it reports by a screen's own factor (QT_SCREEN_SCALE_FACTORS)
// but not by the global one (QT_SCALE_FACTOR); both only enlarge the window
// drawn at that density.
int LogicalPixelsPerInch(const QScreen &screen);
