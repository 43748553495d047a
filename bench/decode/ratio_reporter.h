// Console output of Google Benchmark, followed by a table of each case's
// speed in every reader beside the floor's, and one of the cost of each
// conversion to sRGB beside QColorSpace's.
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace bench {

// Benchmarks are named "<case>/<reader>" (bmp, floor, qt, stb, gdkpixbuf), or
// "<case>/lcms" and "<case>/qcolorspace"; the tables pair them.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    // items per second, by case and then by reader
    std::map<std::string, std::map<std::string, double>> rates_;
};

} // namespace bench
