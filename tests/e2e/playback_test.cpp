// Playback of the frames, and start-up with a frame file missing.
#include "anim_fixture.h"
#include "test_frames.h"
#include "window_layout.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// Both suites below run under each of these: Playback once for each, the failed starts as every
// pair with a table row, 2 x 4 = 8 runs.
const auto kWindowManagers = ::testing::Values(WindowManager::Without, WindowManager::Openbox);

// More than two rounds of eight frames.
constexpr int kFramesWatched = 20;

class Playback : public AnimFixture, public ::testing::WithParamInterface<WindowManager>
{
protected:
    WindowManager windowManager() const override { return GetParam(); }
};

TEST_P(Playback, ShowsTheEightFramesInTurn)
{
    start();
    main = waitForSoleWindow();
    auto seen = watchFrames(kFramesWatched);
    // A leading 0 is the bare background, which is not in the cycle expected below, so it is taken
    // off first: 0, 1, 2 becomes 1, 2. If watching began after the first tick, the frame it began
    // with is not checked on its own.
    if (!seen.empty() && seen.front() == 0) { // watched from before the first tick
        seen.erase(seen.begin());
        EXPECT_EQ(seen.front(), 1) << "the first tick shows another frame";
    }
    EXPECT_TRUE(followsCycle(seen, {1, 2, 3, 4, 5, 6, 7, 8})) << "frames seen: " << toString(seen);
    // Counted after the removal above, so the bare background does not help to reach twenty.
    EXPECT_GE(seen.size(), static_cast<std::size_t>(kFramesWatched));
}

INSTANTIATE_TEST_SUITE_P(E2e, Playback, kWindowManagers,
                         [](const auto &info) { return toString(info.param); });

struct FailedStart
{
    const char *name;
    ProgramStart start;
    const char *boxCaption;
    // A single entry means a picture that must stay still; several are a cycle to be watched.
    std::vector<int> framesShown; // in turn, 0 for bare background
};

const FailedStart kFailedStarts[] = {
    {"FirstFrameMissing", {.missingFrames = {1}}, "anim", {0}},
    {"FifthFrameMissing", {.missingFrames = {5}}, "anim", {1, 2, 3, 4, 0}},
    {"RenamedExecutable", {.missingFrames = {1}, .executableName = "ANIM.EXE"}, "Anim", {0}},
    // The title rule leaves nothing of this name, and the caption stays empty.
    {"ExecutableWithoutTitle", {.missingFrames = {1}, .executableName = ".anim"}, "", {0}},
};

class StartWithMissingFrame
    : public AnimFixture,
      public ::testing::WithParamInterface<std::tuple<WindowManager, FailedStart>>
{
protected:
    WindowManager windowManager() const override { return std::get<0>(GetParam()); }
    const FailedStart &failedStart() const { return std::get<1>(GetParam()); }
};

// How long the error box stays open before it is answered, showing that the
// window waits for it.
constexpr milliseconds kBoxOpen{300};

TEST_P(StartWithMissingFrame, ShowsOneErrorBoxBeforeTheWindowThenPlaysWhatItHas)
{
    start(failedStart().start);
    const WindowId box = waitForSoleWindow();
    EXPECT_EQ(display().wmName(box), failedStart().boxCaption);
    EXPECT_EQ(display().netWmName(box), failedStart().boxCaption);
    // Passes only when the wait runs out, so a good run spends the whole time here. Any change in
    // the list of shown windows ends it early and fails.
    EXPECT_FALSE(waitFor([&] { return shownWindows() != std::vector<WindowId>{box}; }, kBoxOpen))
        << "the window opened with the box";

    // The key goes to whichever window has the focus, so the box must be made active first.
    activate(box);
    xdotool({"key", "Return"});
    main = waitForSoleWindow(box);
    EXPECT_EQ(display().netWmName(main), kCaption) << "a second box or not the window";

    const auto &expected = failedStart().framesShown;
    // With one expected picture there is no cycle to follow: the test waits for the image area to
    // settle, compares one capture and ends here.
    if (expected.size() == 1) {
        EXPECT_TRUE(waitUntilStill()) << "the image area keeps changing";
        EXPECT_EQ(frameShown(grabClient(kImageArea), kButtonFace), expected[0]);
        return;
    }
    const auto seen = watchFrames(kFramesWatched);
    EXPECT_TRUE(followsCycle(seen, expected)) << "frames seen: " << toString(seen);
    EXPECT_GT(seen.size(), static_cast<std::size_t>(kFramesWatched));
}

INSTANTIATE_TEST_SUITE_P(E2e, StartWithMissingFrame,
                         ::testing::Combine(kWindowManagers, ::testing::ValuesIn(kFailedStarts)),
                         [](const auto &info) {
                             // The row's name alone would occur once for each window manager, and
                             // test names must be unique, so the manager's name is added after an
                             // underscore.
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    toString(std::get<0>(info.param));
                         });

} // namespace
} // namespace e2e
