// Figures over a damage_recorder file, one line of plain numbers per call,
// for run-playback-bench to collect. Times are CLOCK_MONOTONIC nanoseconds.
//
//   frame_stats pacing FILE INTERVAL_MS FROM TO
//       -> FRAMES MEAN_PERIOD_US DRIFT_PERCENT MEDIAN_ERROR_US P99_ERROR_US SKIPPED CATCH_UP
//          GRID_DRIFT_PERCENT
//          for the repaints of the image within [FROM, TO)
//   frame_stats first FILE AFTER   -> time of the first frame after AFTER, or -1
//   frame_stats count FILE FROM TO -> repaints anywhere in the window within [FROM, TO)
//   frame_stats periods FILE FROM TO
//       -> one line per frame after the first within [FROM, TO): its time since
//          the one before, in microseconds
#include "frame_timing.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace {

std::int64_t number(const char *text)
{
    return std::strtoll(text, nullptr, 10);
}

int usage()
{
    std::fprintf(stderr, "usage: frame_stats pacing FILE INTERVAL_MS FROM TO\n"
                         "       frame_stats first FILE AFTER\n"
                         "       frame_stats count FILE FROM TO\n"
                         "       frame_stats periods FILE FROM TO\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    const std::string command = argv[1];
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "frame_stats: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::vector<Damage> damage = readDamage(in);

    if (command == "pacing" && argc == 6) {
        const Pacing p = pacing(repaintTimes(damage, kImageArea, number(argv[4]), number(argv[5])),
                                number(argv[3]) * 1'000'000);
        std::printf("%zu %.3f %.4f %.3f %.3f %zu %zu %.4f\n", p.frames, p.meanPeriodNs / 1e3,
                    p.driftPercent, p.medianErrorNs / 1e3, p.p99ErrorNs / 1e3, p.skippedTicks,
                    p.catchUpFrames, p.gridDriftPercent);
    } else if (command == "first" && argc == 4) {
        std::printf("%lld\n", static_cast<long long>(firstFrameTime(damage, number(argv[3]))));
    } else if (command == "count" && argc == 5) {
        const Rect everywhere{0, 0, std::numeric_limits<int>::max() / 2,
                              std::numeric_limits<int>::max() / 2};
        std::printf("%zu\n",
                    repaintTimes(damage, everywhere, number(argv[3]), number(argv[4])).size());
    } else if (command == "periods" && argc == 5) {
        const std::vector<std::int64_t> frames =
            repaintTimes(damage, kImageArea, number(argv[3]), number(argv[4]));
        for (std::size_t i = 1; i < frames.size(); ++i)
            std::printf("%.3f\n", (frames[i] - frames[i - 1]) / 1e3);
    } else {
        return usage();
    }
    return 0;
}
