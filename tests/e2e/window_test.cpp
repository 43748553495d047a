// The window as it opens: place, size, caption and what it shows.
#include "anim_fixture.h"
#include "layout_check.h"
#include "window_layout.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace e2e {
namespace {

class OuterRect : public AnimFixture
{
protected:
    // The outer rectangle: the client area grown by the frame the window manager reports.
    Rect outerRect()
    {
        Rect outer = clientArea();
        if (windowManager() == WindowManager::Openbox) {
            const auto frame = display().frameExtents(main);
            if (!frame)
                return {};
            outer = {outer.x - frame->left, outer.y - frame->top,
                     outer.width + frame->left + frame->right,
                     outer.height + frame->top + frame->bottom};
        }
        return outer;
    }
};

class Window : public OuterRect, public ::testing::WithParamInterface<WindowManager>
{
protected:
    WindowManager windowManager() const override { return GetParam(); }
};

TEST_P(Window, OpensAtItsDesignedPlaceWithItsDesignedOuterSize)
{
    start();
    main = waitForSoleWindow();
    Rect outer;
    waitFor([&] {
        return (outer = outerRect()) == kOuterWindow;
    }); // the window manager may move it later
    EXPECT_EQ(toString(outer), toString(kOuterWindow));
}

TEST_P(Window, ShowsItsCaption)
{
    start();
    main = waitForSoleWindow();
    EXPECT_EQ(display().netWmName(main), kCaption);
}

TEST_P(Window, ShowsControlsAndFrameInTheirPlaces)
{
    start();
    main = waitForSoleWindow();
    ASSERT_TRUE(waitForChanges(1)) << "the image area never changes";
    // The window repaints while it is being captured; retry until one capture is whole.
    std::vector<std::string> faults;
    waitFor([&] {
        faults = layoutFaults(grabClient({0, 0, clientArea().width, clientArea().height}));
        return faults.empty();
    });
    for (const auto &fault : faults)
        ADD_FAILURE() << fault;
}

TEST_P(Window, IsPaintedInTheButtonColour)
{
    start();
    main = waitForSoleWindow();
    std::uint32_t bare = 0;
    waitFor([&] { // until the first paint
        return (bare = grabClient({kBareSpot.x, kBareSpot.y, 1, 1}).at(0, 0)) == kButtonFace;
    });
    EXPECT_EQ(toHex(bare), toHex(kButtonFace));
}

// Closed while it plays, the program ends by itself with status 0: in the
// sanitizer build that is also where a leak or a fault at the end shows.
TEST_P(Window, ClosedEndsTheProgramWithStatusZero)
{
    start();
    main = waitForSoleWindow();
    ASSERT_TRUE(waitForChanges(1)) << "the frames do not play";
    display().askToClose(main);
    const auto status = program().waitForExit(kPatience);
    ASSERT_TRUE(status) << "the program goes on after its window is closed";
    EXPECT_EQ(*status, 0) << programErrors();
    EXPECT_EQ(programErrors().find("Sanitizer"), std::string::npos) << programErrors();
}

// At QT_SCALE_FACTOR=2 the designed rectangle doubles to 1122,264 544 x 444
// device pixels, and runs off a screen 1280 or 1600 pixels wide: the window
// is moved left just far enough to fit.
struct ScreenCase
{
    const char *name;
    int width;
    int height;
    Rect outer; // in device pixels
};

const ScreenCase kNarrowScreens[] = {
    {"Width1280", 1280, 1024, {1280 - 544, 264, 544, 444}},
    {"Width1600", 1600, 1200, {1600 - 544, 264, 544, 444}},
    {"Width2560", 2560, 1600, {1122, 264, 544, 444}}, // fits: the designed place
};

class PlacementOnScreen
    : public OuterRect,
      public ::testing::WithParamInterface<std::tuple<WindowManager, ScreenCase>>
{
protected:
    WindowManager windowManager() const override { return std::get<0>(GetParam()); }
    ServerOptions serverOptions() const override
    {
        return {.width = std::get<1>(GetParam()).width, .height = std::get<1>(GetParam()).height};
    }
};

TEST_P(PlacementOnScreen, OpensWhereItFitsAtScaleFactor2)
{
    const ScreenCase &screen = std::get<1>(GetParam());
    // A window manager's frame of an odd number of device pixels is halved
    // into logical ones: the outer size may then round off by a pixel or two.
    const int tolerance = windowManager() == WindowManager::Openbox ? 2 : 0;
    const auto near = [&](const Rect &a, const Rect &b) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
               std::abs(a.width - b.width) <= tolerance &&
               std::abs(a.height - b.height) <= tolerance;
    };
    start({.environment = {"QT_SCALE_FACTOR=2"}});
    main = waitForSoleWindow();
    Rect outer;
    waitFor([&] { return near(outer = outerRect(), screen.outer); });
    EXPECT_TRUE(near(outer, screen.outer))
        << toString(outer) << ", expected " << toString(screen.outer);
    EXPECT_LE(outer.x + outer.width, screen.width) << toString(outer) << " runs off the screen";
    EXPECT_LE(outer.y + outer.height, screen.height) << toString(outer) << " runs off the screen";
}

INSTANTIATE_TEST_SUITE_P(E2e, PlacementOnScreen,
                         ::testing::Combine(::testing::Values(WindowManager::Without,
                                                              WindowManager::Openbox),
                                            ::testing::ValuesIn(kNarrowScreens)),
                         [](const auto &info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    toString(std::get<0>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(E2e, Window,
                         ::testing::Values(WindowManager::Without, WindowManager::Openbox),
                         [](const auto &info) { return toString(info.param); });

} // namespace
} // namespace e2e
