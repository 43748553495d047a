// The compositor going away under the playing program, or at any moment from
// its start on, or not answering when the program starts: it ends with status
// 1 and one line on standard error, never with a signal (and a core file),
// nor waits for ever.
#include "display_loss_check.h"
#include "random_kills.h"
#include "wayland_fixture.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace e2e {
namespace {

// A compositor of its own for each of the programs killed at random moments.
class KillableCompositor : public KillableDisplay
{
public:
    explicit KillableCompositor(const std::filesystem::path &scratch) : session_(scratch) {}
    const Environment &clientEnvironment() const override { return session_.clientEnvironment(); }
    void kill() override { ::kill(session_.compositor().pid(), SIGKILL); }
    std::string describe() const override
    {
        return "weston's log: " + session_.logFile().filename().string();
    }

private:
    WestonSession session_;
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
    expectOneLineAfterEachRandomKill(ANIM_EXECUTABLE, [](const std::filesystem::path &scratch) {
        return std::make_unique<KillableCompositor>(scratch);
    });
}

} // namespace
} // namespace e2e
