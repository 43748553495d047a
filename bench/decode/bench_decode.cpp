// Decoding speed of bmp::decode beside the floor (the output allocated the
// same way and only filled with the input's bytes) and beside the other BMP
// readers on the machine (Qt's, stb_image, GdkPixbuf), on the same files:
// pictures of 4096 x 4096 pixels in memory, and of 145 x 145, the size of the
// program's frames, read from a file by its path, its opening and reading
// included. Before timing, each case checks that the readers give the same
// pixels as bmp::decode. Each case's "paired" entry times bmp::decode and the
// floor in turns, for the ratio of their times; built with an older decoder
// (ANIM_DECODE_BASELINE), "paired_base" does the same with that one.
//
// By default freed images stay in the process, so that each iteration
// measures decoding rather than the kernel handing out and zeroing 64 MiB of
// fresh pages; --cold_pages leaves the allocator as it is (every image then
// lands on new pages, for all readers alike). --formats=bgr24,rle8 prepares
// and times those pixel formats only, and no colour conversion. Huge pages
// for every reader: run it with GLIBC_TUNABLES=glibc.malloc.hugetlb=1
// (run-decode-bench does).

#include "allocation_meter.h"
#include "bench_colour.h"
#include "bench_inputs.h"
#include "bmp/bmp.h"
#include "ratio_reporter.h"
#include "readers.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLargeSize = 4096;
constexpr int kFrameSize = 145;

struct Variant
{
    const char *name;
    bench::Bytes (*write)(int width, int height);
};

const Variant kVariants[] = {
    {"bgr24", bench::bgr24File},
    {"palette8", bench::palette8File},
    {"rle8", bench::rle8File},
    {"rle4", bench::rle4File},
    {"bitfields32_bgra8888",
     [](int w, int h) {
         return bench::bitFieldsFile(w, h, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
     }},
    {"bitfields32_rgbx8888",
     [](int w, int h) {
         return bench::bitFieldsFile(w, h, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0});
     }},
    {"bitfields16_rgb565",
     [](int w, int h) {
         return bench::bitFieldsFile(w, h, 16, {0xF800, 0x07E0, 0x001F, 0});
     }},
    {"bitfields32_rgb101010",
     [](int w, int h) {
         return bench::bitFieldsFile(w, h, 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0});
     }},
};

// An empty string when the reader gives the same pixels as bmp::decode.
std::string compare(const bench::Decoded &ours, const bench::Decoded &theirs)
{
    if (theirs.width != ours.width || theirs.height != ours.height)
        return "sizes differ";
    const auto [mine, other] =
        std::mismatch(ours.pixels.begin(), ours.pixels.end(), theirs.pixels.begin());
    if (mine == ours.pixels.end())
        return {};
    const auto at = static_cast<int>(mine - ours.pixels.begin());
    char where[96];
    std::snprintf(where, sizeof where, "at (%d, %d): bmp %08X, theirs %08X", at % ours.width,
                  at / ours.width, *mine, *other);
    return where;
}

// Heap a decode takes at its peak beyond the bytes of its output image.
void reportPeakMemory(const std::string &name, const bench::Bytes &file)
{
    const std::size_t before = bench::bytesInUse();
    bench::resetPeak();
    const bmp::Result result = bmp::decode(file);
    const std::size_t output = std::size_t{result.image.width} * result.image.height * 4;
    const std::size_t peak = bench::peakBytesInUse() - before;
    std::printf("%-30s peak heap while decoding: output + %zu bytes (output %zu MiB)\n",
                name.c_str(), peak > output ? peak - output : 0, output >> 20);
}

void fromMemory(benchmark::State &state, const bench::Reader *reader, const bench::Bytes *file,
                int size)
{
    for (auto _ : state) {
        if (!reader->fromMemory(*file)) {
            state.SkipWithError("the reader refused the file");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}

void fromFile(benchmark::State &state, const bench::Reader *reader, const std::string *path,
              int size)
{
    for (auto _ : state) {
        if (!reader->fromFile(*path)) {
            state.SkipWithError("the reader refused the file");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}

// The reader of that name, or none.
const bench::Reader *readerNamed(const char *name)
{
    for (const bench::Reader &reader : bench::readers()) {
        if (std::strcmp(reader.name, name) == 0)
            return &reader;
    }
    return nullptr;
}

bool decodeOnce(const bench::Reader &reader, const bench::Bytes &file)
{
    return reader.fromMemory(file);
}

bool decodeOnce(const bench::Reader &reader, const std::string &path)
{
    return reader.fromFile(path);
}

// bmp::decode and another reader (the floor, or the older decoder) in turns,
// `turn` decodes of one and then of the other, starting with each in every
// other iteration, so that a change in the machine's load falls on both
// alike: the counter (bmp_per_floor, bmp_per_base) is bmp::decode's time over
// the other's in this repetition, and its median over the repetitions is the
// table's "bmp / floor" or "t / base".
template <class Input>
void paired(benchmark::State &state, const bench::Reader *ours, const bench::Reader *other,
            const Input *input, int turn, const char *counter)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration spent[2] = {};
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool timingOurs = (k == 0) == oursFirst;
            const bench::Reader &reader = timingOurs ? *ours : *other;
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < turn; ++i) {
                if (!decodeOnce(reader, *input)) {
                    state.SkipWithError("the reader refused the file");
                    return;
                }
            }
            spent[timingOurs ? 0 : 1] += Clock::now() - start;
        }
        oursFirst = !oursFirst;
    }
    state.counters[counter] =
        std::chrono::duration<double>(spent[0]) / std::chrono::duration<double>(spent[1]);
}

// Registers every reader that reads the file. One whose pixels differ from
// bmp::decode's (readers round scaled channels their own ways) is timed all
// the same, and the first difference is shown.
template <class Timed, class Input>
void registerReaders(const std::string &caseName, const bench::Bytes &file, Timed timed,
                     const Input *input, int size)
{
    const bench::Decoded ours = bench::readers().front().decoded(file);
    for (const bench::Reader &reader : bench::readers()) {
        if (reader.decoded) {
            const bench::Decoded theirs = reader.decoded(file);
            if (theirs.pixels.empty()) {
                std::printf("%-30s %s: refuses the file\n", caseName.c_str(), reader.name);
                continue;
            }
            const std::string mismatch = compare(ours, theirs);
            if (!mismatch.empty())
                std::printf("%-30s %s: pixels differ %s\n", caseName.c_str(), reader.name,
                            mismatch.c_str());
        }
        benchmark::RegisterBenchmark((caseName + "/" + reader.name).c_str(), timed, &reader, input,
                                     size)
            ->Unit(size == kLargeSize ? benchmark::kMillisecond : benchmark::kMicrosecond)
            ->UseRealTime();
    }
    // A turn of a frame-sized file takes some 50 us, one of a large picture some ms.
    const int turn = size == kLargeSize ? 1 : 8;
    const auto pair = [&](const char *suffix, const char *other, const char *counter) {
        benchmark::RegisterBenchmark((caseName + suffix).c_str(), paired<Input>, readerNamed("bmp"),
                                     readerNamed(other), input, turn, counter)
            ->Unit(size == kLargeSize ? benchmark::kMillisecond : benchmark::kMicrosecond)
            ->UseRealTime();
    };
    pair("/paired", "floor", bench::kBmpPerFloor);
    if (readerNamed("base"))
        pair("/paired_base", "base", bench::kBmpPerBase);
}

// Removes argv[i] from the arguments.
void dropArgument(int &argc, char **argv, int i)
{
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
}

bool takeFlag(int &argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            dropArgument(argc, argv, i);
            return true;
        }
    }
    return false;
}

// The value of --flag=VALUE, or `otherwise` when it is not given.
std::string takeValue(int &argc, char **argv, const std::string &flag, std::string otherwise)
{
    const std::string prefix = flag + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            std::string value = argv[i] + prefix.size();
            dropArgument(argc, argv, i);
            return value;
        }
    }
    return otherwise;
}

// Whether `name` is in the comma-separated `list`; an empty list holds every name.
bool listed(const std::string &list, const std::string &name)
{
    return list.empty() || ("," + list + ",").find("," + name + ",") != std::string::npos;
}

// What the run had of huge pages: the tunable asked for, and what it got.
void reportPages()
{
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line, huge = "unknown";
    while (std::getline(rollup, line)) {
        if (line.rfind("AnonHugePages:", 0) == 0)
            huge = line.substr(line.find_first_not_of(' ', 14));
    }
    std::printf("\npages: GLIBC_TUNABLES=%s, anonymous huge pages at the end: %s\n",
                tunables ? tunables : "(unset)", huge.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (!takeFlag(argc, argv, "--cold_pages")) {
        mallopt(M_MMAP_MAX, 0); // large blocks from the heap, which keeps them
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    // Only these pixel formats (comma-separated), so that a run of a few
    // does not wait for the writing and checking of all.
    const std::string only = takeValue(argc, argv, "--formats", "");
    benchmark::Initialize(&argc, argv);

    char pattern[] = "/tmp/bench_decode.XXXXXX";
    const char *dir = mkdtemp(pattern);
    if (!dir) {
        std::perror("bench_decode: a directory for the frame-sized files");
        return 1;
    }
    static std::vector<bench::Bytes> files;
    static std::vector<std::string> paths;
    files.reserve(std::size(kVariants));
    paths.reserve(std::size(kVariants));
    for (const Variant &v : kVariants) {
        if (!listed(only, v.name))
            continue;
        const std::string large = std::string(v.name) + "_" + std::to_string(kLargeSize);
        const bench::Bytes &file = files.emplace_back(v.write(kLargeSize, kLargeSize));
        reportPeakMemory(large, file);
        registerReaders(large, file, fromMemory, &file, kLargeSize);

        const bench::Bytes frame = v.write(kFrameSize, kFrameSize);
        const std::string &path = paths.emplace_back(std::string(dir) + "/" + v.name + ".bmp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(frame.data()),
                   static_cast<std::streamsize>(frame.size()));
        registerReaders(std::string(v.name) + "_" + std::to_string(kFrameSize) + "_file", frame,
                        fromFile, &path, kFrameSize);
    }
    if (only.empty())
        bench::registerColourBenchmarks(kLargeSize);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reportPages();
    std::filesystem::remove_all(dir);
    return 0;
}
