// Frames read again while the window plays (--watch): a changed file replaces
// its frame's picture, one that cannot be read keeps it, and the watcher
// follows the ways editors write files.
#include "StderrCapture.h"
#include "WindowFixture.h"
#include "app/FrameReload.h"
#include "app/FrameWatcher.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Must differ from the colour Build gives the third frame, or the waits below would end before
// anything was read again. It is opaque because whole pixels are compared, alpha included.
constexpr QRgb kFresh = 0xFF10E0E0;
// Counted from 1, as ReloadFrame counts; the Frames array takes one less.
constexpr int kThirdFrame = 3;
// Frame k is read from the file numbered 2k - 1: 3 gives ris5.bmp, 5 gives ris9.bmp and 8 gives
// ris15.bmp.
const QString kThirdFile = QStringLiteral("ris5.bmp");

// Only the bottom left pixel has the key colour, so the pixel at (5, 5), which the tests read,
// keeps kFresh. At 24 bits a row takes 120 bytes, so the file has 54 + 30 * 120 = 3654 bytes.
QByteArray FreshFrame()
{
    QImage image = Solid(40, 30, kFresh);
    image.setPixel(0, image.height() - 1, kKeyColor);
    return Bmp24(image);
}

// The colour the third frame's picture has inside.
QRgb ThirdFrameColour()
{
    const TBitmap *frame = Frames[kThirdFrame - 1];
    // 0 is fully transparent, so an empty picture can never pass for kFresh.
    return frame->Empty() ? 0 : frame->Image().pixel(5, 5);
}

// The line starts with the program's short name and the file's absolute path, so this must be
// called while the scratch directory is current.
QString LinePrefix(const QString &name)
{
    return QStringLiteral("%1: %2: ")
        .arg(QString::fromLocal8Bit(program_invocation_short_name),
             QDir::current().absoluteFilePath(name));
}

TEST_F(WindowTest, AFrameReadAgainTakesTheFilesNewPicture)
{
    Build();
    WriteFile(kThirdFile, FreshFrame());
    EXPECT_TRUE(ReloadFrame(kThirdFrame));
    EXPECT_EQ(ThirdFrameColour(), kFresh);
    EXPECT_EQ(Frames[kThirdFrame - 1]->Width(), 40);
    EXPECT_EQ(Frames[1]->Image().pixel(5, 5), FrameColor(2)) << "the others stay";
    EXPECT_TRUE(errors.messages.isEmpty());
}

struct UnreadableCase
{
    const char *name;
    std::function<void()> write;
};

TEST_F(WindowTest, AFrameWhoseFileCannotBeReadKeepsItsPictureAndSaysWhyInOneLine)
{
    const QByteArray fresh = FreshFrame();
    // Each entry spoils the file in its own way. The first 20 bytes hold the 14-byte file header
    // and 6 bytes of the 40-byte one after it; a cut of one byte checks that even the smallest
    // shortage is noticed.
    const UnreadableCase cases[] = {
        {"cut_in_the_pixels", [&] { WriteFile(kThirdFile, fresh.left(fresh.size() / 2)); }},
        {"cut_by_one_byte", [&] { WriteFile(kThirdFile, fresh.chopped(1)); }},
        {"cut_in_the_headers", [&] { WriteFile(kThirdFile, fresh.left(20)); }},
        {"not_a_bmp", [&] { WriteFile(kThirdFile, "GIF89a, not a bitmap"); }},
        {"empty", [&] { WriteFile(kThirdFile, {}); }},
        {"deleted", [&] { QFile::remove(kThirdFile); }},
        {"a_folder",
         [&] {
             QFile::remove(kThirdFile);
             QDir().mkdir(kThirdFile);
         }},
    };
    for (const UnreadableCase &c : cases) {
        Build();
        // This copy shares its pixels with the frame, so equal constBits below mean that the very
        // same buffer is still installed. Holding it also keeps the address from being used again
        // by a new picture.
        const QImage before = Frames[kThirdFrame - 1]->Image();
        c.write();
        StderrCapture capture;
        EXPECT_FALSE(ReloadFrame(kThirdFrame)) << c.name;
        const QString text = capture.Text();
        EXPECT_EQ(Frames[kThirdFrame - 1]->Image().constBits(), before.constBits()) << c.name;
        EXPECT_TRUE(text.startsWith(LinePrefix(kThirdFile)))
            << c.name << ": " << text.toStdString();
        EXPECT_EQ(text.count(QLatin1Char('\n')), 1) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(errors.messages.isEmpty()) << c.name << ": no box";
        // Either the folder or the file is there, so at least one of the two calls does nothing.
        // The name must be free for the next Build to write a good frame.
        QDir().rmdir(kThirdFile);
        QFile::remove(kThirdFile);
        // Called by hand so that each round can build anew. The test framework calls it once more
        // at the end, so it has to bear a second call with no Build in between.
        TearDown();
    }
}

TEST_F(WindowTest, TheFrameOnShowIsReplacedAtOnceAndTheOthersWhenTheirTurnComes)
{
    Build();
    // With the timer off, only the direct calls below move the playback, so the frame on show
    // cannot change between two checks.
    Form1->T1->SetEnabled(false);
    for (int tick = 1; tick <= kThirdFrame; ++tick)
        Form1->T1Timer(Form1->T1);
    ASSERT_EQ(ShownFrame(), kThirdFrame);

    WriteFile(QStringLiteral("ris9.bmp"), FreshFrame());
    ASSERT_TRUE(ReloadFrame(5));
    EXPECT_EQ(ShownFrame(), kThirdFrame) << "frame 5 waits for its tick";

    WriteFile(kThirdFile, FreshFrame());
    ASSERT_TRUE(ReloadFrame(kThirdFrame));
    EXPECT_EQ(ShownFrame(), kThirdFrame);
    // The new picture must have reached the image component and, checked next, the window's
    // pixels, without another tick.
    EXPECT_EQ(Form1->Im1->Picture()->Bitmap()->Image().pixel(5, 5), kFresh);
    EXPECT_EQ(Screen().pixel(Form1->Im1->Left() + 5, Form1->Im1->Top() + 5), kFresh);
}

struct WriteCase
{
    const char *name;
    std::function<void(const QByteArray &bytes)> write;
};

TEST_F(WindowTest, TheWatcherReadsAFrameAgainHoweverItsFileIsWritten)
{
    // The three ways change the folder differently: the same file is rewritten, another file takes
    // over its name in one step, or the name vanishes for a moment and comes back.
    const WriteCase cases[] = {
        {"written_in_place", [](const QByteArray &bytes) { WriteFile(kThirdFile, bytes); }},
        {"renamed_into_place",
         [](const QByteArray &bytes) {
             WriteFile(QStringLiteral(".ris5.bmp.new"), bytes);
             ASSERT_EQ(std::rename(".ris5.bmp.new", "ris5.bmp"), 0);
         }},
        {"deleted_then_created",
         [](const QByteArray &bytes) {
             ASSERT_TRUE(QFile::remove(kThirdFile));
             WriteFile(kThirdFile, bytes);
         }},
    };
    for (const WriteCase &c : cases) {
        QFile::remove(kThirdFile); // written again by Build, as frame 3
        Build();
        ASSERT_EQ(ThirdFrameColour(), FrameColor(kThirdFrame)) << c.name;
        // Created after Build, so writing the original frames is not among the changes it sees,
        // and before the write it has to notice.
        FrameWatcher watcher(nullptr);
        c.write(FreshFrame());
        EXPECT_TRUE(WaitFor([] { return ThirdFrameColour() == kFresh; })) << c.name;
        TearDown();
    }
}

TEST_F(WindowTest, TheWatcherNeverTakesAHalfWrittenFile)
{
    Build();
    FrameWatcher watcher(nullptr);
    const QByteArray fresh = FreshFrame();
    QFile file(kThirdFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(fresh.left(fresh.size() / 2)), fresh.size() / 2);
    // Without the flush the half could stay in QFile's buffer, and the watcher would have nothing
    // to see.
    ASSERT_TRUE(file.flush());
    // Longer than the quiet period after a finished write: the open file is
    // not read yet, or, read, refused as short of its size.
    const QRgb before = ThirdFrameColour();
    bool halfShown = false;
    // The condition never holds, so this always runs its full second and its result is ignored. It
    // looks at the frame on every pass, so a half picture shown only for a moment is caught too.
    WaitFor(
        [&] {
            halfShown = halfShown || ThirdFrameColour() != before;
            return false;
        },
        1);
    EXPECT_FALSE(halfShown);
    // The rest is counted from the size and not as a second half, so no byte is lost when the size
    // is odd.
    ASSERT_EQ(file.write(fresh.mid(fresh.size() / 2)), fresh.size() - fresh.size() / 2);
    file.close();
    EXPECT_TRUE(WaitFor([] { return ThirdFrameColour() == kFresh; }));
}

TEST_F(WindowTest, OtherFilesOfTheFolderAreNotRead)
{
    Build();
    FrameWatcher watcher(nullptr);
    const QImage before = Frames[kThirdFrame - 1]->Image();
    // Neither name belongs to a frame: one has a tilde after a frame's name, the other an even
    // number.
    WriteFile(QStringLiteral("ris5.bmp~"), FreshFrame());
    WriteFile(QStringLiteral("ris2.bmp"), FreshFrame());
    // The frame's own file last: once it is read, the others had their chance.
    WriteFile(QStringLiteral("ris15.bmp"), FreshFrame());
    ASSERT_TRUE(WaitFor([] { return Frames[7]->Image().pixel(5, 5) == kFresh; }));
    // The same buffer, not just equal pixels: reading the frame again would have installed another
    // one.
    EXPECT_EQ(Frames[kThirdFrame - 1]->Image().constBits(), before.constBits());
}

} // namespace
