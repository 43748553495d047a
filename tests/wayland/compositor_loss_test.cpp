// The compositor going away under the playing program: it ends with status 1
// and one line on standard error, never with a signal (and a core file).
#include "wayland_fixture.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace e2e {
namespace {

// The status of a program whose display went away.
constexpr int kDisplayLostStatus = 1;

class CompositorLoss : public WaylandFixture
{};

TEST_F(CompositorLoss, EndsThePlayingProgramWithStatusOneAndOneLine)
{
    start();
    client = waitForClientArea(waitForWindow());
    // Lines from the start-up (such as Qt's own notes) are not counted.
    const std::string before = programErrors();

    kill(session().compositor().pid(), SIGKILL);
    const auto status = program().waitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << "the program goes on without its compositor";
    EXPECT_EQ(*status, kDisplayLostStatus) << "128 + n is the signal n";

    const std::string errors = programErrors();
    ASSERT_EQ(errors.compare(0, before.size(), before), 0);
    const std::string added = errors.substr(before.size());
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    EXPECT_TRUE(added.ends_with('\n')) << added;
}

} // namespace
} // namespace e2e
