// The window as it opens: place, size, caption and what it shows.
#include "anim_fixture.h"
#include "layout_check.h"
#include "window_layout.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

class Window : public AnimFixture, public ::testing::WithParamInterface<WindowManager>
{
protected:
    WindowManager windowManager() const override { return GetParam(); }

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

INSTANTIATE_TEST_SUITE_P(E2e, Window,
                         ::testing::Values(WindowManager::Without, WindowManager::Openbox),
                         [](const auto &info) { return toString(info.param); });

} // namespace
} // namespace e2e
