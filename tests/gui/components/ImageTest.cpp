// How the image control places its picture.
#include "ComponentTesting.h"
#include "Fixtures.h"
#include "ui/components/TImage.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kBlue = 0xFF0000FF;

// The area of `image` covered by the picture's colour, as the control draws it.
QRect PaintedArea(TImage &image)
{
    const QImage shot = image.grab().toImage();
    QRect area;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == kBlue)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

TEST(ImagePlacement, FollowsStretchProportionalCenterAndAutoSize)
{
    const struct
    {
        const char *name;
        QSize picture;
        bool stretch, proportional, center, autoSize;
        QRect painted;
        QSize control;
    } cases[] = {
        {"natural size at the top-left",
         {20, 10},
         false,
         false,
         false,
         false,
         {0, 0, 20, 10},
         {40, 40}},
        {"cut at the bounds", {60, 50}, false, false, false, false, {0, 0, 40, 40}, {40, 40}},
        {"centred", {20, 10}, false, false, true, false, {10, 15, 20, 10}, {40, 40}},
        {"stretched", {20, 10}, true, false, false, false, {0, 0, 40, 40}, {40, 40}},
        {"stretched keeping proportions",
         {20, 10},
         true,
         true,
         false,
         false,
         {0, 0, 40, 20},
         {40, 40}},
        {"shrunk to fit, proportions kept",
         {80, 40},
         false,
         true,
         true,
         false,
         {0, 10, 40, 20},
         {40, 40}},
        {"a small picture is not enlarged without stretch",
         {20, 10},
         false,
         true,
         false,
         false,
         {0, 0, 20, 10},
         {40, 40}},
        {"sized to its picture", {30, 20}, false, false, false, true, {0, 0, 30, 20}, {30, 20}},
    };
    for (const auto &c : cases) {
        QWidget parent;
        TImage image(&parent);
        image.setGeometry(0, 0, 40, 40);
        image.SetStretch(c.stretch);
        image.SetProportional(c.proportional);
        image.SetCenter(c.center);
        image.SetAutoSize(c.autoSize);
        TBitmap bitmap;
        TBitmapTesting::SetImage(bitmap, Solid(c.picture.width(), c.picture.height(), kBlue),
                                 false);
        image.Picture()->SetBitmap(&bitmap);
        EXPECT_EQ(image.size(), c.control) << c.name;
        EXPECT_EQ(PaintedArea(image), c.painted) << c.name;
    }
}

// A transparent image whose frame's prepared part was released (as the
// server-side path does once it has uploaded a frame) paints it again with
// the same pixels, at its natural size and stretched.
TEST(ImageTransparency, PaintsTheSameAfterThePreparedPartIsReleased)
{
    QImage picture = Solid(20, 10, kBlue);
    picture.setPixel(0, 9, 0xFFFF00FF); // the transparent colour, bottom-left
    picture.setPixel(5, 5, 0xFFFF00FF);
    TBitmap frame;
    TBitmapTesting::SetImage(frame, picture, false);
    for (const bool stretch : {false, true}) {
        QWidget parent;
        TImage image(&parent);
        image.setGeometry(0, 0, 40, 40);
        image.SetTransparent(true);
        image.SetStretch(stretch);
        image.Picture()->SetBitmap(&frame);
        const QImage before = image.grab().toImage();
        ASSERT_EQ(before.pixel(1, 1), kBlue) << stretch;
        ASSERT_NE(before.pixel(stretch ? 11 : 5, stretch ? 21 : 5), kBlue) << stretch;

        frame.ReleaseTransparentPart();
        EXPECT_EQ(image.grab().toImage(), before) << (stretch ? "stretched" : "natural size");
    }
}

// A picture shares its bitmap's pixels, and no bitmap at all empties it: the
// image then paints only its parent's background.
TEST(ImagePicture, TakesABitmapAndIsEmptiedByNone)
{
    TBitmap frame;
    TBitmapTesting::SetImage(frame, Solid(20, 10, kBlue), false);
    QWidget parent;
    TImage image(&parent);
    image.setGeometry(0, 0, 40, 40);
    image.Picture()->SetBitmap(&frame);
    EXPECT_EQ(image.Picture()->Bitmap()->Image().cacheKey(), frame.Image().cacheKey())
        << "a copy of the pixels";
    EXPECT_EQ(PaintedArea(image), QRect(0, 0, 20, 10));

    image.Picture()->SetBitmap(nullptr);
    EXPECT_TRUE(image.Picture()->Bitmap()->Empty());
    EXPECT_TRUE(PaintedArea(image).isEmpty()) << "the old picture still shows";
    EXPECT_FALSE(frame.Empty()) << "the source lost its picture";
}
