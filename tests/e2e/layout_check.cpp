/*
 * Checks a client area capture in three passes: it recognises the frame in the image area, looks
 * for dark text in the controls, then visits every pixel. Image pixels are compared with the
 * recognised frame and pixels outside the controls with the background, while those on a control
 * are left alone. All passes report through one counter, which limits the list but keeps the
 * total.
 */
#include "layout_check.h"

#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <array>

namespace e2e {
namespace {

struct Control
{
    // Used only in the fault messages.
    const char *name;
    Rect place;
};

// Their pixels depend on the style and the font; only where text lies is fixed.
constexpr Rect kIntervalText{kIntervalLabel.x, kIntervalLabel.y,
                             kIntervalLabel.width + kIntervalTextOverflow, kIntervalLabel.height};
constexpr std::array<Control, 4> kTextControls{{
    {"\"<\" button", kMinusButton},
    {"\">\" button", kPlusButton},
    {"\"Interval:\" label", kIntervalText},
    {"interval value label", kValueLabel},
}};
// Text begins within this many columns of a label's left edge.
constexpr int kLeftBearing = 4;

constexpr std::size_t kFaultsShown = 12;

void addFault(std::vector<std::string> &faults, std::size_t &count, const std::string &fault)
{
    // Counts even what it does not store, so the total for the closing line stays right.
    if (++count <= kFaultsShown)
        faults.push_back(fault);
}

std::string pixelFault(int x, int y, std::uint32_t expected, std::uint32_t actual)
{
    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + toHex(actual) +
           ", expected " + toHex(expected);
}

} // namespace

std::vector<std::string> layoutFaults(const Image &client)
{
    std::vector<std::string> faults;
    std::size_t count = 0;

    const Image shownArea = client.crop(kImageArea);
    const int frame = frameShown(shownArea, kButtonFace);
    // Only a negative result is a fault; 0 stands for an empty image area, which the layout
    // allows.
    if (frame < 0)
        addFault(faults, count, "the image area shows none of the frames");
    // Clamped so that there is a picture to build even for an unknown frame; it is not compared
    // then.
    const Image expectedArea = expectedImageArea(std::max(frame, 0), kImageArea.width, kButtonFace);

    for (const Control &control : kTextControls)
        if (!hasInk(client.crop(control.place)))
            addFault(faults, count,
                     std::string(control.name) + " at " + toString(control.place) +
                         " shows no text");
    // Ink somewhere in the label is not enough: text that is centred or shifted right leaves these
    // first four columns empty.
    for (const Rect &label : {kIntervalText, kValueLabel})
        if (!hasInk(client.crop({label.x, label.y, kLeftBearing, label.height})))
            addFault(faults, count,
                     "the label at " + toString(label) + " has no text at its left edge");

    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const std::uint32_t actual = client.at(x, y);
            if (kImageArea.contains(x, y)) {
                // The expected picture starts at 0,0, so the area's own position is subtracted.
                const std::uint32_t expected = expectedArea.at(x - kImageArea.x, y - kImageArea.y);
                // An unknown frame was reported once above; comparing its pixels would only flood
                // the list.
                if (frame >= 0 && actual != expected)
                    addFault(faults, count,
                             pixelFault(x, y, expected, actual) + " (frame " +
                                 std::to_string(frame) + ")");
                // Keeps image pixels out of the background check, even when they are wrong.
                continue;
            }
            const bool onControl =
                std::any_of(kTextControls.begin(), kTextControls.end(),
                            [&](const Control &c) { return c.place.contains(x, y); });
            if (!onControl && actual != kButtonFace)
                addFault(faults, count, pixelFault(x, y, kButtonFace, actual) + " (background)");
        }
    }
    // With 20 faults, 12 are listed and this line says 8 more.
    if (count > kFaultsShown)
        faults.push_back("... " + std::to_string(count - kFaultsShown) + " more");
    return faults;
}

} // namespace e2e
