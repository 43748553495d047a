// Live reload (--watch): frame files changed while the program plays, written
// the ways editors and tools write them, and files that must not be shown.
#include "anim_fixture.h"
#include "bmp_writer.h"
#include "test_frames.h"
#include "window_layout.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kChanged = 3;                // the frame whose file the tests change
constexpr std::uint32_t kFresh = 0x10e0e0; // the colour of its new picture
// Inside the new picture and every frame, outside the hole.
constexpr Point kProbe{40, 40};
// More than a round of the eight frames.
constexpr int kRound = 9;

// The eight frames with frame 3 left out, which shows something else.
const std::vector<int> kOthers = {1, 2, 4, 5, 6, 7, 8};
const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8};

std::string freshFrame(const fs::path &scratch)
{
    Image image(100, 100, kFresh);
    image.set(0, image.height - 1, kKeyColour);
    const fs::path file = scratch / "fresh.bmp";
    writeBmp24(file, image);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

std::size_t count(const std::string &text, const std::string &what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

class LiveReload : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }

    void startPlaying(std::vector<std::string> arguments = {"--watch"})
    {
        start({.arguments = std::move(arguments)});
        main = waitForSoleWindow();
        ASSERT_TRUE(waitForChanges(2)) << "not playing";
        fresh = freshFrame(scratch());
    }

    fs::path frameFile(int frame) const { return scratch() / "run" / frameFileName(frame); }

    bool freshShown()
    {
        return waitFor([this] { return grabClient(kImageArea).at(kProbe.x, kProbe.y) == kFresh; });
    }

    // The frames of a round and more, as they come.
    bool playsInTurn(const std::vector<int> &cycle)
    {
        const std::vector<int> seen = watchFrames(kRound);
        const bool ok = followsCycle(seen, cycle) && seen.size() > std::size_t(kRound);
        if (!ok)
            ADD_FAILURE() << "frames seen: " << toString(seen);
        return ok;
    }

    std::string fresh;
};

TEST_F(LiveReload, AFrameRewrittenWhilePlayingIsShownAndTheLoopGoesOn)
{
    startPlaying();
    writeBytes(frameFile(kChanged), fresh);
    EXPECT_TRUE(freshShown());
    EXPECT_TRUE(playsInTurn(kOthers)) << "the new picture in frame 3's turn";
    EXPECT_EQ(programErrors().find(frameFileName(kChanged)), std::string::npos) << programErrors();
}

TEST_F(LiveReload, AFrameRenamedIntoPlaceIsShown)
{
    startPlaying();
    const fs::path temporary = scratch() / "run" / ".ris5.bmp.swp";
    writeBytes(temporary, fresh);
    fs::rename(temporary, frameFile(kChanged));
    EXPECT_TRUE(freshShown());
    EXPECT_TRUE(playsInTurn(kOthers));
}

TEST_F(LiveReload, ADeletedFrameKeepsItsPictureUntilItsFileIsCreatedAgain)
{
    startPlaying();
    fs::remove(frameFile(kChanged));
    EXPECT_TRUE(playsInTurn(kAll)) << "the frame lost its picture";
    writeBytes(frameFile(kChanged), fresh);
    EXPECT_TRUE(freshShown());
    EXPECT_EQ(programErrors().find(frameFileName(kChanged)), std::string::npos) << programErrors();
}

TEST_F(LiveReload, ATruncatedRewriteKeepsTheOldPictureAndSaysWhyInOneLine)
{
    startPlaying();
    writeBytes(frameFile(kChanged), fresh.substr(0, fresh.size() / 2));
    const std::string line = "anim: " + frameFile(kChanged).string() + ": ";
    EXPECT_TRUE(waitFor([&] { return programErrors().find(line) != std::string::npos; }))
        << programErrors();
    EXPECT_TRUE(playsInTurn(kAll));
    EXPECT_EQ(count(programErrors(), frameFileName(kChanged)), 1u) << programErrors();
    EXPECT_EQ(shownWindows(), std::vector<WindowId>{main}) << "a box opened";
}

TEST_F(LiveReload, AHalfWrittenFileIsNeverShown)
{
    startPlaying();
    std::ofstream writer(frameFile(kChanged), std::ios::binary | std::ios::trunc);
    writer << fresh.substr(0, fresh.size() / 2);
    ASSERT_TRUE(writer.flush());
    EXPECT_TRUE(playsInTurn(kAll)) << "while the writer pauses";
    writer << fresh.substr(fresh.size() / 2);
    writer.close();
    EXPECT_TRUE(freshShown());
    EXPECT_TRUE(playsInTurn(kOthers));
}

TEST_F(LiveReload, WithoutWatchTheFramesAreReadOnce)
{
    startPlaying({});
    writeBytes(frameFile(kChanged), fresh);
    // Two rounds: long past the moment a watching program shows the change.
    const std::vector<int> seen = watchFrames(2 * kRound);
    EXPECT_TRUE(followsCycle(seen, kAll)) << "frames seen: " << toString(seen);
}

} // namespace
} // namespace e2e
