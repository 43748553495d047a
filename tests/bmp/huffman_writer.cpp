/*
 * Collects a stream as single bits, then packs them into bytes. Runs are turned into code words,
 * strings of 0 and 1 that bits() appends; each writing call returns the writer, so calls chain in
 * stream order.
 */
#include "huffman_writer.h"

namespace bmptest {

namespace {
#include "t4_codes.inc"
} // namespace

HuffmanWriter &HuffmanWriter::white(int length)
{
    return run(false, length);
}

HuffmanWriter &HuffmanWriter::black(int length)
{
    return run(true, length);
}

HuffmanWriter &HuffmanWriter::run(bool black, int length)
{
    // Leaves less than 1792 for the colour's own tables: 5000 takes 2560, then 2432 (entry 10),
    // and leaves 8.
    while (length >= 1792) {
        const int step = length >= 2560 ? 2560 : length / 64 * 64;
        bits(kSharedMakeup[(step - 1792) / 64]);
        length -= step;
    }
    // The tables are chosen before they are indexed: GCC 12's UBSan
    // mis-compiles indexing the conditional expression itself.
    const char *const *makeup = black ? kBlackMakeup : kWhiteMakeup;
    const char *const *terminating = black ? kBlackTerminating : kWhiteTerminating;
    if (length >= 64) {
        bits(makeup[length / 64 - 1]);
        length %= 64;
    }
    // Written even when nothing remains, so a run of 64 is a make-up code and terminating code 0.
    // A negative length would index before the table.
    return bits(terminating[length]);
}

HuffmanWriter &HuffmanWriter::row(const std::vector<int> &runs)
{
    for (std::size_t i = 0; i < runs.size(); ++i)
        run(i % 2 == 1, runs[i]);
    return *this;
}

HuffmanWriter &HuffmanWriter::endOfLine()
{
    return bits("000000000001");
}

HuffmanWriter &HuffmanWriter::alignedEndOfLine()
{
    // The code word has 12 bits: after 3 bits, one fill bit makes it end at bit 16.
    while ((bits_.size() + 12) % 8 != 0)
        bits_.push_back(false);
    return endOfLine();
}

HuffmanWriter &HuffmanWriter::bits(const char *code)
{
    for (const char *c = code; *c; ++c)
        bits_.push_back(*c == '1');
    return *this;
}

Bytes HuffmanWriter::bytes() const
{
    Bytes out((bits_.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits_.size(); ++i)
        if (bits_[i])
            out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return out;
}

} // namespace bmptest
