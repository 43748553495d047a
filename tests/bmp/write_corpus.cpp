// Writes every fixture of the test suite, valid and invalid, and small files
// with colour profiles or calibrated RGB headers, as files into the given
// directory: the fuzzer's seed corpus.
#include "colour_frames.h"
#include "fixtures.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    int written = 0;
    for (const bmptest::DecodeCase &c : bmptest::allDecodeCases())
        written += bmptest::saveFile(dir / (c.name + ".bmp"), c.file);
    for (const bmptest::InvalidCase &c : bmptest::invalidCases())
        written += bmptest::saveFile(dir / ("invalid_" + c.name + ".bmp"), c.file);
    for (const colourtest::NamedFile &f : colourtest::colourSeeds())
        written += bmptest::saveFile(dir / (f.name + ".bmp"), f.bytes);
    std::printf("%d files written to %s\n", written, dir.c_str());
    return 0;
}
