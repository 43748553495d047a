/*
 * Checks that a program left without a working display ends with status 1 and a single line of
 * error output. One function waits for the end itself and counts only what was written since the
 * loss; the other judges a status and output its caller has already collected.
 */
#include "display_loss_check.h"

#include "wait_for.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace e2e {

namespace {

// The status of a program whose display went away.
constexpr int kDisplayLostStatus = 1;

} // namespace

void expectEndOfDisplayLoss(ChildProcess &program,
                            const std::function<std::string()> &programErrors,
                            const std::string &errorsBefore)
{
    const auto status = program.waitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << "the program goes on without its display";
    EXPECT_EQ(*status, kDisplayLostStatus) << "128 + n is the signal n";

    const std::string errors = programErrors();
    // The earlier output must still be the beginning, or cutting off its length would not leave
    // just the new text.
    ASSERT_EQ(errors.compare(0, errorsBefore.size(), errorsBefore), 0);
    const std::string added = errors.substr(errorsBefore.size());
    // One newline, and that at the very end, means exactly one complete line.
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    EXPECT_TRUE(added.ends_with('\n')) << added;
}

void expectGivingUpOnUnansweredDisplay(std::optional<int> status, const std::string &errors,
                                       const std::string &display)
{
    ASSERT_TRUE(status.has_value()) << "the program waits for ever for the display";
    EXPECT_EQ(*status, kDisplayLostStatus) << "128 + n is the signal n";
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(errors.ends_with('\n')) << errors;
    EXPECT_TRUE(errors.starts_with("anim: Cannot open a display: ")) << errors;
    // The closing quote ties the message to the whole end of the display's name: ":1" does not
    // match ":12".
    EXPECT_NE(errors.find(display + "\" does not answer"), std::string::npos) << errors;
}

} // namespace e2e
