/*
 * Gives each test a scratch directory and its own X session in SetUp, and in TearDown reports on a
 * failed test before taking everything down. In between, start() launches the program as a client
 * of that session, and the window helpers find what it shows. A test puts the window it found into
 * `main`; clicks and grabs then translate from that window's client area to the screen, and the
 * playback helpers repeatedly grab the image area.
 */
#include "anim_fixture.h"

#include "bmp_writer.h"
#include "scratch.h"
#include "test_frames.h"
#include "window_layout.h"

#include <csignal>
#include <iostream>
#include <stdexcept>

namespace e2e {

// The program's standard error, in the scratch directory.
const char *const kErrorsFile = "program-stderr";

void AnimFixture::SetUp()
{
    scratch_ = makeScratchDirectory();
    session_ = std::make_unique<XSession>(windowManager(), scratch_, serverOptions());
}

void AnimFixture::TearDown()
{
    // `session_` is still null when SetUp threw before creating it, and a test may have killed the
    // server; neither leaves a screen to grab.
    if (HasFailure() && session_ && session_->serverAlive()) {
        const auto shot = failureFile(".bmp");
        writeBmp24(shot, display().grabScreen());
        std::cerr << "screen at the end of the test: " << shot.string() << "\n";
    }
    if (HasFailure() && program_)
        std::cerr << "the program's standard error:\n" << programErrors();
    // The program is stopped while its X server still runs, so it never sees the display vanish.
    // The scratch directory goes last, after the error file in it has been read.
    program_.reset();
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

void AnimFixture::start(const ProgramStart &how)
{
    std::filesystem::path directory = how.workingDirectory;
    // `missingFrames` and `writeFiles` take effect only here; a working directory given by the
    // test is used as it stands.
    if (directory.empty()) {
        directory = scratch_ / "run";
        std::filesystem::create_directories(directory);
        writeFrames(directory, how.missingFrames);
        if (how.writeFiles)
            how.writeFiles(directory);
    }
    std::filesystem::path executable = how.executable.empty() ? ANIM_EXECUTABLE : how.executable;
    if (how.executableName != executable.filename()) {
        const auto copy = scratch_ / "bin" / how.executableName;
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(executable, copy);
        executable = copy;
    }
    std::vector<std::string> argv{executable.string()};
    argv.insert(argv.end(), how.arguments.begin(), how.arguments.end());
    Environment environment = session_->clientEnvironment();
    for (const std::string &entry : how.environment) {
        // "A=1" gives the name "A=", which removes an old "A=0" but not "AB=2"; then the entry is
        // added. A bare "A" has no '=', so find() returns npos, substr() takes it whole, and the
        // variable is only removed.
        const std::size_t equals = entry.find('=');
        const std::string name = entry.substr(0, equals) + '=';
        std::erase_if(environment, [&](const std::string &e) { return e.starts_with(name); });
        if (equals != std::string::npos)
            environment.push_back(entry);
    }
    // The new program is launched before the assignment destroys an earlier one, which is stopped
    // before start() returns.
    program_ = std::make_unique<ChildProcess>(Launch{.argv = argv,
                                                     .environment = environment,
                                                     .workingDirectory = directory,
                                                     .stderrFd = how.stderrFd,
                                                     .stderrFile = scratch_ / kErrorsFile,
                                                     .closedFds = how.closedDescriptors});
}

WindowId AnimFixture::startAndStopAtMapping(const ProgramStart &how)
{
    // Watching begins before the launch, or a window mapped quickly could be missed.
    display().watchMappings();
    start(how);
    const auto mapped = display().waitForMapping(program().pid(), kPatience);
    if (!mapped)
        throw std::runtime_error("the program maps no window");
    // Stopped at once, the program cannot paint before the screenshots.
    kill(program().pid(), SIGSTOP);
    return *mapped;
}

std::string AnimFixture::programErrors()
{
    return readText(scratch_ / kErrorsFile);
}

std::vector<WindowId> AnimFixture::shownWindows()
{
    // An ended program is reported as such, not mistaken for one that shows no windows.
    if (!program_->running())
        throw std::runtime_error("the program has ended");
    return display().shownWindowsOf(program_->pid());
}

WindowId AnimFixture::waitForSoleWindow(WindowId other)
{
    // Kept outside the lambda so that the last list polled can be named in the error. The default
    // `other` of 0 excludes nothing, as no X window has that id.
    std::vector<WindowId> shown;
    if (waitFor([&] {
            shown = shownWindows();
            return shown.size() == 1 && shown[0] != other;
        }))
        return shown[0];
    std::string names;
    for (WindowId window : shown)
        names += " \"" + display().wmName(window) + "\"";
    throw std::runtime_error("expected the program to show one new window, it shows " +
                             std::to_string(shown.size()) + ":" + names);
}

void AnimFixture::activate(WindowId window)
{
    // Without a window manager nobody answers _NET_ACTIVE_WINDOW requests;
    // setting the input focus is then what activates a window.
    xdotool({windowManager() == WindowManager::Openbox ? "windowactivate" : "windowfocus", "--sync",
             std::to_string(window)});
}

void AnimFixture::xdotool(const std::vector<std::string> &arguments)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ToolResult result = runTool(argv, session_->clientEnvironment());
    if (result.status != 0)
        throw std::runtime_error(describe(argv) + " failed with status " +
                                 std::to_string(result.status));
}

Rect AnimFixture::clientArea()
{
    const auto area = display().clientRect(main);
    if (!area)
        throw std::runtime_error("the main window has gone");
    return *area;
}

Image AnimFixture::grabClient(const Rect &inClient)
{
    // The window's position is asked for anew with each grab, so repeated grabs follow a window
    // that moves.
    const Point origin = toScreen({inClient.x, inClient.y});
    return display().grab({origin.x, origin.y, inClient.width, inClient.height});
}

Point AnimFixture::toScreen(Point inClient)
{
    const Rect area = clientArea();
    return {area.x + inClient.x, area.y + inClient.y};
}

void AnimFixture::click(Point inClient)
{
    const Point at = toScreen(inClient);
    // No --sync: it never returns when the pointer is already there, and the
    // server handles the move before the click anyway.
    xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
}

bool AnimFixture::waitForChanges(int count)
{
    // The qualified name is needed: inside the class, the plain one would find this method and not
    // the free function.
    return e2e::waitForChanges([this] { return grabClient(kImageArea); }, count);
}

bool AnimFixture::waitUntilStill(milliseconds quiet)
{
    return e2e::waitUntilStill([this] { return grabClient(kImageArea); }, quiet);
}

std::vector<int> AnimFixture::watchFrames(int count)
{
    return e2e::watchFrames([this] { return grabClient(kImageArea); }, count);
}

} // namespace e2e
