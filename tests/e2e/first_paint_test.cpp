// What the window shows the moment it is mapped, before the program has had
// a chance to paint: the window colour, never the screen's black.
#include "anim_fixture.h"
#include "window_layout.h"

#include <csignal>
#include <gtest/gtest.h>

namespace e2e {
namespace {

// Parts of the client area where nothing black is ever drawn: the image
// area and the bare band below the controls.
const Rect kNeverBlack[] = {kImageArea, {0, 160, 272, 40}};
constexpr std::uint32_t kBlack = 0x000000;

class FirstPaint : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
};

TEST_F(FirstPaint, TheWindowIsNeverBlackWhenItAppears)
{
    display().watchMappings();
    start();
    const auto mapped = display().waitForMapping(program().pid(), kPatience);
    ASSERT_TRUE(mapped.has_value()) << "the window is never mapped";
    // Stopped at once, the program cannot paint before the screenshot.
    kill(program().pid(), SIGSTOP);
    main = *mapped;
    std::vector<Image> shots;
    for (const Rect &part : kNeverBlack)
        shots.push_back(grabClient(part));
    kill(program().pid(), SIGCONT);

    for (std::size_t i = 0; i < shots.size(); ++i) {
        int black = 0;
        for (int y = 0; y < shots[i].height; ++y)
            for (int x = 0; x < shots[i].width; ++x)
                black += shots[i].at(x, y) == kBlack;
        EXPECT_EQ(black, 0) << "black pixels in " << toString(kNeverBlack[i]);
    }
}

} // namespace
} // namespace e2e
