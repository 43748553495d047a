/*
 * Turns recorded damage rectangles into frame times and measures how evenly those frames follow a
 * nominal interval. repaintTimes reduces the rectangles to one time per repaint, and pacing takes
 * that list, fits a regular grid to it and derives drift, skips and jitter from the fit. Times are
 * expected in ascending order throughout; nothing here sorts them.
 */
#include "frame_timing.h"

#include <algorithm>
#include <cmath>

std::vector<Damage> readDamage(std::istream &in)
{
    std::vector<Damage> damage;
    Damage d;
    // Reading ends at the first line that does not parse, so a truncated last line is dropped and
    // whatever follows a malformed one is ignored.
    while (in >> d.timeNs >> d.area.x >> d.area.y >> d.area.width >> d.area.height)
        damage.push_back(d);
    return damage;
}

std::vector<std::int64_t> repaintTimes(const std::vector<Damage> &damage, const Rect &area,
                                       std::int64_t fromNs, std::int64_t toNs)
{
    std::vector<std::int64_t> times;
    for (const Damage &d : damage) {
        if (d.timeNs < fromNs || d.timeNs >= toNs || !d.area.intersects(area))
            continue;
        // The gap is measured from the last time kept, not from the last rectangle seen, so a
        // burst lasting kOneRepaintNs or longer yields more than one time.
        if (times.empty() || d.timeNs - times.back() >= kOneRepaintNs)
            times.push_back(d.timeNs);
    }
    return times;
}

std::int64_t firstFrameTime(const std::vector<Damage> &damage, std::int64_t afterNs)
{
    // The first pass estimates the window's extent from the damage itself: a rectangle that covers
    // the one held replaces it. The second pass can then pass over repaints of that whole extent,
    // which would otherwise be taken for a frame because they touch the image too.
    Rect window;
    for (const Damage &d : damage) {
        if (d.area.covers(window))
            window = d.area;
    }
    for (const Damage &d : damage) {
        if (d.timeNs > afterNs && d.area.intersects(kImageArea) && !d.area.covers(window))
            return d.timeNs;
    }
    return -1;
}

namespace {

// Nearest-rank percentile of a sorted, non-empty list.
double percentile(const std::vector<double> &sorted, double p)
{
    // With 10 values, p = 99 gives rank 10, the largest; with 4 values, p = 50 gives rank 2, the
    // lower of the middle two.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * sorted.size()));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

namespace {

struct GridFit
{
    std::vector<double> offsets; // of each frame from its grid point
    std::vector<std::int64_t> points;
};

GridFit fitGrid(const std::vector<std::int64_t> &frameTimes, double origin, double interval)
{
    GridFit fit;
    for (std::int64_t t : frameTimes) {
        const double sinceOrigin = static_cast<double>(t) - origin;
        // A frame may be up to a quarter interval early or three quarters late and still belong to
        // its point. With an interval of 100, a frame at 180 goes to point 2 with offset -20,
        // while one at 170 goes to point 1 with offset 70.
        const auto point = static_cast<std::int64_t>(std::floor(sinceOrigin / interval + 0.25));
        fit.points.push_back(point);
        fit.offsets.push_back(sinceOrigin - static_cast<double>(point) * interval);
    }
    return fit;
}

// Least-squares slope of frame time over the frames' numbers: a mean period
// without the weight that (last - first) / count gives to the jitter of two frames.
double slope(const std::vector<std::int64_t> &frameTimes, const std::vector<double> &numbers)
{
    const double n = static_cast<double>(frameTimes.size());
    double meanNumber = 0, meanTime = 0;
    for (std::size_t i = 0; i < frameTimes.size(); ++i) {
        meanNumber += numbers[i] / n;
        // Times are taken relative to the first frame to keep the doubles small and precise.
        meanTime += static_cast<double>(frameTimes[i] - frameTimes.front()) / n;
    }
    double covariance = 0, variance = 0;
    for (std::size_t i = 0; i < frameTimes.size(); ++i) {
        const double dn = numbers[i] - meanNumber;
        covariance += dn * (static_cast<double>(frameTimes[i] - frameTimes.front()) - meanTime);
        variance += dn * dn;
    }
    // Variance is 0 when all numbers are equal, and the division is then avoided.
    return variance > 0 ? covariance / variance : 0;
}

// Sorts its own copy, so the caller's offsets stay in frame order; the list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return percentile(values, 50);
}

} // namespace

Pacing pacing(const std::vector<std::int64_t> &frameTimes, std::int64_t intervalNs)
{
    Pacing result;
    result.frames = frameTimes.size();
    // One frame has no period, so only the frame count is filled in.
    if (frameTimes.size() < 2 || intervalNs <= 0)
        return result;
    const double interval = static_cast<double>(intervalNs);
    const auto first = static_cast<double>(frameTimes.front());
    std::vector<double> frameNumbers;
    for (std::size_t i = 0; i < frameTimes.size(); ++i)
        frameNumbers.push_back(static_cast<double>(i));
    // Numbering frames by position makes skipped ticks count as drift, while numbering them by
    // grid point below does not. For frames at 0, 10, 20 and 40 with interval 10, this slope is 13
    // (30 percent drift), but over grid points 0, 1, 2, 4 it is 10 (no drift), with one skipped
    // tick.
    result.meanPeriodNs = slope(frameTimes, frameNumbers);
    result.driftPercent = (result.meanPeriodNs / interval - 1.0) * 100.0;

    // The first fit hangs on the first frame, which may itself be off. For 0, 90, 190, 290 with
    // interval 100 the median offset is -10, so the second grid starts there and only the first
    // frame looks late.
    const double phase = median(fitGrid(frameTimes, first, interval).offsets);
    const GridFit fit = fitGrid(frameTimes, first + phase, interval);
    const std::vector<double> gridPoints(fit.points.begin(), fit.points.end());
    result.gridDriftPercent = (slope(frameTimes, gridPoints) / interval - 1.0) * 100.0;
    for (std::size_t i = 1; i < fit.points.size(); ++i) {
        const std::int64_t step = fit.points[i] - fit.points[i - 1];
        // No advance means the frame shares its predecessor's grid point, as when a late frame is
        // followed closely by the next; an advance of 3 means two ticks went without a frame.
        if (step <= 0)
            ++result.catchUpFrames;
        else
            result.skippedTicks += static_cast<std::size_t>(step - 1);
    }
    // Errors are distances from the typical offset, so a constant delay does not count as jitter.
    const double center = median(fit.offsets);
    std::vector<double> errors;
    for (double offset : fit.offsets)
        errors.push_back(std::abs(offset - center));
    std::sort(errors.begin(), errors.end());
    result.medianErrorNs = percentile(errors, 50);
    result.p99ErrorNs = percentile(errors, 99);
    return result;
}
