#include "ui/platform/X11ControlWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <cmath>
#include <xcb/xcb.h>

namespace {

// The high bit of an event's type marks one sent by another client.
constexpr std::uint8_t kEventTypeMask = 0x7f;

QRect Scaled(const QRect &rect, int factor)
{
    return {rect.topLeft() * factor, rect.size() * factor};
}

} // namespace

X11ControlWindow::X11ControlWindow(QWidget *control, xcb_connection_t *connection,
                                   const Format &format, std::function<void()> exposed)
    : control_(control), connection_(connection), format_(format), exposed_(std::move(exposed))
{
    Make();
    Follow();
    Place();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ControlWindow::~X11ControlWindow()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // Gone already with a top level's native window destroyed first.
    if (outer_ != 0 && window_ && window_->internalWinId() == parent_) {
        xcb_destroy_window(connection_, outer_);
        xcb_flush(connection_);
    }
}

void X11ControlWindow::Make()
{
    window_ = control_->window();
    parent_ = static_cast<std::uint32_t>(window_->winId());
    outer_ = xcb_generate_id(connection_);
    picture_ = xcb_generate_id(connection_);
    // Of the root's visual, which the parent need not have: a colour map
    // and a border of their own then. The outer window has no background,
    // so that the server draws nothing there for it.
    const std::uint32_t outerValues[] = {XCB_BACK_PIXMAP_NONE, 0, format_.colourMap};
    xcb_create_window(connection_, format_.depth, outer_, parent_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, format_.visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, outerValues);
    const std::uint32_t pictureValues[] = {XCB_BACK_PIXMAP_NONE, 0, XCB_EVENT_MASK_EXPOSURE,
                                           format_.colourMap};
    xcb_create_window(connection_, format_.depth, picture_, outer_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, format_.visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK |
                          XCB_CW_COLORMAP,
                      pictureValues);
    xcb_map_window(connection_, picture_);
    outerPlaced_ = QRect();
    picturePlaced_ = QRect();
    mapped_ = false;
}

void X11ControlWindow::Follow()
{
    // A widget watched before and no longer an ancestor only makes the
    // windows be placed once more for nothing.
    for (QWidget *widget = control_; widget != nullptr; widget = widget->parentWidget())
        widget->installEventFilter(this);
    if (control_->window() != window_)
        MoveToWindow();
}

// The two below run only when the control changes top levels or the top
// level its native window: cold, so that their code lies apart from the code
// of a normal run.
void X11ControlWindow::MoveToWindow()
{
    QWidget *window = control_->window();
    const std::uint32_t parent = static_cast<std::uint32_t>(window->winId());
    if (window_ && window_->internalWinId() == parent_) {
        xcb_reparent_window(connection_, outer_, parent, 0, 0);
        window_ = window;
        parent_ = parent;
        outerPlaced_ = QRect();
    } else {
        Make();
    }
}

void X11ControlWindow::Remake()
{
    // The old native window took both windows with it.
    if (window_->internalWinId() != 0 && window_->internalWinId() != parent_) {
        Make();
        Place();
    }
}

void X11ControlWindow::Place()
{
    if (outer_ == 0)
        return;
    QWidget *window = control_->window();
    QRect shown(control_->mapTo(window, QPoint(0, 0)), control_->size());
    for (QWidget *widget = control_->parentWidget(); widget != nullptr && widget != window;
         widget = widget->parentWidget())
        shown &= QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    shown &= window->rect();
    if (!control_->isVisible() || shown.isEmpty()) {
        Unmap();
        return;
    }
    bool changed = false;
    // The presenter serves whole-number scale factors only.
    const int factor = static_cast<int>(std::lround(control_->devicePixelRatioF()));
    const QRect outer = Scaled(shown, factor);
    const QRect picture = Scaled(
        QRect(control_->mapTo(window, QPoint(0, 0)) - shown.topLeft(), control_->size()), factor);
    const std::uint16_t geometryMask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    if (picture != picturePlaced_) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(picture.x()),
                                        static_cast<std::uint32_t>(picture.y()),
                                        static_cast<std::uint32_t>(picture.width()),
                                        static_cast<std::uint32_t>(picture.height())};
        xcb_configure_window(connection_, picture_, geometryMask, values);
        picturePlaced_ = picture;
        changed = true;
    }
    if (outer != outerPlaced_) {
        const std::uint32_t values[] = {
            static_cast<std::uint32_t>(outer.x()), static_cast<std::uint32_t>(outer.y()),
            static_cast<std::uint32_t>(outer.width()), static_cast<std::uint32_t>(outer.height())};
        xcb_configure_window(connection_, outer_, geometryMask, values);
        outerPlaced_ = outer;
        changed = true;
    }
    if (!mapped_) {
        xcb_map_window(connection_, outer_);
        mapped_ = true;
        changed = true;
    }
    if (changed)
        xcb_flush(connection_);
}

void X11ControlWindow::Unmap()
{
    if (!mapped_)
        return;
    xcb_unmap_window(connection_, outer_);
    xcb_flush(connection_);
    mapped_ = false;
}

bool X11ControlWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        Place();
        break;
    case QEvent::Hide:
        // The control's or an ancestor's: either way the control is hidden.
        Unmap();
        break;
    case QEvent::ParentChange:
        Follow();
        Place();
        break;
    case QEvent::WinIdChange:
        if (watched == window_)
            Remake();
        break;
    default:
        break;
    }
    return false;
}

bool X11ControlWindow::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & kEventTypeMask) != XCB_EXPOSE)
        return false;
    const auto *expose = static_cast<const xcb_expose_event_t *>(message);
    // The last of a run of exposures of the window.
    if (expose->window == picture_ && expose->count == 0 && exposed_)
        exposed_();
    return false;
}
