// Console output of Google Benchmark, followed by a table of each case's
// speed in every reader beside the floor's, and one of the cost of each
// conversion to sRGB beside QColorSpace's.
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace bench {

// The counters of "<case>/paired" and "<case>/paired_base": bmp::decode's
// time over the floor's, or over the older decoder's, the two timed in turns
// within one repetition.
inline constexpr const char *kBmpPerFloor = "bmp_per_floor";
inline constexpr const char *kBmpPerBase = "bmp_per_base";

// Benchmarks are named "<case>/<reader>" (bmp, floor, base, qt, stb,
// gdkpixbuf), "<case>/paired" and "<case>/paired_base", or "<case>/lcms" and
// "<case>/qcolorspace"; the tables pair them. The table's "bmp / floor" is the
// paired run's counter where there is one (its median over repetitions),
// otherwise the ratio of the two rates; "t / base" is paired_base's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    // items per second, by case and then by reader
    std::map<std::string, std::map<std::string, double>> rates_;
    // bmp::decode's time over the floor's, and over the older decoder's,
    // timed in turns, by case
    std::map<std::string, double> timeRatios_, baseRatios_;
};

} // namespace bench
