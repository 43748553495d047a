// The X server going away under the running program: it ends with status 1
// and one line on standard error, never with a signal (and a core file).
#include "anim_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace e2e {
namespace {

// The status of a program whose display went away.
constexpr int kDisplayLostStatus = 1;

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
    const auto status = program().waitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << "the program goes on without its display";
    EXPECT_EQ(*status, kDisplayLostStatus) << "128 + n is the signal n";

    const std::string errors = programErrors();
    ASSERT_EQ(errors.compare(0, before.size(), before), 0);
    const std::string added = errors.substr(before.size());
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    EXPECT_TRUE(added.ends_with('\n')) << added;
}

INSTANTIATE_TEST_SUITE_P(E2e, DisplayLoss,
                         ::testing::Combine(::testing::Values(WindowManager::Without,
                                                              WindowManager::Openbox),
                                            ::testing::ValuesIn(kMoments)),
                         [](const auto &info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    toString(std::get<0>(info.param));
                         });

} // namespace
} // namespace e2e
