// The X server going away under the running program, or at any moment from
// its start on: it ends with status 1 and one line on standard error, never
// with a signal (and a core file).
#include "anim_fixture.h"
#include "display_loss_check.h"
#include "random_kills.h"
#include "scratch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace e2e {
namespace {

struct Moment
{
    const char *name;
    ProgramStart start;
    bool playing; // the window plays, rather than the error box being open
};

const Moment kMoments[] = {
    {"WhilePlaying", {}, true},
    {"WhileAnErrorBoxIsOpen", {.missingFrames = {5}}, false},
};

class DisplayLoss : public AnimFixture,
                    public ::testing::WithParamInterface<std::tuple<WindowManager, Moment>>
{
protected:
    WindowManager windowManager() const override { return std::get<0>(GetParam()); }
    const Moment &moment() const { return std::get<1>(GetParam()); }
};

TEST_P(DisplayLoss, EndsTheProgramWithStatusOneAndOneLine)
{
    start(moment().start);
    main = waitForSoleWindow();
    if (moment().playing) {
        ASSERT_TRUE(waitForChanges(1)) << "the window does not play";
    }
    // Lines from the start-up (such as Qt's own notes) are not counted.
    const std::string before = programErrors();

    killDisplay();
    expectEndOfDisplayLoss(
        program(), [this] { return programErrors(); }, before);
}

INSTANTIATE_TEST_SUITE_P(E2e, DisplayLoss,
                         ::testing::Combine(::testing::Values(WindowManager::Without,
                                                              WindowManager::Openbox),
                                            ::testing::ValuesIn(kMoments)),
                         [](const auto &info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    toString(std::get<0>(info.param));
                         });

// Started by a launcher that has gone since, the program writes its line
// into a pipe that nobody reads: the write fails, and the program still ends
// with its status, not with SIGPIPE.
class DisplayLossWithStandardErrorUnread : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
};

TEST_F(DisplayLossWithStandardErrorUnread, StillEndsTheProgramWithStatusOne)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    start({.stderrFd = ends[1]});
    close(ends[0]);
    close(ends[1]);
    main = waitForSoleWindow();
    ASSERT_TRUE(waitForChanges(1)) << "the window does not play";

    killDisplay();
    const auto status = program().waitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << "the program goes on without its display";
    EXPECT_EQ(*status, 1) << "128 + n is the signal n";
}

// An X server of its own for each of the programs killed at random moments.
class KillableServer : public KillableDisplay
{
public:
    explicit KillableServer(const std::filesystem::path &scratch)
        : session_(WindowManager::Without, scratch, {.log = scratch / "xvfb.log"})
    {}
    const Environment &clientEnvironment() const override { return session_.clientEnvironment(); }
    void kill() override { session_.killServer(); }
    std::string describe() const override { return session_.describe(); }

private:
    XSession session_;
};

// Another server on the number of the one just killed would take in the
// program still connecting there, or answer the probe of its socket.
TEST(KilledXServer, LeavesItsDisplayNumberToNoOtherServerWhileItsSessionLasts)
{
    const auto scratch = makeScratchDirectory();
    {
        XSession killed(WindowManager::Without, scratch / "killed");
        killed.killServer();
        const XSession next(WindowManager::Without, scratch / "next");
        EXPECT_NE(next.displayName(), killed.displayName());
    }
    std::filesystem::remove_all(scratch);
}

TEST(DisplayLossAtAnyMoment, EndsWithOneLineOfTheProgramsOwnEveryTime)
{
    expectOneLineAfterEachRandomKill(ANIM_EXECUTABLE, [](const std::filesystem::path &scratch) {
        return std::make_unique<KillableServer>(scratch);
    });
}

} // namespace
} // namespace e2e
