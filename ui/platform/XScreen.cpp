#include "ui/platform/XScreen.h"

#include <QGuiApplication>
#include <xcb/xcb.h>
// Last: its macros clash with ordinary names.
#include <X11/Xlib.h>

XScreen ApplicationXScreen()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Other platforms may answer for X11 without a connection.
    xcb_connection_t *c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr)
        return {};
    const xcb_setup_t *setup = xcb_get_setup(c);
    // Qt opens its connection through Xlib, which keeps the screen number
    // read from the display's name. A connection of xcb's alone does not
    // tell it: only a display of one screen leaves no doubt then.
    auto *display = static_cast<Display *>(x11->display());
    if (display != nullptr)
        return {c, XScreenAt(setup, DefaultScreen(display))};
    return {c, xcb_setup_roots_length(setup) == 1 ? XScreenAt(setup, 0) : nullptr};
}

const xcb_screen_t *XScreenAt(const xcb_setup_t *setup, int number)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        if (number == 0)
            return screens.data;
        --number;
    }
    return nullptr;
}
