// Bit streams of the one-dimensional modified Huffman coding (ITU-T T.4) that
// OS/2 2.x bitmaps use for compression 3: each row is a sequence of
// alternating white and black runs, starting with white.
#pragma once

#include "bmp_writer.h"

#include <vector>

namespace bmptest {

class HuffmanWriter
{
public:
    // One run of `length` pixels, any length: make-up codes as needed, then
    // the terminating code.
    HuffmanWriter &white(int length);
    HuffmanWriter &black(int length);
    // Runs alternating white, black, white, ... starting with white.
    HuffmanWriter &row(const std::vector<int> &runs);
    // The end-of-line code word 000000000001.
    HuffmanWriter &endOfLine();
    // Zero fill bits, then the end-of-line code ending on a byte boundary.
    HuffmanWriter &alignedEndOfLine();
    HuffmanWriter &bits(const char *code);

    // The stream, the last byte padded with zero bits.
    Bytes bytes() const;

private:
    HuffmanWriter &run(bool black, int length);
    std::vector<bool> bits_;
};

} // namespace bmptest
