// An X window of the program's own in a control's place, inside the native
// window of the control's top level, for pictures the server draws there by
// itself.
//
// The control stays a plain widget: Qt makes no native window for it nor for
// its ancestors, each of which would cost several waits for the server while
// it is made and another when it is mapped. This window costs none. It is
// two windows in fact: an outer one cut to the part of the control that its
// ancestors show (a scrolled area's viewport, the window's edges), and the
// picture's window inside it at the control's own size and place, so that
// what the ancestors hide stays hidden. Both follow the control as it or any
// of its ancestors moves, is resized, shown or hidden. Neither takes input:
// the server passes the pointer's and the keyboard's events on to the top
// level, where Qt gives them to the control under the pointer as to any
// widget.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>

struct xcb_connection_t;

class X11ControlWindow : public QObject, public QAbstractNativeEventFilter
{
public:
    // The window's depth and visual, and the colour map that goes with
    // them, those of the screen's root window.
    struct Format
    {
        std::uint8_t depth = 0;
        std::uint32_t visual = 0;
        std::uint32_t colourMap = 0;
    };

    // `exposed` is called when the server has uncovered part of the picture's
    // window and drawn its background there.
    X11ControlWindow(QWidget *control, xcb_connection_t *connection, const Format &format,
                     std::function<void()> exposed);
    // Cold, as what runs only when the control is hidden: a normal run
    // does neither before its end.
    [[gnu::cold]] ~X11ControlWindow() override;

    // The picture's window, at the control's size in device pixels.
    std::uint32_t Id() const { return picture_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // Makes both windows in the top level's native window.
    void Make();
    // Watches the control and each of its ancestors, and takes both windows
    // into another top level when the control has moved there.
    void Follow();
    [[gnu::cold]] void MoveToWindow();
    // Makes both windows again once the top level's native window is made
    // again.
    [[gnu::cold]] void Remake();
    // Puts both windows where the control is and maps or unmaps them.
    void Place();
    [[gnu::cold]] void Unmap();

    QWidget *control_;
    xcb_connection_t *connection_;
    Format format_;
    std::function<void()> exposed_;
    QPointer<QWidget> window_;
    std::uint32_t parent_ = 0;
    std::uint32_t outer_ = 0;
    std::uint32_t picture_ = 0;
    // As last sent to the server, in the parent's device pixels.
    QRect outerPlaced_;
    QRect picturePlaced_;
    bool mapped_ = false;
};
