// The image control's two ways of drawing on X11, server-side pixmaps and
// Qt's painting (ANIM_X11_PIXMAPS=0), show the same pixels at whole-number
// scale factors; where the pixmaps cannot serve, Qt's painting takes over.
#include "anim_fixture.h"
#include "scaled_view.h"
#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace e2e {
namespace {

// Caps the pixel failures printed for each factor; further differences are still counted.
constexpr std::size_t kDifferencesShown = 8;

// The parameter is the scale factor. Each test starts the program twice, once for each way of
// drawing, and compares what the two captures hold.
class DrawingPaths : public AnimFixture, public ::testing::WithParamInterface<int>
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
    ServerOptions serverOptions() const override { return {.width = 2560, .height = 1600}; }

    int factor() const { return GetParam(); }
    // The image area in device pixels, as the X server sees it; the layout constants are in
    // unscaled units.
    Rect imageOnDevice() const { return toDevice(kImageArea, factor()); }

    // Starts the program and captures its client area once it shows
    // `frame` (any frame when 0) whole; returns the frame with the capture.
    std::pair<int, Image> capture(const Environment &environment, int frame)
    {
        start({.environment = environment});
        main = waitForSoleWindow();
        std::pair<int, Image> shot{0, {}};
        // Both halves of the pair are set in the same poll, so the frame number belongs to the
        // capture returned with it.
        waitFor([&] {
            const Rect client = clientArea();
            shot.second = grabClient({0, 0, client.width, client.height});
            // Picks one device pixel for each unscaled one, so the frame can be recognised at its
            // original size. At factor 2, a 544x400 client becomes 272x200 before the image area
            // is cut out.
            const Image area = sampleAtCentres(shot.second, factor(), client.width / factor(),
                                               client.height / factor())
                                   .crop(kImageArea);
            shot.first = frameShown(area, kButtonFace);
            // Frame 0 is the empty area and does not count. Comparing the whole area rejects a
            // capture taken while a frame was only partly drawn.
            return shot.first > 0 && (frame == 0 || shot.first == frame) &&
                   area == expectedImageArea(shot.first, kImageArea.width, kButtonFace);
        });
        return shot;
    }

    bool hasNativeImageWindow()
    {
        // The rectangle must match in position and size; a child window that merely overlaps the
        // image area does not count.
        const auto rects = display().descendantRects(main);
        return std::find(rects.begin(), rects.end(), imageOnDevice()) != rects.end();
    }
};

TEST_P(DrawingPaths, ServerSidePixmapsAndQtsPaintingShowTheSamePixels)
{
    const std::string factor = "QT_SCALE_FACTOR=" + std::to_string(GetParam());
    // The first run takes whichever frame comes first; the second must then wait for that same
    // frame, or the pixels could not be compared.
    const auto [frame, pixmaps] = capture({factor}, 0);
    ASSERT_GT(frame, 0) << "no whole frame seen";
    EXPECT_TRUE(hasNativeImageWindow()) << "the server-side pixmaps do not serve the factor";
    // The first program has to be gone before the next start, as capture() waits for a sole
    // window.
    program().stop();

    const auto [sameFrame, painted] = capture({factor, "ANIM_X11_PIXMAPS=0"}, frame);
    ASSERT_EQ(sameFrame, frame) << "frame " << frame << " never seen painted through Qt";
    EXPECT_FALSE(hasNativeImageWindow()) << "the image still has a window of its own";

    // Image::at() does not check its coordinates, so the sizes must agree before the loops use one
    // image's bounds for both.
    ASSERT_EQ(painted.width, pixmaps.width);
    ASSERT_EQ(painted.height, pixmaps.height);
    std::size_t differences = 0;
    // The counter rises only for pixels that differ, because && evaluates it last. With 20
    // differences, 8 are printed and the final expectation reports 20.
    for (int y = 0; y < painted.height; ++y)
        for (int x = 0; x < painted.width; ++x)
            if (painted.at(x, y) != pixmaps.at(x, y) && ++differences <= kDifferencesShown)
                ADD_FAILURE() << "device pixel " << x << "," << y << ": " << toHex(pixmaps.at(x, y))
                              << " from the pixmaps, " << toHex(painted.at(x, y))
                              << " painted by Qt";
    EXPECT_EQ(differences, 0u);
}

// A 16-bit screen, whose pixel format the pixmaps do not have.
class ShallowScreen : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }
    ServerOptions serverOptions() const override { return {.depth = 16}; }
};

TEST_F(ShallowScreen, QtPaintsEachFrameWholeOverTheBackground)
{
    start();
    main = waitForSoleWindow();
    // A set, so a frame seen again on a later round of the loop is not counted twice.
    std::set<int> seen;
    waitFor([&] {
        const Image area = grabClient(kImageArea);
        // The expected picture goes through the same loss of colour bits as the screen, which lets
        // the comparison stay exact.
        for (int frame = 1; frame <= kFrameCount; ++frame)
            if (area == atSixteenBits(expectedImageArea(frame, kImageArea.width, kButtonFace)))
                seen.insert(frame);
        return seen.size() >= 3;
    });
    EXPECT_GE(seen.size(), 3u) << "frames never seen whole over the bare background";
}

// Runs the suite at factors 1 and 2 and names the instances Factor1 and Factor2.
INSTANTIATE_TEST_SUITE_P(E2e, DrawingPaths, ::testing::Values(1, 2),
                         [](const auto &info) { return "Factor" + std::to_string(info.param); });

} // namespace
} // namespace e2e
