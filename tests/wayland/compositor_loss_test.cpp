// The compositor going away under the playing program: it ends with status 1,
// never with a signal (and a core file).
#include "wayland_fixture.h"

#include <csignal>
#include <gtest/gtest.h>

namespace e2e {
namespace {

// The status of a program whose display went away.
constexpr int kDisplayLostStatus = 1;

class CompositorLoss : public WaylandFixture
{};

TEST_F(CompositorLoss, EndsThePlayingProgramWithStatusOne)
{
    start();
    client = waitForClientArea(waitForWindow());
    kill(session().compositor().pid(), SIGKILL);
    const auto status = program().waitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << "the program goes on without its compositor";
    EXPECT_EQ(*status, kDisplayLostStatus) << "128 + n is the signal n";
}

} // namespace
} // namespace e2e
