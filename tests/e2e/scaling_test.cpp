// The window under Qt's scale factors and at another pixel density: the
// layout the form's scaling on load gives, drawn whole at the factor, crisp
// at whole-number factors, with no seams and no clipped text.
#include "anim_fixture.h"
#include "scaled_layout.h"
#include "scaled_view.h"
#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

namespace e2e {
namespace {

// A screen large enough for the window at twice its size at its place.
constexpr int kScreenWidth = 2560;
constexpr int kScreenHeight = 1600;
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
    std::cout << "  image area " << toString(toDevice(layout.image, factor)) << " in "
              << (pixmaps ? "server-side pixmaps" : "Qt's painting") << "\n";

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
