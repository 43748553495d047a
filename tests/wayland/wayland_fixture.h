// Runs the real program on a private weston with frames of the test's own
// and watches it through captures of the compositor's output.
#pragma once

#include "child_process.h"
#include "frame_watch.h"
#include "image.h"
#include "weston_session.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace e2e {

class WaylandFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void start(); // the program, in a directory holding every test frame
    WestonSession &session() { return *session_; }
    ChildProcess &program() { return *program_; }
    // What the program has written to its standard error so far.
    std::string programErrors();

    // Waits until the program shows exactly one top-level window and returns it.
    View waitForWindow();
    // Waits for the first frame in `window` and finds the client area by it:
    // the compositor places the window, and Qt draws its frame into it.
    Rect waitForClientArea(const View &window);

    // These work in client coordinates of `client`, once it is set.
    Image grabClient(const Rect &inClient);
    // A left click; then the pointer leaves the window, so that its cursor
    // is never in a capture.
    void click(Point inClient);
    Capture imageArea();

    Rect client;

private:
    std::filesystem::path scratch_;
    std::unique_ptr<WestonSession> session_;
    std::unique_ptr<ChildProcess> program_;
};

} // namespace e2e
