// The compositor going away under the playing program: it ends with status 1
// and one line on standard error, never with a signal (and a core file).
#include "display_loss_check.h"
#include "wayland_fixture.h"

#include <csignal>
#include <gtest/gtest.h>

namespace e2e {
namespace {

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

} // namespace
} // namespace e2e
