/*
 * Builds the test frames from one table of sizes and colours, and answers from the same table what
 * the image area should show and which frame a capture shows. Frame numbers start at 1 and index
 * the table without a check, so callers must stay within 1 to kFrameCount. Each colour must stay
 * distinct, since frameOfColour() returns the first match.
 */
#include "test_frames.h"

#include "bmp_writer.h"

#include <array>

namespace e2e {
namespace {

struct FrameLook
{
    int width;
    int height;
    std::uint32_t colour;
};

// Indexed by frame number - 1. Sizes around 145 show the cut at the image
// area's edge; mixed sizes show that nothing of a previous frame remains.
constexpr std::array<FrameLook, kFrameCount> kLooks{{
    {100, 100, 0xd03030},
    {160, 160, 0x30a030},
    {145, 145, 0x3050d0},
    {120, 60, 0xd0c020},
    {60, 150, 0x20b0c0},
    {150, 100, 0xe07020},
    {100, 145, 0x8030a0},
    {146, 146, 0x806040},
}};

// Inside every frame and outside the hole.
constexpr Point kProbe{40, 40};

} // namespace

std::string frameFileName(int frame)
{
    return "ris" + std::to_string(2 * frame - 1) + ".bmp";
}

Image frameImage(int frame)
{
    const FrameLook &look = kLooks[frame - 1];
    Image image(look.width, look.height, look.colour);
    for (int y = kHole.y; y < kHole.y + kHole.height; ++y)
        for (int x = kHole.x; x < kHole.x + kHole.width; ++x)
            image.set(x, y, kKeyColour);
    image.set(0, look.height - 1, kKeyColour); // the bottom-left pixel names the key
    return image;
}

void writeFrames(const std::filesystem::path &directory, const std::set<int> &missing)
{
    for (int frame = 1; frame <= kFrameCount; ++frame)
        if (!missing.contains(frame))
            writeBmp24(directory / frameFileName(frame), frameImage(frame));
}

// Frame 2, 160 square, is cut to 145 at size 145; frame 4, 120 by 60, leaves background to its
// right and below. Key-coloured pixels are skipped, so the background stays there too.
Image expectedImageArea(int frame, int size, std::uint32_t background)
{
    Image area(size, size, background);
    if (frame == 0)
        return area;
    const Image picture = frameImage(frame);
    for (int y = 0; y < std::min(size, picture.height); ++y)
        for (int x = 0; x < std::min(size, picture.width); ++x)
            if (picture.at(x, y) != kKeyColour)
                area.set(x, y, picture.at(x, y));
    return area;
}

// One pixel decides, so a partly painted area can still pass for a frame; compare with
// expectedImageArea() to check the whole.
int frameShown(const Image &imageArea, std::uint32_t background)
{
    const std::uint32_t probe = imageArea.at(kProbe.x, kProbe.y);
    return probe == background ? 0 : frameOfColour(probe);
}

int frameOfColour(std::uint32_t rgb)
{
    for (int frame = 1; frame <= kFrameCount; ++frame)
        if (kLooks[frame - 1].colour == rgb)
            return frame;
    return -1;
}

} // namespace e2e
