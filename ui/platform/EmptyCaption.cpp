/*
 * On each Show event, an event filter on the window overwrites its _NET_WM_NAME with a zero-length
 * UTF-8 string, sent over Qt's own XCB connection. The atoms are looked up by name each time, and
 * each lookup waits for the server's reply. Without an X11 connection or either atom, nothing is
 * changed.
 */
#include "ui/platform/EmptyCaption.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void EmptyNetWmName(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->windowTitle().isEmpty())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    if (netWmName == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    constexpr std::uint8_t kBitsPerItem = 8;
    // Replacing with 0 items leaves the property present but empty, instead of deleting it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), netWmName, utf8, kBitsPerItem,
                        0, nullptr);
    xcb_flush(connection);
}

// Qt sets the caption again as the window is shown, after which it maps it.
class EmptyOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            EmptyNetWmName(static_cast<QWidget *>(watched));
        // False lets the Show event go on to the window.
        return false;
    }
};

} // namespace

void KeepCaptionEmpty(QWidget *window)
{
    // The window is the filter's parent, so the filter is deleted with it.
    window->installEventFilter(new EmptyOnShow(window));
}
