// Watching the image area of a running program through repeated captures,
// whatever kind of server they come from.
#pragma once

#include "image.h"
#include "wait_for.h"

#include <functional>
#include <string>
#include <vector>

namespace e2e {

using Capture = std::function<Image()>;

// Whether `capture` changes `count` times within the usual patience.
bool waitForChanges(const Capture &capture, int count);
// Whether `capture` stays the same for `quiet` within the usual patience.
bool waitUntilStill(const Capture &capture, milliseconds quiet);
// The frames an image area capture shows one after another until `count`
// changes were seen (see frameShown).
std::vector<int> watchFrames(const Capture &imageArea, int count);

// Whether each frame in `seen` is followed by the one after it in `cycle`.
bool followsCycle(const std::vector<int> &seen, const std::vector<int> &cycle);
std::string toString(const std::vector<int> &frames);

} // namespace e2e
