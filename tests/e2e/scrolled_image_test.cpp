// The image in a window too small for the form: cut at the scroll bars, and
// moved with the client area when it scrolls.
#include "anim_fixture.h"
#include "test_frames.h"
#include "window_layout.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace e2e {
namespace {

// Smaller than the image's right and bottom edges, so that both scroll
// bars lie across the image area.
constexpr int kSmallWidth = 120;
constexpr int kSmallHeight = 110;
// Wide enough to lie within either scroll bar, whatever the style.
constexpr int kBarProbe = 3;
// A pixel of every frame, when the image area is not scrolled; above the
// image area otherwise.
constexpr Point kFrameCorner{kImageArea.x + 1, kImageArea.y + 1};
constexpr Point kAboveTheImage{kImageArea.x + 1, kImageArea.y / 2};
// A wheel turn away from the user: the client area scrolls up.
constexpr const char *kWheelDown = "5";

class ScrolledImage : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }

    // Where in a capture of the whole client area a frame's colour shows:
    // the first such pixel within the scroll bars, if any.
    static std::string FrameInTheBars(const Image &client)
    {
        for (int y = 0; y < client.height; ++y)
            for (int x = 0; x < client.width; ++x) {
                const bool inBar = x >= client.width - kBarProbe || y >= client.height - kBarProbe;
                if (inBar && frameOfColour(client.at(x, y)) > 0)
                    return std::to_string(x) + "," + std::to_string(y);
            }
        return {};
    }

    Image grabWhole()
    {
        const Rect area = clientArea();
        return grabClient({0, 0, area.width, area.height});
    }

    // Watches the animation until every frame has shown at `where`; returns
    // whether they all did, and in `inBars` where any capture showed a
    // frame's colour in the scroll bars.
    bool watchEveryFrame(Point where, std::string &inBars)
    {
        std::set<int> seen;
        return waitFor([&] {
            const Image client = grabWhole();
            const std::string found = FrameInTheBars(client);
            if (inBars.empty())
                inBars = found;
            if (const int frame = frameOfColour(client.at(where.x, where.y)); frame > 0)
                seen.insert(frame);
            return static_cast<int>(seen.size()) == kFrameCount;
        });
    }
};

TEST_F(ScrolledImage, StaysWithinTheViewportAndFollowsTheScrolling)
{
    start();
    main = waitForSoleWindow();
    xdotool({"windowsize", std::to_string(main), std::to_string(kSmallWidth),
             std::to_string(kSmallHeight)});
    ASSERT_TRUE(waitFor([&] {
        const Rect area = clientArea();
        return area.width == kSmallWidth && area.height == kSmallHeight;
    }));
    std::string inBars;
    EXPECT_TRUE(watchEveryFrame(kFrameCorner, inBars)) << "not every frame shown";
    EXPECT_EQ(inBars, "") << "a frame's colour in the scroll bars";

    const Point wheelAt = toScreen({kImageArea.x + 20, kImageArea.y + 20});
    xdotool(
        {"mousemove", std::to_string(wheelAt.x), std::to_string(wheelAt.y), "click", kWheelDown});
    // Scrolled, the image's upper rows go under the top edge.
    inBars.clear();
    EXPECT_TRUE(watchEveryFrame(kAboveTheImage, inBars))
        << "the image did not move up with the client area";
    EXPECT_EQ(inBars, "") << "a frame's colour in the scroll bars, scrolled";
}

} // namespace
} // namespace e2e
