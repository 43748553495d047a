/*
 * Polls a capture function until the picture has changed often enough, has stayed still long
 * enough or has shown enough frames, and checks the order of the frames collected. The waits share
 * the patience of waitFor, so they end even when the program hangs.
 */
#include "frame_watch.h"

#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>

namespace e2e {

bool waitForChanges(const Capture &capture, int count)
{
    Image last = capture();
    int changes = 0;
    return waitFor([&] {
        Image now = capture();
        if (now != last) {
            // Counts differences between successive polls; a change undone between two polls goes
            // unnoticed.
            ++changes;
            last = std::move(now);
        }
        return changes >= count;
    });
}

bool waitUntilStill(const Capture &capture, milliseconds quiet)
{
    Image last = capture();
    auto stillSince = Clock::now();
    return waitFor([&] {
        Image now = capture();
        if (now != last) {
            last = std::move(now);
            // Each change restarts the quiet period.
            stillSince = Clock::now();
        }
        return Clock::now() - stillSince >= quiet;
    });
}

std::vector<int> watchFrames(const Capture &imageArea, int count)
{
    std::vector<int> seen;
    waitFor([&] {
        const int frame = frameShown(imageArea(), kButtonFace);
        // Negative means no known frame; repeats of the last one are dropped.
        if (frame >= 0 && (seen.empty() || seen.back() != frame))
            seen.push_back(frame);
        // Nine changes need ten entries. On a timeout the list is shorter.
        return static_cast<int>(seen.size()) > count;
    });
    return seen;
}

bool followsCycle(const std::vector<int> &seen, const std::vector<int> &cycle)
{
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const auto at = std::find(cycle.begin(), cycle.end(), seen[i - 1]);
        // The modulo wraps the end to the start: in {1, 2, 4}, 4 is followed by index 3 % 3 = 0,
        // which is 1.
        if (at == cycle.end() || seen[i] != cycle[(at - cycle.begin() + 1) % cycle.size()])
            return false;
    }
    // Covers a lone frame, and makes an empty list fail through -1.
    return std::find(cycle.begin(), cycle.end(), seen.empty() ? -1 : seen[0]) != cycle.end();
}

std::string toString(const std::vector<int> &frames)
{
    std::string text;
    for (int frame : frames)
        text += (text.empty() ? "" : " ") + std::to_string(frame);
    return text;
}

} // namespace e2e
