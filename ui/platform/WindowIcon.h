// The icon the windows show to the desktop (on X11, _NET_WM_ICON): the
// icon of the application in the program's own installation, in each size it
// holds, or the copy built into the program when it is not installed.
#pragma once

#include <QIcon>
#include <QString>

// `builtIn` names the built-in copy, a BMP file among the Qt resources.
QIcon WindowIconFor(const QString &appId, const QString &builtIn);
