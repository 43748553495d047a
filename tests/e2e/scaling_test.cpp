// The window under Qt's scale factors and at another pixel density: the
// layout the form's scaling on load gives, drawn whole at the factor, crisp
// at whole-number factors, with no seams and no clipped text; and the same
// pixels from the server-side pixmaps as from Qt's painting.
#include "anim_fixture.h"
#include "scaled_view.h"
#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace e2e {
namespace {

// A screen large enough for the window at twice its size at its place.
constexpr int kScreenWidth = 2560;
constexpr int kScreenHeight = 1600;
constexpr int kDesignedDpi = 96;
constexpr int kHighDpi = 144;
// The text height of the window's font scaled to 144 dpi (24 pixels).
constexpr int kTextHeightAtHighDpi = 27;
// Ink of a text may run this many logical pixels past its control.
constexpr int kInkOverflow = 1;
// How far, in device pixels, ink may differ from the factor-1 text scaled:
// glyphs are hinted at factor 1 and not when Qt scales.
constexpr int kInkTolerance = 3;

struct Configuration
{
    const char *name;
    Environment environment;
    int dpi; // the Xft.dpi resource; none at 96
    double factor;
};

const Configuration kConfigurations[] = {
    {"Factor1", {"QT_SCALE_FACTOR=1"}, kDesignedDpi, 1.0},
    {"Factor2", {"QT_SCALE_FACTOR=2"}, kDesignedDpi, 2.0},
    {"Factor1_5", {"QT_SCALE_FACTOR=1.5"}, kDesignedDpi, 1.5},
    {"ScreenFactor2", {"QT_SCREEN_SCALE_FACTORS=2"}, kDesignedDpi, 2.0},
    {"Dpi144", {}, kHighDpi, 1.0},
    {"Dpi144Factor2", {"QT_SCALE_FACTOR=2"}, kHighDpi, 2.0},
    {"Dpi144ScreenFactor2", {"QT_SCREEN_SCALE_FACTORS=2"}, kHighDpi, 2.0},
};

// Where the controls lie, in logical client pixels, at a text height.
struct Layout
{
    Rect image;
    std::array<Rect, 4> texts; // the buttons, then the labels
    std::array<Rect, 2> buttons;
    // What the window shows without scrolling; the rest may be scroll bars.
    Rect visible;
};

Layout layoutAt(int dpi)
{
    const int textHeight = dpi == kHighDpi ? kTextHeightAtHighDpi : kDesignedTextHeight;
    const auto at = [&](const Rect &r) { return scaledToTextHeight(r, textHeight); };
    // "Interval:" may run past its designed width, as in the 96-dpi layout.
    Rect interval = at(kIntervalLabel);
    interval.width = at({0, 0, kIntervalLabel.width + 12, 0}).width;
    // At 144 dpi the components outgrow the window, which keeps its size and
    // shows scroll bars no wider than this.
    const Rect visible = dpi == kHighDpi ? Rect{0, 0, 250, 200} : Rect{0, 0, 272, 222};
    return {at(kImageArea),
            {at(kMinusButton), at(kPlusButton), interval, at(kValueLabel)},
            {at(kMinusButton), at(kPlusButton)},
            visible};
}

Rect intersection(const Rect &a, const Rect &b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool inside(const Rect &inner, const Rect &outer)
{
    return intersection(inner, outer) == inner;
}

bool isWholeNumber(double factor)
{
    return factor == std::floor(factor);
}

// Every way `device`, the client at `factor`, departs from `layout`.
std::vector<std::string> scaledLayoutFaults(const Image &device, const Layout &layout,
                                            double factor)
{
    std::vector<std::string> faults;
    const Image logical =
        sampleAtCentres(device, factor, layout.visible.width, layout.visible.height);
    const Rect shownImage = intersection(layout.image, layout.visible);
    const Image shownArea = logical.crop(shownImage);
    const int frame = frameShown(shownArea, kButtonFace);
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

    const std::set<std::uint32_t> frameColours(expected.pixels.begin(), expected.pixels.end());
    const Rect visible = toDevice(layout.visible, factor);
    for (int y = 0; y < std::min(visible.height, device.height); ++y)
        for (int x = 0; x < std::min(visible.width, device.width); ++x) {
            const double lx = (x + 0.5) / factor, ly = (y + 0.5) / factor;
            const auto covers = [&](const Rect &r) {
                return lx >= r.x && ly >= r.y && lx < r.x + r.width && ly < r.y + r.height;
            };
            if (std::any_of(layout.texts.begin(), layout.texts.end(),
                            [&](const Rect &r) { return covers(grown(r, kInkOverflow)); }))
                continue;
            const std::uint32_t pixel = device.at(x, y);
            const bool allowed = covers(grown(layout.image, 1)) ? frameColours.count(pixel) > 0
                                                                : pixel == kButtonFace;
            if (!allowed && faults.size() < 12)
                faults.push_back("device pixel " + std::to_string(x) + "," + std::to_string(y) +
                                 " is " + toHex(pixel) + ": a seam or a stray");
        }

    for (const Rect &button : layout.buttons) {
        if (button.x >= layout.visible.width)
            continue;
        bool edge = false;
        for (int y = button.y; y < button.y + button.height && !edge; ++y)
            edge = logical.at(button.x, y) != kButtonFace;
        if (!edge)
            faults.push_back("no button edge at " + toString(button));
    }
    return faults;
}

class Scaling : public AnimFixture, public ::testing::WithParamInterface<Configuration>
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
    ServerOptions serverOptions() const override
    {
        return {.width = kScreenWidth,
                .height = kScreenHeight,
                .resources = GetParam().dpi == kDesignedDpi
                                 ? ""
                                 : "Xft.dpi:\t" + std::to_string(GetParam().dpi) + "\n"};
    }

    // Starts the program and waits for a capture of its client area that
    // shows the layout whole; returns the faults of the last capture.
    std::vector<std::string> startShowing(const Environment &environment, const Layout &layout,
                                          double factor);

    // The client area as last captured.
    Image shown;
};

// The ink of each fully visible text of `client`, in device pixels from one
// logical pixel above and left of its control.
std::array<std::optional<Rect>, 4> textInk(const Image &client, const Layout &layout, double factor)
{
    std::array<std::optional<Rect>, 4> ink;
    for (std::size_t i = 0; i < layout.texts.size(); ++i)
        if (inside(layout.texts[i], layout.visible))
            ink[i] = inkBounds(client.crop(toDevice(grown(layout.texts[i], kInkOverflow), factor)));
    return ink;
}

std::vector<std::string> Scaling::startShowing(const Environment &environment, const Layout &layout,
                                               double factor)
{
    start({.environment = environment});
    main = waitForSoleWindow();
    // The window repaints while it is captured; retry until one capture is whole.
    std::vector<std::string> faults;
    waitFor([&] {
        const Rect client = clientArea();
        shown = grabClient({0, 0, client.width, client.height});
        faults = scaledLayoutFaults(shown, layout, factor);
        return faults.empty();
    });
    return faults;
}

TEST_P(Scaling, DrawsTheLayoutOfItsPixelDensityAtTheFactor)
{
    const Configuration &configuration = GetParam();
    const double factor = configuration.factor;
    const Layout layout = layoutAt(configuration.dpi);

    // The texts at factor 1, which the scaled ones must not fall short of.
    std::array<std::optional<Rect>, 4> unscaledInk;
    if (factor != 1.0) {
        ASSERT_TRUE(startShowing({}, layout, 1.0).empty()) << "the window at factor 1 is amiss";
        unscaledInk = textInk(shown, layout, 1.0);
        program().stop();
    }

    const std::vector<std::string> faults = startShowing(configuration.environment, layout, factor);
    for (const auto &fault : faults)
        ADD_FAILURE() << fault;
    const Rect expectedClient{static_cast<int>(std::lround(kOuterWindow.x * factor)),
                              static_cast<int>(std::lround(kOuterWindow.y * factor)),
                              static_cast<int>(std::lround(kOuterWindow.width * factor)),
                              static_cast<int>(std::lround(kOuterWindow.height * factor))};
    const Rect client = clientArea();
    std::cout << configuration.name << ": client area " << toString(client) << "\n";
    EXPECT_EQ(toString(client), toString(expectedClient));

    // Server-side pixmaps serve whole-number factors; at others Qt paints.
    const auto windows = display().descendantRects(main);
    const bool pixmaps =
        std::find(windows.begin(), windows.end(), toDevice(layout.image, factor)) != windows.end();
    EXPECT_EQ(pixmaps, isWholeNumber(factor)) << "the image has a window of its own";

    const auto ink = textInk(shown, layout, factor);
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        if (!inside(layout.texts[i], layout.visible))
            continue;
        ASSERT_TRUE(ink[i]) << "no text at " << toString(layout.texts[i]);
        std::cout << "  text at " << toString(layout.texts[i]) << ": ink " << toString(*ink[i])
                  << "\n";
        if (!unscaledInk[i])
            continue;
        const Rect &had = *unscaledInk[i];
        const Rect &has = *ink[i];
        const auto scaled = [&](int value) {
            return static_cast<int>(std::lround(value * factor));
        };
        EXPECT_LE(has.x, scaled(had.x) + kInkTolerance) << toString(layout.texts[i]);
        EXPECT_LE(has.y, scaled(had.y) + kInkTolerance) << toString(layout.texts[i]);
        EXPECT_GE(has.x + has.width, scaled(had.x + had.width) - kInkTolerance)
            << "text clipped on the right at " << toString(layout.texts[i]);
        EXPECT_GE(has.y + has.height, scaled(had.y + had.height) - kInkTolerance)
            << "text clipped at the bottom at " << toString(layout.texts[i]);
    }
}

void PrintTo(const Configuration &configuration, std::ostream *out)
{
    *out << configuration.name;
}

INSTANTIATE_TEST_SUITE_P(E2e, Scaling, ::testing::ValuesIn(kConfigurations),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
