#include "bmp/huffman.h"

#include "bmp/bit_reader.h"
#include "bmp/huffman_codes.h"

#include <algorithm>

namespace bmp {
namespace {

constexpr unsigned kEndOfLineZeros = 11;

// Eleven or more zero bits, then a one.
bool atEndOfLine(const BitReader &bits)
{
    const std::uint64_t zeros = bits.countZeros();
    return zeros >= kEndOfLineZeros && zeros < bits.remaining();
}

// Skips end-of-line codes, including the zero fill bits T.4 allows before one.
void skipEndOfLines(BitReader &bits)
{
    while (atEndOfLine(bits))
        bits.skip(bits.countZeros() + 1);
}

enum class RunEnd
{
    Complete,
    EndOfLine,
    Stop
};

// Reads make-up codes and the terminating code of one run; `run` is capped at
// `limit`. Every code read consumes at least two bits.
RunEnd readRun(BitReader &bits, const RunCodeTable &codes, std::uint32_t limit, std::uint32_t &run)
{
    run = 0;
    for (;;) {
        const RunCode code = codes[bits.peek(kLongestCode)];
        if (code.length == 0 || code.length > bits.remaining())
            return atEndOfLine(bits) ? RunEnd::EndOfLine : RunEnd::Stop;
        bits.skip(code.length);
        run = std::min<std::uint32_t>(run + code.run, limit);
        if (!isMakeUp(code))
            return RunEnd::Complete;
    }
}

} // namespace

void decodeHuffman1D(std::span<const std::uint8_t> data, const Palette &palette,
                     const Canvas &canvas)
{
    const RunCodeTable *const codes[2] = {&whiteRunCodes(), &blackRunCodes()};
    BitReader bits(data);
    for (std::uint32_t n = 0; n < canvas.height; ++n) {
        skipEndOfLines(bits);
        std::uint32_t *out = canvas.fileRow(n);
        std::uint32_t x = 0;
        unsigned colour = 0; // 0 white, 1 black
        while (x < canvas.width) {
            std::uint32_t run;
            const RunEnd end = readRun(bits, *codes[colour], canvas.width - x, run);
            if (end == RunEnd::Stop)
                return;
            if (end == RunEnd::EndOfLine)
                break;
            std::fill_n(out + x, run, palette[colour]);
            x += run;
            colour ^= 1;
        }
    }
}

} // namespace bmp
