// The window as a screen reader reads it through a real AT-SPI bus: the
// tree of objects, focus moving between the buttons, the interval and the
// pause announced, and quiet while the animation plays.
#include "accessibility_bus.h"
#include "anim_fixture.h"
#include "screen_reader.h"
#include "window_layout.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace e2e {
namespace {

class ScreenReaderTest : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }

    void SetUp() override
    {
        AnimFixture::SetUp();
        bus_ = std::make_unique<AccessibilityBus>(scratch(), clientEnvironment());
        reader_ = std::make_unique<ScreenReader>(bus_->address(), displayName());
    }
    void TearDown() override
    {
        AnimFixture::TearDown();
        reader_.reset();
        bus_.reset();
    }

    // The program's window as read now; empty when it is not there.
    AccessibleNode window()
    {
        const auto app = reader_->application("anim");
        return app && app->children.size() == 1 ? app->children[0] : AccessibleNode{};
    }
    // The window's child named `name`, as read now.
    AccessibleNode component(const std::string &name)
    {
        const AccessibleNode read = window();
        const auto found = std::find_if(read.children.begin(), read.children.end(),
                                        [&](const AccessibleNode &c) { return c.name == name; });
        return found != read.children.end() ? *found : AccessibleNode{};
    }
    // Waits for an event of `type` from the object named `source`.
    bool waitForEvent(const std::string &type, const std::string &source, int detail)
    {
        return waitFor([&] {
            const auto events = reader_->takeEvents();
            return std::any_of(events.begin(), events.end(), [&](const ReceivedEvent &e) {
                return e.type == type && e.sourceName == source && e.detail == detail;
            });
        });
    }

    std::unique_ptr<AccessibilityBus> bus_;
    std::unique_ptr<ScreenReader> reader_;
};

TEST_F(ScreenReaderTest, ReadsTheWindowFollowsTheFocusTheIntervalAndThePause)
{
    start({.environment = bus_->clientVariables()});
    main = waitForSoleWindow();
    AccessibleNode read;
    ASSERT_TRUE(waitFor([&] { return (read = window()).children.size() == 5; }))
        << "the screen reader sees:\n"
        << toString(read);
    std::cout << "The window as the screen reader reads it:\n" << toString(read);

    EXPECT_EQ(read.role, "frame");
    EXPECT_EQ(read.name, kCaption);
    const struct
    {
        const char *role;
        const char *name;
        const char *description;
    } expected[] = {
        {"animation", "Animation", "Playing"},
        {"label", "90", ""},
        {"label", "Interval:", ""},
        {"push button", "Shorter interval", "Makes the interval between frames 5 ms shorter"},
        {"push button", "Longer interval", "Makes the interval between frames 5 ms longer"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const AccessibleNode &child = read.children[i];
        EXPECT_EQ(child.role, expected[i].role) << "child " << i;
        EXPECT_EQ(child.name, expected[i].name) << "child " << i;
        EXPECT_EQ(child.description, expected[i].description) << "child " << i;
        EXPECT_TRUE(child.children.empty()) << "child " << i;
    }
    EXPECT_TRUE(read.children[0].has("animated"));
    EXPECT_TRUE(read.children[3].has("focusable"));

    activate(main);
    EXPECT_TRUE(waitFor([&] { return component("Shorter interval").has("focused"); }));
    reader_->takeEvents();
    xdotool({"key", "Tab"});
    EXPECT_TRUE(waitForEvent("object:state-changed:focused", "Longer interval", 1));
    EXPECT_TRUE(component("Longer interval").has("focused"));
    EXPECT_FALSE(component("Shorter interval").has("focused"));

    click({kMinusButton.x + kMinusButton.width / 2, kMinusButton.y + kMinusButton.height / 2});
    EXPECT_TRUE(waitForEvent("object:property-change:accessible-name", "85", 0));
    EXPECT_EQ(window().children.at(1).name, "85");

    // A second of playback: frames change, the screen reader hears nothing.
    reader_->takeEvents();
    ASSERT_TRUE(waitForChanges(3));
    waitFor([] { return false; }, milliseconds(1000));
    for (const ReceivedEvent &event : reader_->takeEvents())
        ADD_FAILURE() << "event while playing: " << event.type << " from [" << event.sourceRole
                      << "] \"" << event.sourceName << "\"";

    click(kBareSpot);
    EXPECT_TRUE(waitForEvent("object:property-change:accessible-description", "Animation", 0));
    const AccessibleNode paused = component("Animation");
    EXPECT_EQ(paused.description, "Paused");
    EXPECT_FALSE(paused.has("animated"));
    std::cout << "Paused:\n" << toString(paused);
}

// The program read by a screen reader ends as without one when its window is
// closed: with status 0, and in the sanitizer build without a leak or fault
// of the accessibility layer's teardown.
TEST_F(ScreenReaderTest, ClosedWhileReadEndsWithStatusZero)
{
    start({.environment = bus_->clientVariables()});
    main = waitForSoleWindow();
    ASSERT_TRUE(waitFor([&] { return window().children.size() == 5; }))
        << "the screen reader never reads the window";
    display().askToClose(main);
    const auto status = program().waitForExit(kPatience);
    ASSERT_TRUE(status) << "the program goes on after its window is closed";
    EXPECT_EQ(*status, 0) << programErrors();
    EXPECT_EQ(programErrors().find("Sanitizer"), std::string::npos) << programErrors();
}

class WithoutSessionBus : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
};

// With no session bus named, Qt's accessibility bridge has the D-Bus library
// launch one (dbus-launch) when it first connects. The program, which
// connects ahead of the bridge, must not launch it a second time, nor wait
// for it: it plays, and ends as usual when its window is closed.
TEST_F(WithoutSessionBus, LaunchesNoBusMoreThanOnceAndPlays)
{
    // In the place of the real one: it notes each call and launches nothing.
    const std::filesystem::path tools = scratch() / "tools";
    const std::filesystem::path calls = scratch() / "dbus-launch-calls";
    std::filesystem::create_directories(tools);
    {
        std::ofstream launcher(tools / "dbus-launch");
        launcher << "#!/bin/sh\necho \"$@\" >> '" << calls.string() << "'\nexit 1\n";
    }
    std::filesystem::permissions(tools / "dbus-launch", std::filesystem::perms::owner_all);
    const char *path = std::getenv("PATH");
    start({.environment = {"DBUS_SESSION_BUS_ADDRESS",
                           "PATH=" + tools.string() + ":" + (path ? path : "/usr/bin:/bin")}});
    main = waitForSoleWindow();
    EXPECT_TRUE(waitForChanges(2)) << "the frames do not play";
    display().askToClose(main);
    const auto status = program().waitForExit(kPatience);
    ASSERT_TRUE(status) << "the program goes on after its window is closed";
    EXPECT_EQ(*status, 0) << programErrors();
    std::ifstream noted(calls);
    int launches = 0;
    for (std::string line; std::getline(noted, line);)
        ++launches;
    EXPECT_LE(launches, 1) << "dbus-launch was run " << launches << " times";
}

} // namespace
} // namespace e2e
