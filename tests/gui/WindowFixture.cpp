/*
 * Builds the animation window from generated bitmaps, named with odd numbers from ris1.bmp to
 * ris15.bmp, and takes it down again. Form1, Frames and CurFrame outlive a single test, so Build
 * sets CurFrame back to 1 and TearDown deletes the objects and nulls their pointers. That lets one
 * test build the window several times.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

QRgb FrameColor(int k)
{
    return qRgb(20 * k, 255 - 20 * k, 40);
}

QImage NumberedFrame(int k)
{
    const int side = 20 + 10 * k;
    QImage image = Solid(side + 4, side + 4, kKeyColor);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x + 4, y, FrameColor(k));
    image.setPixel(10, 10, kKeyColor);
    return image;
}

QRgb BackgroundColor()
{
    return QApplication::palette().color(QPalette::Button).rgb();
}

void WindowTest::Build(std::optional<int> missing)
{
    for (int k = 1; k <= 8; ++k) {
        const QString name = QStringLiteral("ris%1.bmp").arg(2 * k - 1);
        if (k != missing && !QFile::exists(name))
            WriteFile(name, Bmp24(NumberedFrame(k)));
    }
    CurFrame = 1;
    Application->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
}

void WindowTest::TearDown()
{
    delete Form1;
    Form1 = nullptr;
    // The program keeps its frames for good; a test builds the window anew.
    for (TBitmap *&frame : Frames) {
        delete frame;
        frame = nullptr;
    }
}

int WindowTest::ShownFrame() const
{
    const TBitmap *shown = Form1->Im1->Picture()->Bitmap();
    if (shown->Empty())
        return 0;
    for (int k = 1; k <= 8; ++k) {
        // Compares the addresses of the pixel data, not the pixels: a frame matches only while Im1
        // shares its data, and an equal copy does not count.
        if (!Frames[k - 1]->Empty() &&
            shown->Image().constBits() == Frames[k - 1]->Image().constBits())
            return k;
    }
    return -1;
}

QImage WindowTest::Screen() const
{
    return Form1->ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
