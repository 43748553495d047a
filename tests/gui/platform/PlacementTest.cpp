/*
 * Checks from a table where PlacedWithin puts a window's top-left corner, both when the window
 * already fits its area and when it hangs over an edge.
 */
#include "ui/platform/Placement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase
{
    const char *name;
    QRect window;
    QRect area;
    QPoint placed;
};

TEST(Placement, MovesAWindowTheLeastDistanceThatMakesItFit)
{
    const QRect screen(0, 0, 1280, 1024);
    // Past an edge, the window moves back until it just touches: 640 - 272 gives x 368, and 1280 +
    // 300 - 272 gives 1308. One too wide takes the area's left edge, not 200 - 272 = -72. An empty
    // area moves nothing.
    const PlacementCase cases[] = {
        {"fits", {561, 132, 272, 222}, screen, {561, 132}},
        {"touches the right and bottom edges", {1008, 802, 272, 222}, screen, {1008, 802}},
        // QT_SCALE_FACTOR=2 on 1280 x 1024: 640 x 512 logical pixels.
        {"off the right edge", {561, 132, 272, 222}, {0, 0, 640, 512}, {368, 132}},
        {"off the right and bottom", {561, 400, 272, 222}, {0, 0, 640, 512}, {368, 290}},
        {"off the left and top", {-50, -10, 272, 222}, screen, {0, 0}},
        {"area with a panel on top", {561, 10, 272, 222}, {0, 30, 1280, 994}, {561, 30}},
        {"second screen", {1400, 132, 272, 222}, {1280, 0, 300, 800}, {1308, 132}},
        {"wider than the area", {561, 132, 272, 222}, {0, 0, 200, 512}, {0, 132}},
        {"no area known", {561, 132, 272, 222}, {}, {561, 132}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlacedWithin(c.window, c.area), c.placed) << c.name;
}

} // namespace
