// Every BMP variant of the decoder's fixture table, loaded from a file as the
// window loads its frames.
#include "Fixtures.h"
#include "fixtures.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/TBitmap.h"

#include <gtest/gtest.h>

// Each case is written to the same frame.bmp and loaded by a fresh TBitmap, so nothing carries
// over between variants. A variant that throws is reported by name and the loop goes on; a wrong
// size or pixel ends the whole test.
TEST(BitmapVariants, LoadWithTheirExactPixels)
{
    ScratchDirectory dir;
    int loaded = 0;
    for (const bmptest::DecodeCase &c : bmptest::allDecodeCases()) {
        // Embedded streams are placeholders there, and profiles change colours.
        if (c.embedded != bmptest::EmbeddedKind::None || !c.iccProfile.empty())
            continue;
        WriteFile(QStringLiteral("frame.bmp"), ToByteArray(c.file));
        TBitmap bitmap;
        try {
            bitmap.LoadFromFile(QStringLiteral("frame.bmp"));
        } catch (const Exception &e) {
            ADD_FAILURE() << c.name << ": " << e.Message().toStdString();
            continue;
        }
        ASSERT_EQ(bitmap.Image().size(), QSize(int(c.width), int(c.height))) << c.name;
        EXPECT_EQ(bitmap.Monochrome(), c.monochrome) << c.name;
        // The expected pixels lie in one array, row after row from the top: with a width of 3,
        // pixel (2, 1) is entry 1 * 3 + 2 = 5. The size check above keeps the index in step with
        // the table.
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                ASSERT_EQ(bitmap.Image().pixel(x, y), c.pixels[std::size_t(y) * c.width + x])
                    << c.name << " at " << x << "," << y;
        ++loaded;
    }
    // Skipped and failed cases are not counted, so a filter that let nothing through could not
    // pass.
    EXPECT_GT(loaded, 50) << "the table holds many plain variants";
}

TEST(BitmapVariants, InvalidOnesAreNotValidBitmaps)
{
    ScratchDirectory dir;
    for (const bmptest::InvalidCase &c : bmptest::invalidCases()) {
        WriteFile(QStringLiteral("frame.bmp"), ToByteArray(c.file));
        TBitmap bitmap;
        // Stays empty when the load does not throw, so an accepted file fails the comparison
        // below.
        QString message;
        try {
            bitmap.LoadFromFile(QStringLiteral("frame.bmp"));
        } catch (const Exception &e) {
            message = e.Message();
        }
        EXPECT_EQ(message, QStringLiteral("Bitmap image is not valid")) << c.name;
        EXPECT_TRUE(bitmap.Empty()) << c.name;
    }
}
