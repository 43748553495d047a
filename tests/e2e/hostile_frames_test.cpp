// Frames that try to take the machine: small files declaring huge pictures,
// a huge file of zeros, and pictures far longer than any X pixmap may be.
#include "anim_fixture.h"
#include "bmp_writer.h"
#include "bmp_writer/sparse_rle8_file.h"
#include "test_frames.h"
#include "window_layout.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

constexpr long long kMebibyte = 1ll << 20;
constexpr long long kGibibyte = 1ll << 30;
// The budget of decoded pictures, and a bound on everything else the
// program holds (its normal peak is far below).
constexpr long long kPictureBudget = kGibibyte;
constexpr long long kNormalSize = 256 * kMebibyte;
// The sides of the most pixels a picture may have.
constexpr int kLargestSide = 8192;

// The peak resident size of a running process (VmHWM), in bytes.
long long peakResident(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

class HostileFrames : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }

    // The sole error box, answered, and then the window.
    void answerBox(WindowId box)
    {
        activate(box);
        xdotool({"key", "Return"});
        main = waitForSoleWindow(box);
        EXPECT_EQ(display().netWmName(main), kCaption);
    }
};

TEST_F(HostileFrames, SmallFilesDeclaringHugePicturesStayWithinTheBudget)
{
    start({.writeFiles = [](const std::filesystem::path &directory) {
        for (int frame = 1; frame <= kFrameCount; ++frame)
            ASSERT_TRUE(bmpwriter::saveFile(directory / frameFileName(frame),
                                            bmpwriter::sparseRle8File(kLargestSide)));
    }});
    // Four frames fill the budget; the fifth is refused with a box, which
    // comes within the patience of any expectation.
    const WindowId box = waitForSoleWindow();
    EXPECT_EQ(display().wmName(box), "anim");
    EXPECT_LE(peakResident(program().pid()), kPictureBudget + kNormalSize);
    EXPECT_NE(
        programErrors().find("ris9.bmp: the frame set would exceed its memory budget of 1 GiB\n"),
        std::string::npos)
        << programErrors();
    answerBox(box);
}

TEST_F(HostileFrames, AGibibyteOfZerosIsRefusedAtOnce)
{
    start({.writeFiles = [](const std::filesystem::path &directory) {
        std::filesystem::resize_file(directory / frameFileName(1), 0);
        std::filesystem::resize_file(directory / frameFileName(1), kGibibyte);
    }});
    const WindowId box = waitForSoleWindow();
    EXPECT_LE(peakResident(program().pid()), kNormalSize);
    EXPECT_NE(programErrors().find("ris1.bmp: "), std::string::npos) << programErrors();
    answerBox(box);
}

// 100000 x 1 and 1 x 100000: far beyond the 32767 pixels an X pixmap may
// have on a side, they play like any other frame.
TEST_F(HostileFrames, PicturesLongerThanAPixmapPlayLikeAnyOther)
{
    constexpr int kLength = 100000;
    constexpr std::uint32_t kRowColour = 0xd03030;
    constexpr std::uint32_t kColumnColour = 0x30a030;
    start({.writeFiles = [&](const std::filesystem::path &directory) {
        Image row(kLength, 1, kRowColour);
        row.set(0, 0, kKeyColour); // the bottom-left pixel names the key
        writeBmp24(directory / frameFileName(1), row);
        Image column(1, kLength, kColumnColour);
        column.set(0, kLength - 1, kKeyColour);
        writeBmp24(directory / frameFileName(2), column);
    }});
    main = waitForSoleWindow();
    EXPECT_EQ(display().netWmName(main), kCaption) << "a box instead of the window";

    Image rowShown(kImageArea.width, kImageArea.height, kButtonFace);
    for (int x = 1; x < kImageArea.width; ++x)
        rowShown.set(x, 0, kRowColour);
    Image columnShown(kImageArea.width, kImageArea.height, kButtonFace);
    for (int y = 0; y < kImageArea.height; ++y)
        columnShown.set(0, y, kColumnColour);
    EXPECT_TRUE(waitFor([&] { return grabClient(kImageArea) == rowShown; }))
        << "the row never shows";
    EXPECT_TRUE(waitFor([&] { return grabClient(kImageArea) == columnShown; }))
        << "the column never shows";
    EXPECT_LE(peakResident(program().pid()), kNormalSize);
}

} // namespace
} // namespace e2e
