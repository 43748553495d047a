// Runs the real program on a private X server with frames of the test's own
// and watches it through screenshots, the way a user would.
#pragma once

#include "child_process.h"
#include "frame_watch.h"
#include "image.h"
#include "wait_for.h"
#include "x_session.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace e2e {

struct ProgramStart
{
    std::set<int> missingFrames{};
    std::string executableName = "anim"; // a copy under another name when different
    std::filesystem::path executable{};  // empty: the program of this build
    std::vector<std::string> arguments{};
    // Empty: a folder of the test's own with the frames not `missingFrames`.
    std::filesystem::path workingDirectory{};
    // Writes further files into the program's directory, after the frames.
    std::function<void(const std::filesystem::path &directory)> writeFiles{};
    // Added to the session's client environment, each in the place of one of
    // the same name; a name alone, without "=", takes that variable away.
    Environment environment{};
    // Descriptors the program starts without, such as 2 for `anim 2>&-`.
    std::vector<int> closedDescriptors{};
    // Standard error goes here when set, instead of into the test's file.
    int stderrFd = -1;
};

class AnimFixture : public ::testing::Test
{
protected:
    virtual WindowManager windowManager() const = 0;
    virtual ServerOptions serverOptions() const { return {}; }

    void SetUp() override;
    void TearDown() override;

    void start(const ProgramStart &how = {});
    // Starts the program and stops it (SIGSTOP) the moment its first window
    // is mapped, before it can paint there; returns that window.
    WindowId startAndStopAtMapping(const ProgramStart &how = {});
    // A folder of this test's own that goes with it.
    const std::filesystem::path &scratch() const { return scratch_; }
    XDisplay &display() { return session_->display(); }
    const Environment &clientEnvironment() const { return session_->clientEnvironment(); }
    const std::string &displayName() const { return session_->displayName(); }
    std::vector<WindowId> shownWindows();
    // Waits until the program shows exactly one window, not `other`, and returns it.
    WindowId waitForSoleWindow(WindowId other = 0);
    // Gives the window the keyboard focus, as a click on its title would.
    void activate(WindowId window);
    void xdotool(const std::vector<std::string> &arguments);
    ChildProcess &program() { return *program_; }
    // What the program has written to its standard error so far.
    std::string programErrors();
    // Kills the X server under the running program.
    void killDisplay() { session_->killServer(); }

    // All of these work in client coordinates of `main`, once it is set.
    Rect clientArea();
    Image grabClient(const Rect &inClient);
    Point toScreen(Point inClient);
    void click(Point inClient);

    // Playback as seen in the image area.
    bool waitForChanges(int count);
    bool waitUntilStill(milliseconds quiet = milliseconds(1000));
    // The frames shown one after another until `count` changes were seen.
    std::vector<int> watchFrames(int count);

    WindowId main = 0;

private:
    std::filesystem::path scratch_;
    std::unique_ptr<XSession> session_;
    std::unique_ptr<ChildProcess> program_;
};

} // namespace e2e
