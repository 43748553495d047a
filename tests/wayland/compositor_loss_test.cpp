// The compositor going away under the playing program, or at any moment from
// its start on, or not answering when the program starts: it ends with status
// 1 and one line on standard error, never with a signal (and a core file),
// nor waits for ever.
#include "display_loss_check.h"
#include "scratch.h"
#include "test_frames.h"
#include "wait_for.h"
#include "wayland_fixture.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <set>
#include <thread>

namespace e2e {
namespace {

// Kills at random moments of the program's life, each under a compositor of
// its own, several side by side.
constexpr int kKills = 24;
constexpr int kSideBySide = 8;
// From the program's start: the early ones fall into its connecting to the
// compositor, the late ones into playback, even on a slow build.
constexpr milliseconds kLatestKill{1500};
constexpr int kDisplayLostStatus = 1;
// Every other run lacks a frame: its error box, which nobody answers, opens
// at the start, with the window waiting behind it.
constexpr int kMissingFrame = 5;

const std::string kLostLine = "anim: the connection to the display was lost\n";
// A compositor killed before the program connected: it never had a display.
const std::string kNotOpenedStart = "anim: Cannot open a display: ";

// A busy process on every core while it lives, as on a loaded machine.
class CpuHog
{
public:
    CpuHog()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            spinners_.push_back(std::make_unique<ChildProcess>(
                Launch{.argv = {"/bin/sh", "-c", "while :; do :; done"}}));
    }

private:
    std::vector<std::unique_ptr<ChildProcess>> spinners_;
};

// One program on one compositor, which is killed `killAt` after the start.
struct KilledRun
{
    std::filesystem::path scratch = makeScratchDirectory();
    std::unique_ptr<WestonSession> session = std::make_unique<WestonSession>(scratch);
    std::unique_ptr<ChildProcess> program;
    milliseconds killAt{0};
    // The line of the missing frame, which comes before the box; empty when
    // every frame is there.
    std::string refusal;

    ~KilledRun()
    {
        program.reset();
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
};

class CompositorLoss : public WaylandFixture
{};

TEST_F(CompositorLoss, EndsThePlayingProgramWithStatusOneAndOneLine)
{
    start();
    client = waitForClientArea(waitForWindow());
    // Lines from the start-up (such as Qt's own notes) are not counted.
    const std::string before = programErrors();

    kill(session().compositor().pid(), SIGKILL);
    expectEndOfDisplayLoss(
        program(), [this] { return programErrors(); }, before);
}

TEST_F(CompositorLoss, GivesUpOnACompositorThatDoesNotAnswer)
{
    const std::string variable = "WAYLAND_DISPLAY=";
    const Environment &environment = session().clientEnvironment();
    const auto setting =
        std::find_if(environment.begin(), environment.end(),
                     [&](const std::string &entry) { return entry.starts_with(variable); });
    ASSERT_NE(setting, environment.end());

    // The stopped compositor takes the connection and never replies to it.
    const StoppedProcess hung(session().compositor().pid());
    start();
    const auto status = program().waitForExit(kUnansweredDisplayPatience);
    expectGivingUpOnUnansweredDisplay(status, programErrors(), setting->substr(variable.size()));
}

TEST(CompositorLossAtAnyMoment, EndsWithOneLineOfTheProgramsOwnEveryTime)
{
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, static_cast<int>(kLatestKill.count()));
    int lost = 0;
    int notOpened = 0;
    const CpuHog hog;
    for (int first = 0; first < kKills; first += kSideBySide) {
        std::vector<std::unique_ptr<KilledRun>> runs;
        for (int i = first; i < std::min(kKills, first + kSideBySide); ++i) {
            auto run = std::make_unique<KilledRun>();
            run->killAt = milliseconds(moment(random));
            const auto directory = run->scratch / "run";
            std::filesystem::create_directories(directory);
            if (i % 2 == 0) {
                writeFrames(directory);
            } else {
                writeFrames(directory, {kMissingFrame});
                run->refusal =
                    "anim: " +
                    (std::filesystem::canonical(directory) / frameFileName(kMissingFrame))
                        .string() +
                    ": " + std::strerror(ENOENT) + "\n";
            }
            runs.push_back(std::move(run));
        }
        const auto started = Clock::now();
        for (auto &run : runs)
            run->program = std::make_unique<ChildProcess>(
                Launch{.argv = {ANIM_EXECUTABLE},
                       .environment = run->session->clientEnvironment(),
                       .workingDirectory = run->scratch / "run",
                       .stderrFile = run->scratch / "program-stderr"});
        std::vector<KilledRun *> byMoment;
        for (auto &run : runs)
            byMoment.push_back(run.get());
        std::sort(byMoment.begin(), byMoment.end(),
                  [](const KilledRun *a, const KilledRun *b) { return a->killAt < b->killAt; });
        // The moments are what the test varies, not waits for an event.
        for (KilledRun *run : byMoment) {
            std::this_thread::sleep_until(started + run->killAt);
            kill(run->session->compositor().pid(), SIGKILL);
        }
        for (auto &run : runs) {
            SCOPED_TRACE("killed " + std::to_string(run->killAt.count()) +
                         " ms after the start; seed " + std::to_string(seed));
            const auto status = run->program->waitForExit(kPatience);
            ASSERT_TRUE(status.has_value()) << "the program goes on without its display";
            EXPECT_EQ(*status, kDisplayLostStatus) << "128 + n is the signal n";
            std::string errors = readText(run->scratch / "program-stderr");
            // Killed after the missing frame was looked for, before the box.
            if (!run->refusal.empty() && errors.starts_with(run->refusal))
                errors.erase(0, run->refusal.size());
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            if (errors == kLostLine)
                ++lost;
            else if (errors.starts_with(kNotOpenedStart) && errors.ends_with('\n'))
                ++notOpened;
            else
                ADD_FAILURE() << "not a line of the program's own: " << errors;
        }
    }
    std::cout << kKills << " kills: " << lost << " ended with the display lost, " << notOpened
              << " before the display was opened\n";
}

} // namespace
} // namespace e2e
