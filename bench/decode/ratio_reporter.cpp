/*
 * Keeps the console output of the base class and, on the side, sorts the results into maps keyed
 * by case, from which two summary tables are printed at the end. ReportRuns takes in results batch
 * by batch as benchmarks finish; Finalize runs after the last of them and only reads the maps.
 */
#include "ratio_reporter.h"

#include <cstdio>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // With repetitions, the median stands for the case; otherwise the single run.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Failed runs and aggregates other than the median are dropped. Where single repetitions
        // are reported too, the library hands over the aggregates after them, so the median
        // overwrites their values.
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
            continue;
        const std::string &name = run.run_name.function_name;
        // The last slash divides, so a case name may hold slashes itself: "a/b/qt" is reader "qt"
        // of case "a/b".
        const auto slash = name.rfind('/');
        if (slash == std::string::npos)
            continue;
        const auto ratio = run.counters.find(kBmpPerFloor);
        if (ratio != run.counters.end())
            timeRatios_[name.substr(0, slash)] = ratio->second.value;
        const auto base = run.counters.find(kBmpPerBase);
        if (base != run.counters.end())
            baseRatios_[name.substr(0, slash)] = base->second.value;
        const auto rate = run.counters.find("items_per_second");
        if (rate != run.counters.end())
            rates_[name.substr(0, slash)][name.substr(slash + 1)] = rate->second.value;
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Mpixel/s of every reader, and how many times the floor's time bmp::decode
    // takes: timed in turns where the paired case ran.
    constexpr const char *kReaders[] = {"bmp", "floor", "base", "qt", "stb", "gdkpixbuf"};
    std::printf("\n%-32s", "decode (Mpixel/s)");
    for (const char *reader : kReaders)
        std::printf(" %10s", reader);
    std::printf(" %11s %11s\n", "bmp / floor", "t / base");
    for (const auto &[name, readers] : rates_) {
        // Passes over cases without a bmp rate, such as the conversions, and keeps the division
        // below from meeting zero.
        const auto ours = readers.find("bmp");
        if (ours == readers.end() || ours->second <= 0)
            continue;
        std::printf("%-32s", name.c_str());
        for (const char *reader : kReaders) {
            const auto rate = readers.find(reader);
            if (rate == readers.end())
                std::printf(" %10s", "-");
            else
                std::printf(" %10.0f", rate->second / 1e6);
        }
        // Without a paired run, the time ratio is the inverse of the rate ratio: floor at 500 and
        // bmp at 250 Mpixel/s give 2.00x.
        const auto paired = timeRatios_.find(name);
        const auto floor = readers.find("floor");
        if (paired != timeRatios_.end())
            std::printf(" %10.2fx", paired->second);
        else if (floor != readers.end())
            std::printf(" %10.2fx", floor->second / ours->second);
        else
            std::printf(" %11s", "-");
        const auto base = baseRatios_.find(name);
        if (base != baseRatios_.end())
            std::printf(" %10.2fx", base->second);
        std::printf("\n");
    }
    // Costs per megapixel, and how many times QColorSpace's the colour library's is.
    std::printf("\n%-28s %14s %14s %10s\n", "conversion to sRGB", "lcms ms/Mpx", "Qt ms/Mpx",
                "lcms / Qt");
    for (const auto &[name, converters] : rates_) {
        const auto lcms = converters.find("lcms");
        const auto qt = converters.find("qcolorspace");
        if (lcms == converters.end() || qt == converters.end() || lcms->second <= 0 ||
            qt->second <= 0)
            continue;
        // At 200 million pixels a second, a megapixel costs 1e9 / 2e8 = 5 ms. The ratio divides
        // Qt's rate by that of lcms because cost is the inverse of rate.
        std::printf("%-28s %14.2f %14.2f %9.1fx\n", name.c_str(), 1e9 / lcms->second,
                    1e9 / qt->second, qt->second / lcms->second);
    }
}

} // namespace bench
