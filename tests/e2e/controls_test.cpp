// The speed buttons by keyboard and mouse, pausing with a click, and the
// keys that close the window.
#include "anim_fixture.h"
#include "test_frames.h"
#include "value_label.h"
#include "window_layout.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/syscall.h>

namespace e2e {
namespace {

// Sends keys and mouse gestures to the running program and judges their effect from screenshots of
// its window, its exit status or the system call it waits in. Each test calls startPlaying before
// any input; it starts the program, stores the window in main and waits until a frame and the
// interval label show. After an input the tests poll, since its effect reaches the screen only
// some time later. A reading that serves for comparison is taken before the input that should
// change it. Each test runs both without a window manager and with Openbox.
const auto kWindowManagers = ::testing::Values(WindowManager::Without, WindowManager::Openbox);

// How a process's main thread waits in poll: with a timeout (its length in
// ms, -1 when unknown) or for ever.
struct PollWait
{
    bool timed;
    long timeoutMs;
};

// Nothing while the thread runs or waits in another system call.
std::optional<PollWait> mainThreadPollWait(pid_t pid)
{
    // The kernel gives the call number in decimal and its arguments in hexadecimal. For a running
    // thread it writes a word instead, and for one blocked outside a system call only -1 and two
    // addresses, so in both cases the read fails and the result is empty.
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    unsigned long long fds = 0, count = 0, timeout = 0;
    if (!(file >> number >> std::hex >> fds >> count >> timeout))
        return std::nullopt;
#ifdef SYS_poll
    if (number == SYS_poll) {
        // The argument is an int shown as a raw register: 0xffffffff becomes -1 here, which means
        // no timeout, while 500 (0x1f4) stays a timed wait of 500 ms.
        const int ms = static_cast<int>(timeout);
        return PollWait{ms >= 0, ms};
    }
#endif
    // The third argument of ppoll is a pointer to the timeout, null for waiting without end. The
    // length itself lies in the other process's memory, hence the -1.
    if (number == SYS_ppoll)
        return PollWait{timeout != 0, -1};
    return std::nullopt;
}

// Well below the 30 s after the window's first drawing at which Qt's pixmap
// cache would look over its entries: a timer that came due within the wait
// would pass unnoticed.
constexpr milliseconds kTimerShowing{10'000};

class ControlsFixture : public AnimFixture
{
protected:
    void startPlaying()
    {
        start();
        main = waitForSoleWindow();
        ASSERT_TRUE(waitFor([this] { return frameShown(grabClient(kImageArea), kButtonFace) > 0; }))
            << "the animation does not play";
        // Tests take the label's first reading as their baseline; were it still blank, its first
        // drawing would pass for a change.
        ASSERT_TRUE(waitFor([this] { return hasInk(grabClient(kValueLabel)); }))
            << "the interval label shows no text";
    }

    ValueText readValue() { return e2e::readValue(grabClient(kValueLabel)); }

    // Compares fresh screenshots with `before`, so it notices that the value differs but not which
    // value it has become.
    bool waitForValueChange(const ValueText &before)
    {
        return waitFor([&] { return readValue() != before; });
    }
};

class Keyboard : public ControlsFixture,
                 public ::testing::WithParamInterface<std::tuple<WindowManager, int>>
{
protected:
    WindowManager windowManager() const override { return std::get<0>(GetParam()); }
};

struct KeyPresses
{
    const char *name;
    std::vector<std::string> keys;
    // The label starts at 90 and one press moves it by 5.
    bool endsAtNinetyFive; // else at 85
};

// Minus has the focus at the start, so Space alone reaches it, and one Tab moves on to Plus.
const KeyPresses kKeyPresses[] = {
    {"SpacePressesMinus", {"space"}, false},
    {"ReturnPressesMinus", {"Return"}, false},
    {"TabThenSpacePressesPlus", {"Tab", "space"}, true},
};

TEST_P(Keyboard, PressesTheFocusedButton)
{
    const KeyPresses &presses = kKeyPresses[std::get<1>(GetParam())];
    startPlaying();
    const ValueText ninety = readValue();

    activate(main);
    // One xdotool call sends all the keys in order, as in "key Tab space".
    std::vector<std::string> arguments{"key"};
    arguments.insert(arguments.end(), presses.keys.begin(), presses.keys.end());
    xdotool(arguments);

    ASSERT_TRUE(waitForValueChange(ninety)) << "the interval label still shows 90";
    const ValueText now = readValue();
    // 85 and 95 both end in a 5, and only 95 begins with the 9 of 90.
    EXPECT_NE(now.second, ninety.second);
    // An empty second place would also differ from the 0 of 90, so the digit has to be there.
    EXPECT_TRUE(hasInk(now.second));
    // Compares two truths: for 95 the 9 is kept and true is expected, for 85 the 8 differs and
    // false is expected.
    EXPECT_EQ(now.first == ninety.first, presses.endsAtNinetyFive)
        << "the label shows " << (now.first == ninety.first ? "95" : "85");
}

// The range yields the indices 0 to 2 into kKeyPresses; a row added there runs only once the upper
// bound grows with it.
INSTANTIATE_TEST_SUITE_P(E2e, Keyboard, ::testing::Combine(kWindowManagers, ::testing::Range(0, 3)),
                         [](const auto &info) {
                             return std::string(kKeyPresses[std::get<1>(info.param)].name) + "_" +
                                    toString(std::get<0>(info.param));
                         });

struct CloseKey
{
    const char *name;
    const char *keys; // as xdotool names them
};

// The desktop's keys that close a window, besides the design's.
const CloseKey kCloseKeys[] = {{"CtrlQ", "ctrl+q"}, {"CtrlW", "ctrl+w"}};

class CloseKeys : public ControlsFixture,
                  public ::testing::WithParamInterface<std::tuple<WindowManager, CloseKey>>
{
protected:
    WindowManager windowManager() const override { return std::get<0>(GetParam()); }
};

TEST_P(CloseKeys, EndTheProgram)
{
    startPlaying();
    activate(main);
    xdotool({"key", std::get<1>(GetParam()).keys});
    // The status is empty if the program is still running after kPatience, and an empty optional
    // never equals 0, so this one check covers both failures.
    EXPECT_EQ(program().waitForExit(kPatience), 0) << "the program goes on, or fails";
}

INSTANTIATE_TEST_SUITE_P(E2e, CloseKeys,
                         ::testing::Combine(kWindowManagers, ::testing::ValuesIn(kCloseKeys)),
                         [](const auto &info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    toString(std::get<0>(info.param));
                         });

enum class Gesture
{
    Click,
    DoubleClick,
    DragOut
};

struct MouseCase
{
    const char *name;
    Gesture gesture;
    Point at; // in the client area
    bool pauses;
};

// A double click must count as one toggle, for a second would resume the animation. A press
// released outside the window must count as none.
const MouseCase kMouseCases[] = {
    {"ClickOnBareWindowPauses", Gesture::Click, kBareSpot, true},
    {"ClickOnImageDoesNothing", Gesture::Click, {60, 60}, false},
    {"ClickOnIntervalLabelDoesNothing", Gesture::Click, {200, 15}, false},
    {"ClickOnValueLabelDoesNothing", Gesture::Click, {195, 40}, false},
    {"ClickOnButtonDoesNotPause", Gesture::Click, {170, 40}, false},
    {"DoubleClickOnBareWindowPausesOnce", Gesture::DoubleClick, kBareSpot, true},
    {"PressOnBareWindowReleasedOutsideDoesNothing", Gesture::DragOut, kBareSpot, false},
};

// Far enough left of the window to be outside its frame too.
constexpr int kOutsideLeft = -40;

class Mouse : public ControlsFixture,
              public ::testing::WithParamInterface<std::tuple<WindowManager, MouseCase>>
{
protected:
    WindowManager windowManager() const override { return std::get<0>(GetParam()); }

    void perform(Gesture gesture, Point inClient)
    {
        // xdotool moves the pointer in screen coordinates, whereas the cases are given in the
        // client area.
        const Point at = toScreen(inClient);
        const Point outside = toScreen({kOutsideLeft, inClient.y});
        std::vector<std::string> moveThere{"mousemove", std::to_string(at.x), std::to_string(at.y)};
        switch (gesture) {
        case Gesture::Click:
            click(inClient);
            break;
        case Gesture::DoubleClick:
            // Both clicks come from one command, 80 ms apart, so that they arrive as a double
            // click rather than as two single ones.
            moveThere.insert(moveThere.end(), {"click", "--repeat", "2", "--delay", "80", "1"});
            xdotool(moveThere);
            break;
        case Gesture::DragOut:
            // The button stays down while the pointer leaves the window, and goes up only out
            // there.
            moveThere.insert(moveThere.end(),
                             {"mousedown", "1", "mousemove", std::to_string(outside.x),
                              std::to_string(outside.y), "mouseup", "1"});
            xdotool(moveThere);
            break;
        }
    }
};

// Three changes: a paused animation shows at most one more frame.
constexpr int kChangesWhilePlaying = 3;

TEST_P(Mouse, PausesOnlyForAClickOnTheBareWindow)
{
    const MouseCase &mouseCase = std::get<1>(GetParam());
    startPlaying();
    perform(mouseCase.gesture, mouseCase.at);
    if (mouseCase.pauses)
        EXPECT_TRUE(waitUntilStill()) << "the animation goes on";
    else
        EXPECT_TRUE(waitForChanges(kChangesWhilePlaying)) << "the animation has stopped";
}

INSTANTIATE_TEST_SUITE_P(E2e, Mouse,
                         ::testing::Combine(kWindowManagers, ::testing::ValuesIn(kMouseCases)),
                         [](const auto &info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    toString(std::get<0>(info.param));
                         });

class Controls : public ControlsFixture, public ::testing::WithParamInterface<WindowManager>
{
protected:
    WindowManager windowManager() const override { return GetParam(); }
};

TEST_P(Controls, SecondClickResumesWithTheFollowingFrame)
{
    startPlaying();
    click(kBareSpot);
    ASSERT_TRUE(waitUntilStill()) << "the first click does not pause";
    // Read only once the picture is still, as one more frame may appear after the click.
    const int pausedOn = frameShown(grabClient(kImageArea), kButtonFace);
    ASSERT_GE(pausedOn, 1);

    click(kBareSpot);
    // Keeps the first differing frame the polling sees, which must be caught before the one after
    // it replaces it.
    int next = pausedOn;
    EXPECT_TRUE(waitFor([&] {
        return (next = frameShown(grabClient(kImageArea), kButtonFace)) != pausedOn;
    })) << "the second click does not resume";
    // Frames count from 1: after frame 1 comes 2, and after frame kFrameCount the remainder 0
    // leads back to 1.
    EXPECT_EQ(next, pausedOn % kFrameCount + 1);
}

// A stopped animation leaves nothing to wake the program until the user acts.
TEST_P(Controls, StoppedAnimationLeavesNoTimer)
{
    startPlaying();
    click(kBareSpot);
    ASSERT_TRUE(waitUntilStill()) << "the click does not pause";
    // Declared outside the lambda so that the failure message can tell the last sample taken.
    std::optional<PollWait> wait;
    EXPECT_TRUE(waitFor(
        [&] {
            wait = mainThreadPollWait(program().pid());
            // An empty sample only means that the thread was busy just then, so the polling goes
            // on.
            return wait && !wait->timed;
        },
        kTimerShowing))
        << (wait ? "it waits with a timeout of " + std::to_string(wait->timeoutMs) + " ms"
                 : "it does not wait in poll");
}

TEST_P(Controls, ButtonWhilePausedChangesTheLabelAndStaysPaused)
{
    startPlaying();
    click(kBareSpot);
    ASSERT_TRUE(waitUntilStill()) << "the click does not pause";
    const ValueText ninety = readValue();
    click({kMinusButton.x + 12, kMinusButton.y + 12});
    EXPECT_TRUE(waitForValueChange(ninety)) << "the interval label still shows 90";
    // Checked after the label has changed, when the press has surely been handled.
    EXPECT_TRUE(waitUntilStill()) << "the button resumed the animation";
}

TEST_P(Controls, EighteenMinusPressesStallAtZero)
{
    startPlaying();
    // Alternate between two spots of the button, too far apart for a double click.
    std::vector<std::string> presses;
    // 18 steps of 5 lead from 90 exactly to 0.
    for (int press = 0; press < 18; ++press) {
        const Point at = toScreen({kMinusButton.x + (press % 2 ? 6 : 18), kMinusButton.y + 12});
        presses.insert(presses.end(),
                       {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    }
    xdotool(presses);

    EXPECT_TRUE(waitUntilStill()) << "the animation goes on";
    // One digit and no ticks: "0" (a "5" would still tick).
    ValueText zero;
    EXPECT_TRUE(waitFor([&] { return !hasInk((zero = readValue()).second); }))
        << "the label still shows two digits";
    // A blank label would pass the check of the second digit too.
    EXPECT_TRUE(hasInk(zero.first)) << "the label shows nothing";
}

INSTANTIATE_TEST_SUITE_P(E2e, Controls, kWindowManagers,
                         [](const auto &info) { return toString(info.param); });

} // namespace
} // namespace e2e
