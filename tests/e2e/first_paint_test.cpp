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

// The margin of an error box, inside which nothing is drawn.
constexpr int kBoxMargin = 5;

class FirstPaint : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
};

int blackPixels(const Image &image)
{
    int black = 0;
    for (std::uint32_t pixel : image.pixels)
        black += pixel == kBlack;
    return black;
}

TEST_F(FirstPaint, TheWindowIsNeverBlackWhenItAppears)
{
    main = startAndStopAtMapping();
    std::vector<Image> shots;
    for (const Rect &part : kNeverBlack)
        shots.push_back(grabClient(part));
    kill(program().pid(), SIGCONT);
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_EQ(blackPixels(shots[i]), 0) << "black pixels in " << toString(kNeverBlack[i]);
}

TEST_F(FirstPaint, AnErrorBoxIsNeverBlackWhenItAppears)
{
    main = startAndStopAtMapping({.missingFrames = {1}});
    const Rect box = clientArea();
    const Image top = grabClient({0, 0, box.width, kBoxMargin});
    const Image left = grabClient({0, 0, kBoxMargin, box.height});
    kill(program().pid(), SIGCONT);
    EXPECT_EQ(blackPixels(top), 0) << "black pixels along the top of the box";
    EXPECT_EQ(blackPixels(left), 0) << "black pixels along the left of the box";
}

} // namespace
} // namespace e2e
