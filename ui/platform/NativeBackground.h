// On X11 a native window shows what its background attribute says until it
// is first painted: by default nothing, so whatever the screen held (black on
// a fresh server) shows for a moment after it is mapped. Given the window's
// colour as their background, the server fills the window and its native
// children with it the moment they appear.
#pragma once

class QWidget;

// Each time `window` is shown, before it is mapped, it and its native
// children get the window colour of `colourSource` (its palette's Window
// role) as their background. Does nothing off X11.
void KeepNativeBackgrounds(QWidget *window, const QWidget *colourSource);
