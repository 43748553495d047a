// The BMP readers the benchmark sets side by side, each reading either bytes
// already in memory or a file by its path (opening and reading it included),
// and the floor: the least any reader must do to give the same output.
#pragma once

#include "bench_inputs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One decoded picture, as 0xAARRGGBB, for the check that readers agree.
struct Decoded
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

struct Reader
{
    const char *name;
    // Decodes and drops the result; false when the reader refuses the file.
    std::function<bool(const Bytes &)> fromMemory;
    std::function<bool(const std::string &path)> fromFile;
    // Decodes into a comparable form; empty when the reader refuses the file.
    std::function<Decoded(const Bytes &)> decoded;
};

// The floor allocates the output as bmp::decode does and fills it row by row,
// in the rows' order in the file and each where the picture has it, with the
// file's pixel bytes, copied as they are, and zeros after them: every input
// byte read once, every output byte written once, as no reader can do less.
// The floor has no `decoded`. Where the benchmark was built with an older
// decoder (ANIM_DECODE_BASELINE), it reads as "base".
const std::vector<Reader> &readers();

// The whole file at `path`, read as the program reads a frame.
Bytes readFile(const std::string &path);

} // namespace bench
