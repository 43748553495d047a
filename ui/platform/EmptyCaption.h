// Qt shows the application's name in place of an empty window title. A
// window whose caption is meant to be empty gets it emptied again each time
// it is shown, before it is mapped (on X11, its _NET_WM_NAME; Qt leaves
// WM_NAME empty). Windows with a title are left alone.
#pragma once

class QWidget;

// Call before `window` is shown.
void KeepCaptionEmpty(QWidget *window);
