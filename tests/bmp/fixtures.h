// The fixture table: BMP files written by the suite's own writer, each with
// the image it must decode to, worked out from the format's rules. The tests
// and the fuzzer's corpus writer share it.
#pragma once

#include "bmp/bmp.h"
#include "bmp_writer.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace bmp {

// Test failures name a reason's kind rather than dumping its bytes.
inline void PrintTo(ReasonKind kind, std::ostream *os)
{
    switch (kind) {
    case ReasonKind::Header:
        *os << "header";
        break;
    case ReasonKind::PixelData:
        *os << "pixel data";
        break;
    case ReasonKind::Truncated:
        *os << "truncated";
        break;
    case ReasonKind::Budget:
        *os << "budget";
        break;
    }
}

} // namespace bmp

namespace bmptest {

enum class EmbeddedKind
{
    None,
    Png,
    Jpeg
};

struct DecodeCase
{
    std::string name{};
    Bytes file{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels{}; // 0xAARRGGBB, top row first
    bool monochrome = false;
    Bytes iccProfile{};
    EmbeddedKind embedded = EmbeddedKind::None;
    Bytes embeddedStream{};
};

// A file that is not a valid bitmap: decoding must fail with a reason.
struct InvalidCase
{
    std::string name;
    Bytes file;
    std::string reason{}; // the exact reason, where the case states one
    bmp::ReasonKind kind = bmp::ReasonKind::Header;
};

// Test failures name the case rather than dumping its bytes.
inline void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}
inline void PrintTo(const InvalidCase &c, std::ostream *os)
{
    *os << c.name;
}

// Names parameterised tests after their cases.
struct CaseName
{
    template <class ParamInfo> std::string operator()(const ParamInfo &info) const
    {
        return info.param.name;
    }
};

inline constexpr std::uint32_t kClear = 0x00000000; // pixels the data never sets

constexpr std::uint32_t opaque(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// Image of palette indexes mapped through `palette`; indexes beyond its end
// are opaque black.
std::vector<std::uint32_t> lookUp(const std::vector<std::uint32_t> &palette,
                                  const std::vector<std::uint64_t> &indexes);

// A 16-colour palette of distinct colours, and a 256-colour one.
const std::vector<std::uint32_t> &palette16();
const std::vector<std::uint32_t> &palette256();

std::vector<DecodeCase> paletteCases();
std::vector<DecodeCase> directColourCases();
std::vector<DecodeCase> rleCases();
std::vector<DecodeCase> os2CompressionCases();
std::vector<DecodeCase> imageSizeCases();
std::vector<DecodeCase> layoutCases();
std::vector<DecodeCase> emptyCases();
std::vector<DecodeCase> allDecodeCases();
// Too long for every prefix to be tried; not part of allDecodeCases().
std::vector<DecodeCase> longPictureCases();
std::vector<InvalidCase> invalidCases();

} // namespace bmptest
