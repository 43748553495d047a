// The window icon as the program sets it at its start: the built-in copy,
// pixel for pixel, read without loading any of Qt's image format plugins
// (each costs the start a library or more). A program of its own, so that
// what it maps is what the start mapped, whatever other tests decode.
#include "ui/TApplication.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <string>

namespace {

// The process's mappings right after the start, before any test decoded
// an image of its own.
QByteArray mapsAfterStart;

TEST(WindowIcon, IsReadWithoutImageFormatPlugins)
{
    ASSERT_FALSE(mapsAfterStart.isEmpty());
    for (const QByteArray &line : mapsAfterStart.split('\n'))
        EXPECT_FALSE(line.contains("/imageformats/")) << line.toStdString();
}

TEST(WindowIcon, IsTheBuiltInPictureInItsOneSize)
{
    const QIcon icon = QApplication::windowIcon();
    const QImage builtIn(QStringLiteral(":/icons/application.bmp"));
    ASSERT_FALSE(builtIn.isNull());
    ASSERT_EQ(icon.availableSizes(), QList<QSize>{builtIn.size()});
    const QImage shown = icon.pixmap(builtIn.size()).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              builtIn.convertToFormat(QImage::Format_ARGB32));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    Application->Initialize();
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly))
        mapsAfterStart = maps.readAll();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
