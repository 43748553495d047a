// The modified Huffman run-length codes of ITU-T T.4 (one-dimensional coding),
// as a lookup on the next 13 bits of the stream.
#pragma once

#include <array>
#include <cstdint>

namespace bmp {

inline constexpr unsigned kLongestCode = 13;

struct RunCode
{
    std::uint16_t run = 0;   // pixels; 64 and more for make-up codes
    std::uint8_t length = 0; // bits; 0 where no code of this colour begins
};

using RunCodeTable = std::array<RunCode, 1u << kLongestCode>;

// Indexed by the next 13 bits, most significant first.
const RunCodeTable &whiteRunCodes();
const RunCodeTable &blackRunCodes();

// Terminating codes give runs below 64 and end a run; make-up codes add to it.
inline bool isMakeUp(const RunCode &code)
{
    return code.run >= 64;
}

} // namespace bmp
