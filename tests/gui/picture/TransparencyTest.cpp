// A transparent picture copied straight onto a canvas shows exactly what
// painting its prepared transparent version there shows; any picture that
// copy cannot serve is refused with the canvas untouched.
#include "ui/picture/Transparency.h"

#include "Fixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kBackground = 0xFFC0C0C0;
constexpr QRgb kKey = 0xFFFF00FF;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QSize kCanvas(40, 30);

QImage Canvas()
{
    QImage canvas(kCanvas, QImage::Format_RGB32);
    canvas.fill(kBackground);
    return canvas;
}

// What painting the prepared version of `part` at `at` shows.
QImage Painted(const QImage &picture, QRgb key, QPoint at, const QRect &part)
{
    QImage canvas = Canvas();
    QPainter painter(&canvas);
    painter.drawImage(at, TransparentPart(picture, key, picture.size(), part));
    return canvas;
}

// A 20 x 10 picture with a gradient, the key at the bottom-left and in a block.
QImage Picture(QRgb key)
{
    QImage picture(20, 10, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(10 * x, 20 * y, 100));
    for (int y = 3; y < 6; ++y)
        for (int x = 4; x < 9; ++x)
            picture.setPixel(x, y, key);
    picture.setPixel(0, picture.height() - 1, key);
    return picture;
}

TEST(TransparentCopy, ShowsWhatPaintingThePreparedVersionShows)
{
    const struct
    {
        const char *name;
        QRgb key;
        QPoint at;
        QRect part;
    } cases[] = {
        {"whole, at the top-left", kKey, {0, 0}, {0, 0, 20, 10}},
        {"whole, inside the canvas", kKey, {7, 11}, {0, 0, 20, 10}},
        {"cut at the right and bottom", kKey, {25, 22}, {0, 0, 15, 8}},
        {"cut at the left and top", kKey, {0, 0}, {6, 2, 14, 8}},
        {"only the key block", kKey, {3, 3}, {4, 3, 5, 3}},
        {"white as the key of a one-bit picture", kWhite, {2, 2}, {0, 0, 20, 10}},
    };
    for (const auto &c : cases) {
        QImage picture = Picture(c.key);
        if (c.key == kWhite)
            picture.setPixel(10, 5, kKey); // an ordinary colour there
        // An opaque picture is kept at three bytes a pixel too.
        for (const QImage &kept : {picture, picture.convertToFormat(QImage::Format_RGB888)}) {
            QImage copied = Canvas();
            ASSERT_TRUE(CopyOpaquePart(copied, c.at, kept, c.key, c.part)) << c.name;
            EXPECT_EQ(copied, Painted(picture, c.key, c.at, c.part)) << c.name;
            EXPECT_EQ(Painted(kept, c.key, c.at, c.part), Painted(picture, c.key, c.at, c.part))
                << c.name;
        }
    }
}

TEST(TransparentCopy, RefusesWhatItCannotServeAndLeavesTheCanvas)
{
    QImage translucent = Picture(kKey);
    translucent.setPixel(12, 1, qRgba(200, 0, 0, 128));
    QImage clearButNotKey = Picture(kKey);
    clearButNotKey.setPixel(12, 1, qRgba(0, 0, 0, 0));
    const QImage premultiplied = Picture(kKey).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const struct
    {
        const char *name;
        QImage picture;
        QPoint at;
        QRect part;
    } cases[] = {
        {"a translucent pixel", translucent, {0, 0}, {0, 0, 20, 10}},
        {"a clear pixel of another colour", clearButNotKey, {0, 0}, {0, 0, 20, 10}},
        {"a picture of another format", premultiplied, {0, 0}, {0, 0, 20, 10}},
        {"a part outside the picture", Picture(kKey), {0, 0}, {10, 0, 20, 10}},
        {"a place outside the canvas", Picture(kKey), {30, 0}, {0, 0, 20, 10}},
    };
    for (const auto &c : cases) {
        QImage canvas = Canvas();
        EXPECT_FALSE(CopyOpaquePart(canvas, c.at, c.picture, kKey, c.part)) << c.name;
        EXPECT_EQ(canvas, Canvas()) << c.name;
    }
    // A translucent pixel outside the part is no reason to refuse.
    QImage canvas = Canvas();
    EXPECT_TRUE(CopyOpaquePart(canvas, {0, 0}, translucent, kKey, {0, 2, 20, 8}));
}

} // namespace
