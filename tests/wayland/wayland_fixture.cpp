/*
 * Gives each test its own scratch directory and compositor session, then runs the program there
 * and finds its window through the driver's list of views. The order is start, waitForWindow,
 * waitForClientArea; the test stores the resulting rectangle in `client`, which grabClient, click
 * and imageArea add to their coordinates to get screen positions. Teardown saves evidence of a
 * failure before it dismantles anything.
 */
#include "wayland_fixture.h"

#include "bmp_writer.h"
#include "scratch.h"
#include "test_frames.h"
#include "wait_for.h"
#include "window_layout.h"

#include <iostream>
#include <optional>
#include <stdexcept>

namespace e2e {
namespace {

const std::string kToplevelRole = "xdg_toplevel";
// The program's standard error, in the scratch directory.
const char *const kErrorsFile = "program-stderr";

// Where the image area begins in `window`, once it shows a frame: every
// test frame has its colour at its top-left pixel, which the image area
// shows at its own top-left, and nothing else in the window has that colour.
std::optional<Point> imageAreaOrigin(const Image &window)
{
    // Scanning row by row from the top makes the first match the top-left pixel of the image area.
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            if (frameOfColour(window.at(x, y)) > 0)
                return Point{x, y};
    return std::nullopt;
}

} // namespace

void WaylandFixture::SetUp()
{
    scratch_ = makeScratchDirectory();
    session_ = std::make_unique<WestonSession>(scratch_);
}

void WaylandFixture::TearDown()
{
    // The session may be missing if SetUp failed. The capture comes before the resets below, while
    // the compositor still runs.
    if (HasFailure() && session_) {
        const auto shot = failureFile(".bmp");
        writeBmp24(shot, session_->grab(kScreen));
        const auto log = failureFile(".weston.log");
        std::filesystem::copy_file(session_->logFile(), log,
                                   std::filesystem::copy_options::overwrite_existing);
        std::cerr << "screen at the end of the test: " << shot.string()
                  << "\nweston's log: " << log.string() << "\n";
    }
    // The program goes before the compositor it is connected to, and the directory last, since
    // both use files in it.
    program_.reset();
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

void WaylandFixture::start()
{
    const auto directory = scratch_ / "run";
    std::filesystem::create_directories(directory);
    writeFrames(directory);
    program_ = std::make_unique<ChildProcess>(Launch{.argv = {ANIM_EXECUTABLE},
                                                     .environment = session_->clientEnvironment(),
                                                     .workingDirectory = directory,
                                                     .stderrFile = scratch_ / kErrorsFile});
}

std::string WaylandFixture::programErrors()
{
    return readText(scratch_ / kErrorsFile);
}

View WaylandFixture::waitForWindow()
{
    std::vector<View> toplevels;
    if (waitFor([&] {
            // Throwing from the condition ends the wait at once, as a program that has ended will
            // not show a window.
            if (!program_->running())
                throw std::runtime_error("the program has ended");
            // Each poll counts afresh, so the error below reports the number seen by the last one.
            toplevels.clear();
            for (const View &view : session_->views())
                if (view.pid == program_->pid() && view.role == kToplevelRole)
                    toplevels.push_back(view);
            return toplevels.size() == 1;
        }))
        return toplevels[0];
    throw std::runtime_error("expected the program to show one window, it shows " +
                             std::to_string(toplevels.size()));
}

Rect WaylandFixture::waitForClientArea(const View &window)
{
    std::optional<Point> origin;
    if (!waitFor([&] { return (origin = imageAreaOrigin(session_->grab(window.place))); }))
        throw std::runtime_error("the window never shows a frame");
    // Qt's frame is as wide on every side but the title bar's.
    const int side = origin->x - kImageArea.x;
    // With the image found at 24,50 and kImageArea at 20,20, side is 4 and top is 30: a 308 by 334
    // window has a 300 by 300 client area.
    const int top = origin->y - kImageArea.y;
    return {window.place.x + side, window.place.y + top, window.place.width - 2 * side,
            window.place.height - top - side};
}

Image WaylandFixture::grabClient(const Rect &inClient)
{
    return session_->grab(
        {client.x + inClient.x, client.y + inClient.y, inClient.width, inClient.height});
}

void WaylandFixture::click(Point inClient)
{
    session_->movePointer({client.x + inClient.x, client.y + inClient.y});
    session_->pressButton();
    session_->releaseButton();
    // The screen corner farthest from the window.
    const bool left = client.x + client.width / 2 > kScreen.width / 2;
    // A window centred in the right half sends the pointer to the left edge, and one in the lower
    // half to the top.
    const bool top = client.y + client.height / 2 > kScreen.height / 2;
    session_->movePointer({left ? 0 : kScreen.width - 1, top ? 0 : kScreen.height - 1});
}

Capture WaylandFixture::imageArea()
{
    // The capture reads `client` whenever it is called and must not outlive the fixture.
    return [this] { return grabClient(kImageArea); };
}

} // namespace e2e
