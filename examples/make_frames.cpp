// Writes the eight example frames ris1.bmp, ris3.bmp, ... ris15.bmp: one bounce
// of a shaded ball that falls, squashes on the floor and rises again, with its
// shadow growing as it comes down.
//
// Usage: make_example_frames [DIR]   (DIR defaults to the current directory)
//
// Each frame is 145 x 145, a 24-bit uncompressed BMP with a 40-byte info
// header. The background is one flat colour that the program treats as
// transparent (it takes the bottom-left pixel), so the ball, its shadow and the
// floor are drawn without blending into it and never use that colour. The
// output depends on nothing but this file, ball_colours.h and the project's
// BMP writer.
#include "app/FrameNames.h"
#include "ball_colours.h"
#include "bmp_writer/bytes.h"
#include "bmp_writer/rgb24_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ball;

constexpr int kSize = 145;

constexpr int kCentreX = kSize / 2;
constexpr int kFloorTop = 126;
constexpr int kFloorBottom = 134;
constexpr int kFloorInset = 6;           // keeps the bottom-left pixel background
constexpr int kContactY = kFloorTop + 2; // where the ball's bottom touches the floor
constexpr double kRadius = 18;
constexpr double kDropHeight = 84; // of the ball's bottom above kContactY at the top of the bounce

class Canvas
{
public:
    Canvas() : pixels_(kSize * kSize, kBackground) {}

    void set(int x, int y, Rgb colour)
    {
        if (colour == kBackground) {
            throw std::logic_error("a figure pixel has the transparent colour");
        }
        pixels_.at(y * kSize + x) = colour;
    }
    Rgb at(int x, int y) const { return pixels_.at(y * kSize + x); }

private:
    std::vector<Rgb> pixels_;
};

std::uint8_t channel(double v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

void drawFloor(Canvas &canvas)
{
    for (int y = kFloorTop; y <= kFloorBottom; ++y) {
        for (int x = kFloorInset; x < kSize - kFloorInset; ++x) {
            const bool edge = y == kFloorTop || y == kFloorBottom;
            canvas.set(x, y, edge ? kFloorEdge : kFloor);
        }
    }
}

// A flat ellipse on the floor, wider the closer the ball is.
void drawShadow(Canvas &canvas, double closeness)
{
    const double halfWidth = kRadius * (0.5 + 0.7 * closeness);
    const double halfHeight = 2.0 + 1.5 * closeness;
    for (int y = kFloorTop; y <= kFloorBottom; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x - kCentreX) / halfWidth;
            const double dy = (y - kContactY) / halfHeight;
            if (dx * dx + dy * dy <= 1.0) {
                canvas.set(x, y, kShadow);
            }
        }
    }
}

// A red ball lit from the upper left, drawn as an ellipse standing on `bottomY`
// with a dark outline of about 1.5 pixels.
void drawBall(Canvas &canvas, double bottomY, double halfWidth, double halfHeight)
{
    const double centreY = bottomY - halfHeight;
    const double outline = 1.5;
    const double lx = -0.45, ly = -0.55, lz = 0.70; // towards the light, unit length
    // Highlight from the half vector between the light and the viewer (0, 0, 1).
    const double hn = std::sqrt(lx * lx + ly * ly + (lz + 1) * (lz + 1));
    const double hx = lx / hn, hy = ly / hn, hz = (lz + 1) / hn;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = static_cast<double>(x - kCentreX) / halfWidth;
            const double dy = (y + 0.5 - centreY) / halfHeight;
            const double d2 = dx * dx + dy * dy;
            const double outer = 1.0 + outline / std::min(halfWidth, halfHeight);
            if (d2 > outer * outer) {
                continue;
            }
            if (d2 > 1.0) {
                canvas.set(x, y, kOutline);
                continue;
            }
            const double nz = std::sqrt(1.0 - d2);
            const double diffuse = std::max(0.0, dx * lx + dy * ly + nz * lz);
            const double spec = std::pow(std::max(0.0, dx * hx + dy * hy + nz * hz), 40.0);
            const double light = kAmbientLight + (1 - kAmbientLight) * diffuse;
            canvas.set(x, y,
                       {channel(kBallLit.r * light + 255 * spec),
                        channel(kBallLit.g * light + 255 * spec),
                        channel(kBallLit.b * light + 255 * spec)});
        }
    }
}

// Frame `index` (0 to 7) of one bounce: at the top in frame 0, on the floor in frame 4.
Canvas drawFrame(int index)
{
    const double phase = 2.0 * index / 8.0 - 1.0; // -1 .. 0.75, the floor at 0
    const double height = kDropHeight * phase * phase;
    double halfWidth = kRadius, halfHeight = kRadius;
    if (index == 4) { // squashed against the floor
        halfWidth *= 1.35;
        halfHeight *= 0.70;
    } else if (index == 3 || index == 5) { // stretched by the speed
        halfWidth *= 0.90;
        halfHeight *= 1.12;
    }
    Canvas canvas;
    drawFloor(canvas);
    drawShadow(canvas, 1.0 - height / kDropHeight);
    drawBall(canvas, kContactY - height, halfWidth, halfHeight);
    return canvas;
}

// The canvas's pixels as 0xRRGGBB, top row first.
std::vector<std::uint32_t> rgbPixels(const Canvas &canvas)
{
    std::vector<std::uint32_t> rgb;
    rgb.reserve(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = canvas.at(x, y);
            rgb.push_back(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
        }
    }
    return rgb;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: make_example_frames [DIR]\n");
        return 2;
    }
    const std::string dir = argc == 2 ? argv[1] : ".";
    for (int index = 0; index < 8; ++index) {
        const std::string path = dir + "/" + FrameFileName(index + 1);
        if (!bmpwriter::saveFile(path, bmpwriter::rgb24File(kSize, rgbPixels(drawFrame(index))))) {
            std::fprintf(stderr, "make_example_frames: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
