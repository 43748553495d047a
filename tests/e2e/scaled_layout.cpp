/*
 * Sets out where the window's controls belong at a pixel density and compares a capture with that.
 * layoutAt works in logical client pixels; the scale factor comes in only when a capture is looked
 * at. scaledLayoutFaults samples the capture down to logical pixels to recognise the frame, then
 * walks the device pixels, where a seam can show that the sampling steps over. textInk measures
 * the texts, which that walk leaves out.
 */
#include "scaled_layout.h"

#include "scaled_view.h"
#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace e2e {
namespace {

// The text height of the window's font scaled to 144 dpi (24 pixels).
constexpr int kTextHeightAtHighDpi = 27;
// At 144 dpi the components outgrow the window, which keeps its size and
// shows scroll bars beyond this.
constexpr Rect kVisibleAtHighDpi{0, 0, 250, 200};
constexpr Rect kClientArea{0, 0, kOuterWindow.width, kOuterWindow.height};
// At a fractional factor the image's edge falls inside device pixels.
constexpr int kImageEdge = 1;
// Stray pixels are listed only while the whole list is shorter than this, so one misplaced area
// does not flood the output. Button faults are added regardless.
constexpr std::size_t kFaultsShown = 12;

} // namespace

bool isWholeNumber(double factor)
{
    return factor == std::floor(factor);
}

Layout layoutAt(int dpi)
{
    const int textHeight = dpi == kHighDpi ? kTextHeightAtHighDpi : kDesignedTextHeight;
    const auto at = [&](const Rect &r) { return scaledToTextHeight(r, textHeight); };
    // The overflow is added before scaling so that the sum is rounded once: widths 1 and 1 at text
    // height 27 give 3 together, but 2 + 2 = 4 apart.
    Rect interval = at(kIntervalLabel);
    interval.width = at({0, 0, kIntervalLabel.width + kIntervalTextOverflow, 0}).width;
    return {at(kImageArea),
            {at(kMinusButton), at(kPlusButton), interval, at(kValueLabel)},
            {at(kMinusButton), at(kPlusButton)},
            dpi == kHighDpi ? kVisibleAtHighDpi : kClientArea};
}

std::vector<std::string> scaledLayoutFaults(const Image &device, const Layout &layout,
                                            double factor)
{
    std::vector<std::string> faults;
    const Image logical =
        sampleAtCentres(device, factor, layout.visible.width, layout.visible.height);
    const Rect shownImage = intersection(layout.image, layout.visible);
    const Image shownArea = logical.crop(shownImage);
    const int frame = frameShown(shownArea, kButtonFace);
    // Without a recognised frame there is no expected picture or set of colours, so the later
    // checks have nothing to compare with.
    if (frame <= 0)
        return {"the image area shows none of the frames"};
    const Image expected = expectedImageArea(frame, layout.image.width, kButtonFace)
                               .crop({0, 0, shownImage.width, shownImage.height});
    if (shownArea != expected)
        faults.push_back("the image area does not show frame " + std::to_string(frame) +
                         " at its natural size from its top-left corner");
    if (isWholeNumber(factor) &&
        !drawnInBlocks(device, toDevice(shownImage, factor), static_cast<int>(factor)))
        faults.push_back("the frame's pixels are not drawn as whole squares of device pixels");

    // The colours come from the expected picture, not from the capture, so a stray colour cannot
    // permit itself.
    const std::set<std::uint32_t> frameColours(expected.pixels.begin(), expected.pixels.end());
    const Rect visible = toDevice(layout.visible, factor);
    for (int y = 0; y < std::min(visible.height, device.height); ++y)
        for (int x = 0; x < std::min(visible.width, device.width); ++x) {
            // The centre of the device pixel in logical pixels: at factor 2, x = 3 gives 1.75,
            // inside logical pixel 1.
            const double lx = (x + 0.5) / factor, ly = (y + 0.5) / factor;
            const auto covers = [&](const Rect &r) {
                return lx >= r.x && ly >= r.y && lx < r.x + r.width && ly < r.y + r.height;
            };
            // The texts include the button rectangles, so button faces are passed over here too
            // and get their own check below.
            if (std::any_of(layout.texts.begin(), layout.texts.end(),
                            [&](const Rect &r) { return covers(grown(r, kInkOverflow)); }))
                continue;
            const std::uint32_t pixel = device.at(x, y);
            const bool allowed = covers(grown(layout.image, kImageEdge))
                                     ? frameColours.count(pixel) > 0
                                     : pixel == kButtonFace;
            if (!allowed && faults.size() < kFaultsShown)
                faults.push_back("device pixel " + std::to_string(x) + "," + std::to_string(y) +
                                 " is " + toHex(pixel) + ": a seam or a stray");
        }

    for (const Rect &button : layout.buttons) {
        if (button.x >= layout.visible.width)
            continue;
        // One pixel in the button's leftmost column that differs from the background is enough.
        bool edge = false;
        for (int y = button.y; y < button.y + button.height && !edge; ++y)
            edge = logical.at(button.x, y) != kButtonFace;
        if (!edge)
            faults.push_back("no button edge at " + toString(button));
    }
    return faults;
}

std::array<std::optional<Rect>, 4> textInk(const Image &device, const Layout &layout, double factor)
{
    std::array<std::optional<Rect>, 4> ink;
    // A text that is partly hidden stays empty, just as one without ink does; the positions still
    // match layout.texts.
    for (std::size_t i = 0; i < layout.texts.size(); ++i)
        if (inside(layout.texts[i], layout.visible))
            ink[i] = inkBounds(device.crop(toDevice(grown(layout.texts[i], kInkOverflow), factor)));
    return ink;
}

} // namespace e2e
