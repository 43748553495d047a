// On X11 a native window shows what its background attribute says until it
// is first painted: by default nothing, so whatever the screen held (black on
// a fresh server) shows for a moment after it is mapped. Given the window's
// colour as their background, the server fills the window and its native
// children with it the moment they appear.
#pragma once

class QColor;
class QWidget;

// Call before `window` is mapped; does nothing off X11.
void SetNativeBackgrounds(QWidget *window, const QColor &colour);
