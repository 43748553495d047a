#include "ui/platform/NativeBackground.h"

#include "ui/platform/TrueColourPixel.h"
#include "ui/platform/XScreen.h"

#include <QColor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The visual of the screen's default colour map, which the windows share.
const xcb_visualtype_t *RootVisual(const xcb_screen_t *screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data;
        }
    }
    return nullptr;
}

// The pixel value of `colour` in the screen's default colour map. On a
// TrueColor visual, the usual one, it is computed here: asking the server
// would be a wait for its answer while the window is being shown.
bool PixelOf(xcb_connection_t *c, const xcb_screen_t *screen, const QColor &colour,
             std::uint32_t *pixel)
{
    const QRgba64 rgb = colour.rgba64();
    const xcb_visualtype_t *visual = RootVisual(screen);
    if (visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
        *pixel = TrueColourPixel({visual->red_mask, visual->green_mask, visual->blue_mask},
                                 rgb.red(), rgb.green(), rgb.blue());
        return true;
    }
    xcb_alloc_color_reply_t *reply = xcb_alloc_color_reply(
        c, xcb_alloc_color(c, screen->default_colormap, rgb.red(), rgb.green(), rgb.blue()),
        nullptr);
    if (reply == nullptr)
        return false;
    *pixel = reply->pixel;
    std::free(reply);
    return true;
}

void SetNativeBackgrounds(QWidget *window, const QColor &colour)
{
    // The screen the window is on, whose visual the pixel value is for.
    const auto [c, screen] = ApplicationXScreen();
    std::uint32_t pixel = 0;
    if (screen == nullptr || !PixelOf(c, screen, colour, &pixel))
        return;
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    // A native child makes its ancestors native too: all exist after this.
    for (QWidget *child : children)
        if (child->testAttribute(Qt::WA_NativeWindow))
            child->winId();
    // Those that paint on the screen themselves set their own.
    QList<QWidget *> natives{window};
    for (QWidget *child : children)
        if (child->internalWinId() != 0 && !child->testAttribute(Qt::WA_PaintOnScreen))
            natives.append(child);
    for (QWidget *native : natives)
        xcb_change_window_attributes(c, static_cast<xcb_window_t>(native->winId()),
                                     XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(c);
}

// Sets the backgrounds on the Show event, which comes before the mapping.
class BackgroundKeeper : public QObject
{
public:
    BackgroundKeeper(QWidget *window, const QWidget *colourSource)
        : QObject(window), colourSource_(colourSource)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent() && colourSource_)
            SetNativeBackgrounds(static_cast<QWidget *>(watched),
                                 colourSource_->palette().color(QPalette::Window));
        return false;
    }

private:
    QPointer<const QWidget> colourSource_;
};

} // namespace

void KeepNativeBackgrounds(QWidget *window, const QWidget *colourSource)
{
    new BackgroundKeeper(window, colourSource);
}
