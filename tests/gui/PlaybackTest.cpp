/*
 * Plays the frames either by calling T1Timer directly, which makes each tick exact, or by letting
 * the real timer run, and reads the result back through ShownFrame, Frames and Screen. Files a
 * test writes before Build are the ones that get loaded. The number given to Build leaves out that
 * frame's file, so it is either missing or supplied by the test.
 */
#include "ComponentTesting.h"
#include "WindowFixture.h"

#include <QDir>
#include <cstring>

namespace {

// The reason comes from strerror and not from a literal, because its wording depends on the C
// library and the locale.
QString CannotOpen(const char *name)
{
    return QStringLiteral("Cannot open file \"%1\". %2")
        .arg(QDir::current().absoluteFilePath(QString::fromUtf8(name)),
             QString::fromUtf8(std::strerror(ENOENT)));
}

} // namespace

TEST_F(WindowTest, TicksShowTheFramesInOrderAndComeRound)
{
    Build();
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(ShownFrame(), 0) << "only the background before the first tick";
    for (int tick = 1; tick <= 17; ++tick) {
        Form1->T1Timer(Form1->T1);
        // Tick 8 shows frame 8, tick 9 gives 8 % 8 + 1 = 1, and tick 17 is at frame 1 again after
        // two full rounds.
        EXPECT_EQ(ShownFrame(), (tick - 1) % 8 + 1) << "tick " << tick;
        EXPECT_GE(CurFrame, 1);
        EXPECT_LE(CurFrame, 8);
    }
}

TEST_F(WindowTest, TheTimerDrivesThePlayback)
{
    Build();
    EXPECT_TRUE(TTimerTesting::Armed(*Form1->T1)) << "armed while the window is built";
    EXPECT_EQ(Form1->T1->Interval(), 90u);
    // WaitFor looks every few milliseconds and a frame stays for 90, so the first frame is
    // normally seen before the second replaces it.
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() == 2; }));
}

TEST_F(WindowTest, AMissingFirstFrameIsReportedOnceAndNothingLoads)
{
    Build(1);
    // Exactly one message: loading stops at the first failure instead of reporting each of the
    // other frames.
    EXPECT_EQ(errors.messages, QStringList{CannotOpen("ris1.bmp")});
    for (TBitmap *frame : Frames)
        EXPECT_TRUE(frame->Empty());
    EXPECT_TRUE(TTimerTesting::Armed(*Form1->T1)) << "the window goes on";
    Form1->T1Timer(Form1->T1);
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(WindowTest, AMissingFifthFrameEndsTheLoadingThere)
{
    Build(5);
    EXPECT_EQ(errors.messages, QStringList{CannotOpen("ris9.bmp")});
    // Frames 6 to 8 stay empty although only the fifth file is left out.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Frames[k - 1]->Empty(), k >= 5) << "frame " << k;
    for (int tick = 1; tick <= 9; ++tick) {
        Form1->T1Timer(Form1->T1);
        const int frame = (tick - 1) % 8 + 1;
        // The playback still counts to eight: ticks 5 to 8 show the bare background, and tick 9 is
        // back at frame 1.
        EXPECT_EQ(ShownFrame(), frame <= 4 ? frame : 0) << "tick " << tick;
    }
}

TEST_F(WindowTest, AnInvalidFrameIsReportedAsNotABitmap)
{
    WriteFile(QStringLiteral("ris3.bmp"), "not a bitmap");
    Build(2);
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("Bitmap image is not valid")});
    EXPECT_FALSE(Frames[0]->Empty());
    EXPECT_TRUE(Frames[1]->Empty());
}

TEST_F(WindowTest, TheImageShowsTheFrameOverTheBackgroundCutAtItsBounds)
{
    // A 200 x 160 frame: blue with a key-coloured hole, key colour at the bottom left.
    QImage big = Solid(200, 160, 0xFF0000FF);
    big.setPixel(0, 159, kKeyColor);
    for (int y = 20; y < 30; ++y)
        for (int x = 20; x < 30; ++x)
            big.setPixel(x, y, kKeyColor);
    // These two files are frames 1 and 2. Build leaves out the eighth, which gives the empty frame
    // needed at the end.
    WriteFile(QStringLiteral("ris1.bmp"), Bmp24(big));
    WriteFile(QStringLiteral("ris3.bmp"), Bmp24(NumberedFrame(1)));
    Build(8);
    Form1->show();

    Form1->T1Timer(Form1->T1);
    QImage screen = Screen();
    const QRgb background = BackgroundColor();
    EXPECT_EQ(screen.pixel(8, 8), 0xFF0000FFu);
    // The image starts at (8, 8) and is 145 pixels wide and high, so offset 144 is the last one
    // drawn and 145 already shows the background.
    EXPECT_EQ(screen.pixel(8 + 144, 8 + 144), 0xFF0000FFu);
    EXPECT_EQ(screen.pixel(8 + 25, 8 + 25), background) << "a hole of the key colour";
    EXPECT_EQ(screen.pixel(8, 8 + 159), background) << "the key pixel itself, beyond the cut";
    EXPECT_EQ(screen.pixel(8 + 145, 8 + 10), background) << "cut at the right";
    EXPECT_EQ(screen.pixel(8 + 10, 8 + 145), background) << "cut at the bottom";
    EXPECT_EQ(screen.pixel(7, 8), background);

    Form1->T1Timer(Form1->T1);
    screen = Screen();
    EXPECT_EQ(screen.pixel(8 + 4, 8), FrameColor(1));
    EXPECT_EQ(screen.pixel(8 + 100, 8 + 100), background) << "no trace of the larger frame";
    EXPECT_EQ(screen.pixel(8 + 1, 8 + 1), background) << "the small frame's key colour";

    // Ticks 3 to 7 pass the ordinary frames and tick 8 reaches the empty one, which must wipe what
    // frame 7 left.
    for (int tick = 3; tick <= 8; ++tick)
        Form1->T1Timer(Form1->T1);
    screen = Screen();
    for (QPoint p : {QPoint(8, 8), QPoint(80, 80), QPoint(152, 152)})
        EXPECT_EQ(screen.pixel(p), background) << "an empty frame shows only the background";
}
