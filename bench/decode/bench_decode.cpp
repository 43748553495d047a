// Decoding speed of bmp::decode and of Qt's BMP reader on the same in-memory
// files of 4096 x 4096 pixels. Before timing, each case checks that both
// readers produce the same pixels.
//
// By default freed images stay in the process, so that each iteration
// measures decoding rather than the kernel handing out and zeroing 64 MiB of
// fresh pages; --cold_pages leaves the allocator as it is (every image then
// lands on new pages, for both readers alike).

#include "allocation_meter.h"
#include "bench_colour.h"
#include "bench_inputs.h"
#include "bmp/bmp.h"
#include "ratio_reporter.h"

#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>

namespace {

constexpr int kSize = 4096;

struct Case
{
    const char *name;
    std::function<bench::Bytes()> write;
};

const Case kCases[] = {
    {"bgr24", [] { return bench::bgr24File(kSize, kSize); }},
    {"rle8", [] { return bench::rle8File(kSize, kSize); }},
    {"bitfields32_bgra8888",
     [] {
         return bench::bitFieldsFile(kSize, kSize, 32,
                                     {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
     }},
    {"bitfields32_rgbx8888",
     [] {
         return bench::bitFieldsFile(kSize, kSize, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0});
     }},
    {"bitfields16_rgb565",
     [] {
         return bench::bitFieldsFile(kSize, kSize, 16, {0xF800, 0x07E0, 0x001F, 0});
     }},
    {"bitfields32_rgb101010",
     [] {
         return bench::bitFieldsFile(kSize, kSize, 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0});
     }},
};

QImage readWithQt(const bench::Bytes &file)
{
    return QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP");
}

// An empty string when both readers agree on every pixel.
std::string compareWithQt(const bench::Bytes &file)
{
    const bmp::Result ours = bmp::decode(file);
    if (!ours.ok)
        return "bmp::decode failed: " + ours.error;
    const QImage theirs = readWithQt(file).convertToFormat(QImage::Format_ARGB32);
    if (theirs.isNull())
        return "Qt could not read the file";
    if (theirs.width() != static_cast<int>(ours.image.width) ||
        theirs.height() != static_cast<int>(ours.image.height))
        return "sizes differ";
    for (int y = 0; y < theirs.height(); ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(theirs.constScanLine(y));
        const std::uint32_t *mine = ours.image.pixels.get() + std::size_t(y) * theirs.width();
        for (int x = 0; x < theirs.width(); ++x) {
            if (row[x] != mine[x]) {
                char where[96];
                std::snprintf(where, sizeof where, "at (%d, %d): bmp %08X, Qt %08X", x, y, mine[x],
                              row[x]);
                return where;
            }
        }
    }
    return {};
}

// Heap a decode takes at its peak beyond the bytes of its output image.
void reportPeakMemory(const char *name, const bench::Bytes &file)
{
    const std::size_t before = bench::bytesInUse();
    bench::resetPeak();
    const bmp::Result result = bmp::decode(file);
    const std::size_t output = std::size_t{result.image.width} * result.image.height * 4;
    const std::size_t peak = bench::peakBytesInUse() - before;
    std::printf("%-24s peak heap while decoding: output + %zu bytes (output %zu MiB)\n", name,
                peak > output ? peak - output : 0, output >> 20);
}

void decodeWithBmp(benchmark::State &state, const bench::Bytes &file)
{
    for (auto _ : state) {
        bmp::Result result = bmp::decode(file);
        benchmark::DoNotOptimize(result.image.pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void decodeWithQt(benchmark::State &state, const bench::Bytes &file)
{
    for (auto _ : state) {
        QImage image = readWithQt(file);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

bool takeFlag(int &argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (!takeFlag(argc, argv, "--cold_pages")) {
        mallopt(M_MMAP_MAX, 0); // large blocks from the heap, which keeps them
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    static std::vector<bench::Bytes> files;
    files.reserve(std::size(kCases));
    for (const Case &c : kCases) {
        const bench::Bytes &file = files.emplace_back(c.write());
        const std::string mismatch = compareWithQt(file);
        if (!mismatch.empty())
            std::fprintf(stderr, "%s: readers disagree: %s\n", c.name, mismatch.c_str());
        reportPeakMemory(c.name, file);
        benchmark::RegisterBenchmark((std::string(c.name) + "/bmp").c_str(), decodeWithBmp, file)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(c.name) + "/qt").c_str(), decodeWithQt, file)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    bench::registerColourBenchmarks(kSize);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
