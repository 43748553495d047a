#include "anim_fixture.h"

#include "bmp_writer.h"
#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace e2e {
namespace {

std::filesystem::path makeScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "anim-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    return pattern;
}

std::string currentTestName()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

} // namespace

void AnimFixture::SetUp()
{
    scratch_ = makeScratchDirectory();
    session_ = std::make_unique<XSession>(windowManager(), scratch_);
}

void AnimFixture::TearDown()
{
    if (HasFailure() && session_) {
        const std::filesystem::path shots = "e2e-failures";
        std::filesystem::create_directories(shots);
        const auto shot = std::filesystem::absolute(shots / (currentTestName() + ".bmp"));
        writeBmp24(shot, display().grabScreen());
        std::cerr << "screen at the end of the test: " << shot.string() << "\n";
    }
    program_.reset();
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

void AnimFixture::start(const ProgramStart &how)
{
    std::filesystem::path directory = how.workingDirectory;
    if (directory.empty()) {
        directory = scratch_ / "run";
        std::filesystem::create_directories(directory);
        writeFrames(directory, how.missingFrames);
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
    program_ = std::make_unique<ChildProcess>(Launch{
        .argv = argv, .environment = session_->clientEnvironment(), .workingDirectory = directory});
}

std::vector<WindowId> AnimFixture::shownWindows()
{
    if (!program_->running())
        throw std::runtime_error("the program has ended");
    return display().shownWindowsOf(program_->pid());
}

WindowId AnimFixture::waitForSoleWindow(WindowId other)
{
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
    Image last = grabClient(kImageArea);
    int changes = 0;
    return waitFor([&] {
        Image now = grabClient(kImageArea);
        if (now != last) {
            ++changes;
            last = std::move(now);
        }
        return changes >= count;
    });
}

bool AnimFixture::waitUntilStill(milliseconds quiet)
{
    Image last = grabClient(kImageArea);
    auto stillSince = Clock::now();
    return waitFor([&] {
        Image now = grabClient(kImageArea);
        if (now != last) {
            last = std::move(now);
            stillSince = Clock::now();
        }
        return Clock::now() - stillSince >= quiet;
    });
}

std::vector<int> AnimFixture::watchFrames(int count)
{
    std::vector<int> seen;
    waitFor([&] {
        const int frame = frameShown(grabClient(kImageArea), kButtonFace);
        if (frame >= 0 && (seen.empty() || seen.back() != frame))
            seen.push_back(frame);
        return static_cast<int>(seen.size()) > count;
    });
    return seen;
}

bool followsCycle(const std::vector<int> &seen, const std::vector<int> &cycle)
{
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const auto at = std::find(cycle.begin(), cycle.end(), seen[i - 1]);
        if (at == cycle.end() || seen[i] != cycle[(at - cycle.begin() + 1) % cycle.size()])
            return false;
    }
    return std::find(cycle.begin(), cycle.end(), seen.empty() ? -1 : seen[0]) != cycle.end();
}

std::string toString(const std::vector<int> &frames)
{
    std::string text;
    for (int frame : frames)
        text += (text.empty() ? "" : " ") + std::to_string(frame);
    return text;
}

} // namespace e2e
