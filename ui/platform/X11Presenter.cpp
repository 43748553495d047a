/*
 * Keeps a control's pictures as pixmaps in the X server, so that showing one again takes a copy
 * there and no pixels sent. A presenter is made only where the root visual takes RGB32 pixels
 * unchanged. Find then gives the pixmap for a key, the member Create adds one, Put fills it band
 * by band and Copy shows it in the control's window. The pixmaps share one size, size_, which Copy
 * relies on.
 */
#include "ui/platform/X11Presenter.h"

#include "ui/platform/XScreen.h"

#include <algorithm>
#include <xcb/xcb.h>

namespace {

// Pictures kept in the server at most; showing more drops them all.
constexpr std::size_t kMaxPixmaps = 64;
// A band of a picture drawn for the server at most: a frame goes in a few
// requests, and the band is all the memory its drawing takes.
constexpr std::uint32_t kBandBytes = 16 * 1024;

// A request's length counts units of this many bytes.
constexpr std::uint16_t kRequestUnit = 4;

xcb_connection_t *Connection(void *connection)
{
    return static_cast<xcb_connection_t *>(connection);
}

// Whether images of `depth` are 32 bits per pixel, little-endian, as QImage's RGB32.
bool MatchesRgb32(xcb_connection_t *c, std::uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || depth != 24)
        return false;
    // Depth 24 alone does not settle the storage: a server may pack such a pixel in 3 bytes or pad
    // it to 4.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32;
    }
    return false;
}

// Whether the screen's root visual is TrueColor with RGB32's channels.
bool HasRgb32Visual(const xcb_screen_t *screen)
{
    constexpr std::uint32_t kRed = 0xff0000;
    constexpr std::uint32_t kGreen = 0x00ff00;
    constexpr std::uint32_t kBlue = 0x0000ff;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t *visual = visuals.data;
            // A TrueColor visual may also hold blue in the high bits, which would swap red and
            // blue in the pictures.
            if (visual->visual_id == screen->root_visual)
                return visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == kRed &&
                       visual->green_mask == kGreen && visual->blue_mask == kBlue;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<X11Presenter> X11Presenter::Create(QWidget *control, std::function<void()> exposed)
{
    // The form's window is on the screen of Qt's connection, and the
    // windows and pixmaps made here must be on the same one.
    const auto [c, screen] = ApplicationXScreen();
    if (screen == nullptr || !MatchesRgb32(c, screen->root_depth) || !HasRgb32Visual(screen))
        return nullptr;
    const X11ControlWindow::Format format{screen->root_depth, screen->root_visual,
                                          screen->default_colormap};
    return std::unique_ptr<X11Presenter>(
        new X11Presenter(c, screen->root, format, control, std::move(exposed)));
}

X11Presenter::X11Presenter(void *connection, std::uint32_t root,
                           const X11ControlWindow::Format &format, QWidget *control,
                           std::function<void()> exposed)
    : connection_(connection), root_(root), depth_(format.depth),
      window_(control, Connection(connection), format, std::move(exposed)),
      gc_(xcb_generate_id(Connection(connection))), writer_(Connection(connection))
{
    // No GraphicsExpose/NoExpose event after every copy.
    const std::uint32_t noExposures = 0;
    // A graphics context serves only drawables of its root and depth, which the pixmaps and the
    // window share.
    xcb_create_gc(Connection(connection_), gc_, root_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11Presenter::~X11Presenter()
{
    Clear();
    xcb_free_gc(Connection(connection_), gc_);
    xcb_flush(Connection(connection_));
}

// Ids given out before are invalid afterwards. A window background set from one of them stays, as
// the server keeps it.
void X11Presenter::Clear()
{
    for (const auto &[key, pixmap] : pixmaps_)
        xcb_free_pixmap(Connection(connection_), pixmap);
    pixmaps_.clear();
}

// Starts after the last hit and tries that one last, so pictures shown in turn are found at the
// first step. With 3 pixmaps and the last hit at 2, it tries 0, 1, 2. The remainder also keeps a
// position from before a Clear in range.
std::uint32_t X11Presenter::Find(std::int64_t key)
{
    const std::size_t count = pixmaps_.size();
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t at = (lastFound_ + step) % count;
        if (pixmaps_[at].first == key) {
            lastFound_ = at;
            return pixmaps_[at].second;
        }
    }
    return 0;
}

// Does not look for `key` first: a second call with it would add a second entry. The pixmap's
// contents are undefined until Put fills it.
std::uint32_t X11Presenter::Create(std::int64_t key, QSize size)
{
    xcb_connection_t *c = Connection(connection_);
    if (pixmaps_.size() >= kMaxPixmaps || size != size_) {
        Clear();
        size_ = size;
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth_, pixmap, root_, size.width(), size.height());
    pixmaps_.emplace_back(key, pixmap);
    return pixmap;
}

// A multiple of `rowStep`, and at least one step even when a single row exceeds the band's limit.
// At width 100 a row takes 400 bytes, so 40 rows fit; steps of 16 make that 32. A picture 10 rows
// high gets 16, its height rounded up.
int X11Presenter::BandRows(QSize size, int rowStep) const
{
    const std::uint32_t rowBytes = static_cast<std::uint32_t>(std::max(size.width(), 1)) * 4;
    const std::uint32_t maxBytes =
        (xcb_get_maximum_request_length(Connection(connection_)) * kRequestUnit) - 64u;
    const int rows = static_cast<int>(std::min(maxBytes, kBandBytes) / rowBytes);
    const int whole = (size.height() + rowStep - 1) / rowStep * rowStep;
    return std::clamp(rows / rowStep * rowStep, rowStep, std::max(whole, rowStep));
}

// `rows` are read from the band's first row and land at row `top` of the pixmap; the band must
// hold that many.
void X11Presenter::Put(std::uint32_t pixmap, const QImage &band, int top, int rows)
{
    xcb_put_image(Connection(connection_), XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_, band.width(),
                  rows, 0, top, 0, depth_, static_cast<std::uint32_t>(band.bytesPerLine()) * rows,
                  band.constBits());
}

void X11Presenter::Copy(std::uint32_t pixmap, Background background)
{
    xcb_connection_t *c = Connection(connection_);
    if (background == Background::Keep) {
        xcb_copy_area_request_t copy{};
        copy.major_opcode = XCB_COPY_AREA;
        copy.length = sizeof copy / kRequestUnit;
        copy.src_drawable = pixmap;
        copy.dst_drawable = window_.Id();
        copy.gc = gc_;
        copy.width = static_cast<std::uint16_t>(size_.width());
        copy.height = static_cast<std::uint16_t>(size_.height());
        writer_.Send(&copy, sizeof copy);
        return;
    }
    // The server repaints uncovered parts from the background by itself, but setting it draws
    // nothing, hence the copy as well.
    xcb_change_window_attributes(c, window_.Id(), XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_copy_area(c, pixmap, window_.Id(), gc_, 0, 0, 0, 0, size_.width(), size_.height());
    xcb_flush(c);
}
