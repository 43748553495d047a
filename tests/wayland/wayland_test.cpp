// The program under Wayland: its window, playback, the "<" button and
// pausing with a click, on a private headless weston.
#include "layout_check.h"
#include "test_frames.h"
#include "value_label.h"
#include "wayland_fixture.h"
#include "window_layout.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// More than one round of eight frames.
constexpr int kFramesWatched = 10;
// Quiet for many periods of the 90 ms interval.
constexpr milliseconds kPausedQuiet{1000};

class Wayland : public WaylandFixture
{
protected:
    void startPlaying()
    {
        start();
        client = waitForClientArea(waitForWindow());
        ASSERT_TRUE(waitFor([this] { return hasInk(grabClient(kValueLabel)); }))
            << "the interval label shows no text";
    }

    ValueText value() { return readValue(grabClient(kValueLabel)); }

    // Clicks at `inClient` and waits for the interval label to change into `after`.
    bool clickForNewValue(Point inClient, ValueText &after)
    {
        const ValueText before = value();
        click(inClient);
        return waitFor([&] { return (after = value()) != before; });
    }
};

TEST_F(Wayland, OpensItsWindowWithCaptionSizeAndLayout)
{
    start();
    const View window = waitForWindow();
    EXPECT_EQ(window.title, kCaption);
    // Qt draws the window's frame into its surface: the surface is the outer window.
    EXPECT_EQ(window.place.width, kOuterWindow.width);
    EXPECT_EQ(window.place.height, kOuterWindow.height);

    client = waitForClientArea(window);
    // The window repaints while it is being captured; retry until one capture is whole.
    std::vector<std::string> faults;
    waitFor([&] {
        faults = layoutFaults(grabClient({0, 0, client.width, client.height}));
        return faults.empty();
    });
    for (const auto &fault : faults)
        ADD_FAILURE() << fault;
}

TEST_F(Wayland, NamesItsMenuEntryAsItsAppId)
{
    start();
    EXPECT_EQ(waitForWindow().appId, ANIM_APP_ID);
}

TEST_F(Wayland, ShowsTheEightFramesInTurn)
{
    startPlaying();
    const auto seen = watchFrames(imageArea(), kFramesWatched);
    EXPECT_TRUE(followsCycle(seen, {1, 2, 3, 4, 5, 6, 7, 8})) << "frames seen: " << toString(seen);
    EXPECT_GT(seen.size(), static_cast<std::size_t>(kFramesWatched));
}

TEST_F(Wayland, MinusButtonShortensTheIntervalToEightyFive)
{
    startPlaying();
    const ValueText ninety = value();
    const Point minus{kMinusButton.x + kMinusButton.width / 2,
                      kMinusButton.y + kMinusButton.height / 2};
    ValueText eightyFive;
    ASSERT_TRUE(clickForNewValue(minus, eightyFive)) << "\"<\" does not change the label";
    EXPECT_TRUE(eightyFive.first != ninety.first) << "the label does not begin with 8";
    EXPECT_TRUE(eightyFive.second != ninety.second) << "the label does not end with 5";

    // Back to 90 and on to 95 with ">": the same digits in other places
    // show that the label read 85. Two spots, too far apart for a double click.
    ValueText back;
    ASSERT_TRUE(clickForNewValue({kPlusButton.x + 6, kPlusButton.y + 12}, back))
        << "\">\" does not change the label";
    EXPECT_TRUE(back == ninety) << "\">\" does not bring 90 back";
    ValueText ninetyFive;
    ASSERT_TRUE(clickForNewValue({kPlusButton.x + 18, kPlusButton.y + 12}, ninetyFive))
        << "a second \">\" does not change the label";
    EXPECT_TRUE(ninetyFive.first == ninety.first && ninetyFive.second == eightyFive.second)
        << "\">\" twice from 85 does not show 95";
}

TEST_F(Wayland, ClickOnTheBareWindowPausesAndASecondOneResumes)
{
    startPlaying();
    ASSERT_TRUE(waitForChanges(imageArea(), 1)) << "the animation does not play";
    click(kBareSpot);
    EXPECT_TRUE(waitUntilStill(imageArea(), kPausedQuiet)) << "the animation goes on";
    click(kBareSpot);
    EXPECT_TRUE(waitForChanges(imageArea(), 1)) << "the second click does not resume";
}

} // namespace
} // namespace e2e
