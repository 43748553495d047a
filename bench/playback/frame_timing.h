// Statistics over the repaints that damage_recorder wrote down: which of them
// show a new frame, and how well those frames keep to the timer's grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool intersects(const Rect &o) const
    {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    bool covers(const Rect &o) const
    {
        return x <= o.x && y <= o.y && x + width >= o.x + o.width && y + height >= o.y + o.height;
    }
};

struct Damage
{
    std::int64_t timeNs = 0;
    Rect area;
};

// The place of the animation's image in the window's client area.
inline constexpr Rect kImageArea{8, 8, 145, 145};

// Reads "T X Y WIDTH HEIGHT" lines.
std::vector<Damage> readDamage(std::istream &in);

// Rectangles that arrive within this time of the first one are one repaint:
// a paint flushed as several drawing requests.
inline constexpr std::int64_t kOneRepaintNs = 200'000;

// Start times of the repaints within [fromNs, toNs) that touch `area`.
std::vector<std::int64_t> repaintTimes(const std::vector<Damage> &damage, const Rect &area,
                                       std::int64_t fromNs, std::int64_t toNs);

// The first repaint after `afterNs` that touches the image but does not cover
// the whole window: the first frame, as opposed to the window's first paint.
// -1 when there is none.
std::int64_t firstFrameTime(const std::vector<Damage> &damage, std::int64_t afterNs);

struct Pacing
{
    std::size_t frames = 0;
    double meanPeriodNs = 0; // least-squares slope of frame time over frame number
    double driftPercent = 0; // mean period against the interval
    // The same slope over grid points instead of frame numbers: how the ticks'
    // phase slips, leaving out ticks that brought no frame.
    double gridDriftPercent = 0;
    // |frame time - due time|, due times lying on a grid of the nominal interval.
    double medianErrorNs = 0;
    double p99ErrorNs = 0;
    std::size_t skippedTicks = 0;  // grid points with no frame
    std::size_t catchUpFrames = 0; // frames beyond the first on a grid point
};

// The grid of due times has the nominal interval. Each frame belongs to the grid
// point in [frame - 3/4 interval, frame + 1/4 interval]: a timer fires late rather
// than early, so a late frame keeps its own point and a skipped tick shifts nothing
// after it. The grid's phase is the median offset of the frames from it, found in
// a first pass against a grid through the first frame. A timer that drifts shows
// as offsets growing until they wrap; read the errors together with the drift.
Pacing pacing(const std::vector<std::int64_t> &frameTimes, std::int64_t intervalNs);
