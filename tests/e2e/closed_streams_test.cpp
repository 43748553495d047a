// Started with standard error, or all three standard streams, closed (as
// some launchers and services start programs), the program still shows its
// window and plays: the display connection must not take one of their
// numbers, or every warning would be written into the display protocol.
#include "anim_fixture.h"
#include "test_frames.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace e2e {
namespace {

// Each start is one chance for the fault; it showed in about a third of them.
constexpr int kStarts = 10;
constexpr int kMissingFrame = 5; // the others still play

struct ClosedStreams
{
    const char *name;
    std::vector<int> descriptors;
};

void PrintTo(const ClosedStreams &closed, std::ostream *out)
{
    *out << closed.name;
}

const ClosedStreams kClosed[] = {
    {"StandardError", {2}},
    {"AllThree", {0, 1, 2}},
};

struct Frames
{
    const char *name;
    std::set<int> missing;
};

void PrintTo(const Frames &frames, std::ostream *out)
{
    *out << frames.name;
}

const Frames kFrames[] = {
    {"AllFrames", {}},
    {"FrameMissing", {kMissingFrame}},
};

// Without a runtime directory Qt writes a warning at start-up: the very line
// that would go into the display connection.
const bool kRuntimeDirectorySet[] = {true, false};

class ClosedStreamsStart
    : public AnimFixture,
      public ::testing::WithParamInterface<std::tuple<ClosedStreams, Frames, bool>>
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }

    ProgramStart how()
    {
        const auto &[closed, frames, runtimeDirectorySet] = GetParam();
        ProgramStart how{.missingFrames = frames.missing, .closedDescriptors = closed.descriptors};
        if (runtimeDirectorySet) {
            const auto runtime = scratch() / "runtime";
            std::filesystem::create_directories(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
            how.environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        }
        return how;
    }
};

TEST_P(ClosedStreamsStart, ShowsTheWindowAndPlaysEveryTime)
{
    const bool frameMissing = !std::get<1>(GetParam()).missing.empty();
    const ProgramStart start = how();
    for (int run = 1; run <= kStarts; ++run) {
        SCOPED_TRACE("start " + std::to_string(run) + " of " + std::to_string(kStarts));
        this->start(start);
        if (frameMissing) {
            const WindowId box = waitForSoleWindow();
            activate(box);
            xdotool({"key", "Return"});
            main = waitForSoleWindow(box);
        } else {
            main = waitForSoleWindow();
        }
        ASSERT_TRUE(waitForChanges(1)) << "the window does not play";
        ASSERT_TRUE(program().running());
        program().stop();
    }
}

INSTANTIATE_TEST_SUITE_P(E2e, ClosedStreamsStart,
                         ::testing::Combine(::testing::ValuesIn(kClosed),
                                            ::testing::ValuesIn(kFrames),
                                            ::testing::ValuesIn(kRuntimeDirectorySet)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "_RuntimeDirectory"
                                                             : "_NoRuntimeDirectory");
                         });

} // namespace
} // namespace e2e
