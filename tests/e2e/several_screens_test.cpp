// The program on an X display of several screens, started on one of them
// (DISPLAY=":N.1"): its frames show there in their colours, drawn from
// server-side pixmaps when that screen's pixel format allows them, by Qt
// otherwise, whatever the display's other screens are.
#include "anim_fixture.h"
#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace e2e {
namespace {

// Distinct sizes, so that a window on the wrong screen cannot pass for one
// on the right one.
constexpr int kFirstWidth = 640;
constexpr int kFirstHeight = 480;
constexpr int kSecondWidth = 800;
constexpr int kSecondHeight = 600;

// Where no control lies, below them all.
constexpr Rect kBareBand{0, 160, 272, 40};

// Frames seen whole, one after another: the animation plays.
constexpr std::size_t kFramesToSee = 3;

struct ScreensCase
{
    const char *name;
    int firstDepth;
    int secondDepth;
    int programScreen;
    // Given as `-display :N.S` to a program whose DISPLAY is ":N".
    bool byOption = false;
};

const ScreensCase kScreensCases[] = {
    {"Screen0", 24, 24, 0},
    {"Screen1", 24, 24, 1},
    // The first screen's pixmaps cannot go into the second screen's windows.
    {"Screen1Of16Bits", 24, 16, 1},
    // The first screen cannot serve the pixmaps, the second can.
    {"Screen1BesideOneOf16Bits", 16, 24, 1},
    {"Screen0Of16Bits", 16, 24, 0},
    {"Screen1ByOption", 24, 24, 1, true},
};

class SeveralScreens : public AnimFixture, public ::testing::WithParamInterface<ScreensCase>
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
    ServerOptions serverOptions() const override
    {
        return {.width = kFirstWidth,
                .height = kFirstHeight,
                .depth = GetParam().firstDepth,
                .moreScreens = {{kSecondWidth, kSecondHeight, GetParam().secondDepth}},
                .clientScreen = GetParam().programScreen};
    }

    ProgramStart onItsScreen() const
    {
        if (!GetParam().byOption)
            return {};
        return {.arguments = {"-display",
                              displayName() + "." + std::to_string(GetParam().programScreen)},
                .environment = {"DISPLAY=" + displayName()}};
    }

    int programDepth() const
    {
        return GetParam().programScreen == 0 ? GetParam().firstDepth : GetParam().secondDepth;
    }

    // `image` in the colours the program's screen keeps.
    Image onTheScreen(Image image) const
    {
        return programDepth() == 16 ? atSixteenBits(std::move(image)) : image;
    }

    // The frame the image area shows whole, or 0 for none.
    int wholeFrameShown(const Image &area) const
    {
        for (int frame = 1; frame <= kFrameCount; ++frame)
            if (area == onTheScreen(expectedImageArea(frame, kImageArea.width, kButtonFace)))
                return frame;
        return 0;
    }

    // The image's own window, which only the server-side pixmaps make.
    bool hasNativeImageWindow()
    {
        const auto rects = display().descendantRects(main);
        return std::find(rects.begin(), rects.end(), kImageArea) != rects.end();
    }
};

TEST_P(SeveralScreens, FramesShowInTheirColoursOnTheProgramsScreen)
{
    start(onItsScreen());
    // Looked for on the program's screen alone.
    main = waitForSoleWindow();

    std::set<int> seen;
    waitFor([&] {
        if (const int frame = wholeFrameShown(grabClient(kImageArea)); frame > 0)
            seen.insert(frame);
        return seen.size() >= kFramesToSee;
    });
    EXPECT_GE(seen.size(), kFramesToSee) << "frames never seen whole in their colours";
    // A screen of 24 bits is served by the pixmaps, one of 16 by Qt's painting.
    EXPECT_EQ(hasNativeImageWindow(), programDepth() == 24);
}

// Before the program paints, the server fills the window with its colour,
// given as a pixel value of the screen's own format.
TEST_P(SeveralScreens, TheWindowAppearsInItsColour)
{
    main = startAndStopAtMapping(onItsScreen());
    const Image bare = grabClient(kBareBand);
    kill(program().pid(), SIGCONT);
    const Image expected = onTheScreen(Image(bare.width, bare.height, kButtonFace));
    EXPECT_EQ(bare, expected) << "the bare band shows " << toHex(bare.at(0, 0)) << ", not "
                              << toHex(expected.at(0, 0));
}

INSTANTIATE_TEST_SUITE_P(E2e, SeveralScreens, ::testing::ValuesIn(kScreensCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
