// The fast paths of the row converters against plain per-pixel references:
// each 24-bit and byte-channel 32-bit conversion the processor can run (all,
// on x86), every 16-bit value in the layouts that have a path of their own
// and in others, and each at every length around its blocks, 32-bit pixels
// of scaled channels narrow and wide, 8-bit palette rows of small and large pictures, the bulk
// palette and run writes at every length around their block sizes, and the
// run-length decoders writing every pixel of a canvas that starts as garbage.
#include "bmp/argb.h"
#include "bmp/byte_reader.h"
#include "bmp/colour_spans.h"
#include "bmp/direct_rows.h"
#include "bmp/indexed_rows.h"
#include "bmp/rle.h"
#include "bmp/shuffle_rows.h"
#include "bmp_writer/rle_writer.h"
#include "distinct_palette.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

constexpr std::uint32_t kGuard = 0xDEADBEEF;

std::vector<std::uint8_t> noiseBytes(std::size_t count, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t &b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

struct RowPath
{
    const char *name;
    bmp::RowFunction row;
};

// The shuffle where this processor runs it; the plain loop everywhere.
std::vector<RowPath> bgr24Paths()
{
    std::vector<RowPath> paths{{"plain", bmp::bgr24Plain}};
#if defined(BMP_HAS_SHUFFLE)
    if (bmp::shuffleSupported()) {
        paths.push_back({"shuffle", bmp::bgr24Shuffle});
        paths.push_back({"streaming shuffle", bmp::bgr24ShuffleStreaming});
    }
#endif
#if defined(BMP_HAS_WIDE_SHUFFLE)
    if (bmp::wideShuffleSupported())
        paths.push_back({"wide shuffle", bmp::bgr24ShuffleWide});
#endif
    return paths;
}

TEST(RowPaths, EveryLengthAndAlignmentMatchesPixelByPixel)
{
    const bmp::RowContext context;
    for (const RowPath &path : bgr24Paths()) {
        for (std::uint32_t count = 0; count <= 70; ++count) {
            // Source and output at each alignment.
            for (std::size_t offset = 0; offset < 4; ++offset) {
                // Exactly the row's bytes after the offset: a read past them
                // is an error under the address sanitizer.
                const std::vector<std::uint8_t> src = noiseBytes(offset + 3 * count, count);
                std::vector<std::uint32_t> dst(offset + count + 1, kGuard);
                std::uint32_t *const out = dst.data() + offset;
                path.row(src.data() + offset, out, count, context);
                for (std::uint32_t x = 0; x < count; ++x)
                    ASSERT_EQ(out[x], bmp::opaqueFromBgr(src.data() + offset + 3 * x))
                        << path.name << ", " << count << " pixels from byte " << offset
                        << ": pixel " << x;
                ASSERT_EQ(out[count], kGuard) << path.name << " wrote past " << count << " pixels";
                for (std::size_t before = 0; before < offset; ++before)
                    ASSERT_EQ(dst[before], kGuard) << path.name << " wrote before its start";
            }
        }
    }
}

// A channel as the format defines it, scaled to 8 bits by the exact rounded quotient.
std::uint32_t reference(std::uint32_t v, const bmp::Channel &c, std::uint32_t absent)
{
    return c.bits == 0 ? absent : bmp::scaleToByte((v & c.mask) >> c.shift, c.bits);
}

// The pixel a bit-field value stands for, channel by channel.
std::uint32_t referencePixel(std::uint32_t v, const bmp::BitFields &f)
{
    return reference(v, f.alpha, 255) << 24 | reference(v, f.red, 0) << 16 |
           reference(v, f.green, 0) << 8 | reference(v, f.blue, 0);
}

struct Layout
{
    const char *name;
    bmp::ChannelMasks masks;
};

std::vector<std::uint32_t> lengthsUpTo(std::uint32_t most)
{
    std::vector<std::uint32_t> lengths(most + 1);
    std::iota(lengths.begin(), lengths.end(), 0u);
    return lengths;
}

// A row of `bits`-bit pixels of `layout` in a picture of `pixels` pixels
// (small unless given), at each of `counts` pixels and written from each of
// the first `starts` places of the output, against the reference, and
// nothing written before or past it.
void expectRowsMatchReference(const Layout &layout, bool wide, std::uint32_t bits,
                              const std::vector<std::uint32_t> &counts,
                              std::uint64_t pixels = 145 * 145, std::uint32_t starts = 1)
{
    bmp::RowContext context;
    ASSERT_EQ(bmp::analyseMasks(layout.masks, bits, context.fields), "");
    const bmp::RowFunction row = bmp::bitFieldRow(bits, pixels, context, wide);
    const std::uint32_t bytesPerPixel = bits / 8;
    for (const std::uint32_t count : counts) {
        const std::vector<std::uint8_t> src = noiseBytes(bytesPerPixel * count, count + bits);
        for (std::uint32_t start = 0; start < starts; ++start) {
            std::vector<std::uint32_t> dst(start + count + 1, kGuard);
            std::uint32_t *const out = dst.data() + start;
            row(src.data(), out, count, context);
            for (std::uint32_t x = 0; x < count; ++x) {
                const std::uint8_t *const at = src.data() + bytesPerPixel * x;
                const std::uint32_t v = bits == 16 ? bmp::loadLe16(at) : bmp::loadLe32(at);
                ASSERT_EQ(out[x], referencePixel(v, context.fields))
                    << layout.name << (wide ? "" : ", not wide") << " in " << pixels << " pixels, "
                    << count << " pixels from " << start << ": pixel " << x;
            }
            ASSERT_EQ(out[count], kGuard) << layout.name << " wrote past " << count << " pixels";
            for (std::uint32_t before = 0; before < start; ++before)
                ASSERT_EQ(dst[before], kGuard) << layout.name << " wrote before its start";
        }
    }
}

// Each case with and without the AVX-512 paths of the bit-field rows,
// which the processor may have.
template <class Case, std::size_t N>
std::vector<std::pair<Case, bool>> pairsWithWidths(const Case (&cases)[N])
{
    std::vector<std::pair<Case, bool>> pairs;
    for (const Case &c : cases) {
        pairs.emplace_back(c, true);
        pairs.emplace_back(c, false);
    }
    return pairs;
}

// The two common ones, and others with alpha, channels out of the usual
// order, one of 6 bits at the top, and one too wide for the byte permutes.
const Layout kLayouts16[] = {
    {"565", {0xF800, 0x07E0, 0x001F, 0}},       {"555", {0x7C00, 0x03E0, 0x001F, 0}},
    {"1555", {0x7C00, 0x03E0, 0x001F, 0x8000}}, {"4444", {0x0F00, 0x00F0, 0x000F, 0xF000}},
    {"bgr565", {0x001F, 0x07E0, 0xF800, 0}},    {"6_433_3", {0x0380, 0x0070, 0x000E, 0xFC00}},
    {"727", {0xFE00, 0x0180, 0x007F, 0}},
};

const std::pair<std::uint64_t, bool> kPicturesAndWidths[] = {
    {145 * 145, true}, {145 * 145, false}, {4096 * 4096, true}, {4096 * 4096, false}};

TEST(Pixels16, EveryValueOfEveryLayoutInSmallAndLargePictures)
{
    constexpr std::uint32_t kValues = 0x10000;
    std::vector<std::uint8_t> src;
    for (std::uint32_t v = 0; v < kValues; ++v) {
        src.push_back(static_cast<std::uint8_t>(v));
        src.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // The number of pixels of the picture decides whether the table of all
    // values is built.
    for (const Layout &layout : kLayouts16) {
        for (const auto &[pixels, wide] : kPicturesAndWidths) {
            bmp::RowContext context;
            ASSERT_EQ(bmp::analyseMasks(layout.masks, 16, context.fields), "");
            const bmp::RowFunction row = bmp::bitFieldRow(16, pixels, context, wide);
            std::vector<std::uint32_t> dst(kValues);
            row(src.data(), dst.data(), kValues, context);
            const bmp::BitFields &f = context.fields;
            int wrong = 0;
            for (std::uint32_t v = 0; v < kValues && wrong < 4; ++v) {
                const std::uint32_t expected = referencePixel(v, f);
                if (dst[v] != expected) {
                    ++wrong;
                    ADD_FAILURE() << layout.name << " in " << pixels << " pixels"
                                  << (wide ? "" : ", not wide") << ", value " << v << ": "
                                  << std::hex << dst[v] << " instead of " << expected;
                }
            }
        }
    }
}

TEST(Pixels16, EveryLengthAroundTheBlocksOfEachLayout)
{
    // Blocks of several pixels and the pixels after the last one.
    for (const auto &[layout, wide] : pairsWithWidths(kLayouts16)) {
        expectRowsMatchReference(layout, wide, 16, lengthsUpTo(70));
        // A large picture's rows may go by streaming stores, which start at a
        // 64-byte boundary.
        expectRowsMatchReference(layout, wide, 16, lengthsUpTo(70), 4096 * 4096, 16);
    }
}

// 32-bit layouts whose channels are scaled: up to 12 bits (by paired
// multiply-adds where there is SSE2), wider, with and without alpha.
const Layout kScaledLayouts32[] = {
    {"101010", {0x3FF00000, 0x000FFC00, 0x000003FF, 0}},
    {"2_101010", {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
    {"101010_2_reversed", {0x00000FFC, 0x003FF000, 0xFFC00000, 0x00000003}},
    {"565", {0xF800, 0x07E0, 0x001F, 0}},
    {"4444", {0x0F00, 0x00F0, 0x000F, 0xF000}},
    {"12_12_8", {0xFFF00000, 0x000FFF00, 0x000000FF, 0}},
    {"13_13_6", {0xFFF80000, 0x0007FFC0, 0x0000003F, 0}},
    {"16_16", {0xFFFF0000, 0x0000FFFF, 0, 0}},
};

TEST(ScaledPixels32, EveryLayoutAndLengthMatchesPixelByPixel)
{
    for (const auto &[layout, wide] : pairsWithWidths(kScaledLayouts32))
        expectRowsMatchReference(layout, wide, 32, {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 145, 4099});
}

// Every place of the channels in a 32-bit pixel, with and without alpha.
const Layout kByteLayouts32[] = {
    {"bgrx", {0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
    {"rgbx", {0x000000FF, 0x0000FF00, 0x00FF0000, 0}},
    {"xbgr", {0x0000FF00, 0x00FF0000, 0xFF000000, 0}},
    {"rgba", {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
    {"abgr", {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}},
    {"argb_scrambled", {0xFF000000, 0x000000FF, 0x00FF0000, 0x0000FF00}},
};

#if defined(BMP_HAS_SHUFFLE)
TEST(Bytes32Shuffles, EveryLayoutLengthAndAlignmentMatchesPixelByPixel)
{
    if (!bmp::shuffleSupported())
        GTEST_SKIP() << "this processor has no SSSE3";
    for (const Layout &layout : kByteLayouts32) {
        bmp::RowContext context;
        ASSERT_EQ(bmp::analyseMasks(layout.masks, 32, context.fields), "");
        const bmp::BitFields &f = context.fields;
        const bool alpha = f.alpha.bits != 0;
        std::vector<RowPath> paths = {
            {"shuffle", alpha ? bmp::bytes32Shuffle<true> : bmp::bytes32Shuffle<false>},
            {"streaming shuffle",
             alpha ? bmp::bytes32ShuffleStreaming<true> : bmp::bytes32ShuffleStreaming<false>},
        };
#if defined(BMP_HAS_WIDE_SHUFFLE)
        if (bmp::wideShuffleSupported())
            paths.push_back({"wide shuffle", alpha ? bmp::bytes32ShuffleWide<true>
                                                   : bmp::bytes32ShuffleWide<false>});
#endif
        for (const RowPath &path : paths) {
            // Two blocks of the widest shuffle and every rest after them.
            for (std::uint32_t count = 0; count <= 40; ++count) {
                for (std::size_t offset = 0; offset < 4; ++offset) {
                    const std::vector<std::uint8_t> src = noiseBytes(offset + 4 * count, count);
                    std::vector<std::uint32_t> dst(offset + count + 1, kGuard);
                    std::uint32_t *const out = dst.data() + offset;
                    path.row(src.data() + offset, out, count, context);
                    for (std::uint32_t x = 0; x < count; ++x) {
                        const std::uint32_t v = bmp::loadLe32(src.data() + offset + 4 * x);
                        ASSERT_EQ(out[x], referencePixel(v, f))
                            << layout.name << ", " << path.name << ", " << count << " pixels from "
                            << offset << ": pixel " << x;
                    }
                    ASSERT_EQ(out[count], kGuard) << layout.name << ", " << path.name;
                    for (std::size_t before = 0; before < offset; ++before)
                        ASSERT_EQ(dst[before], kGuard) << layout.name << ", " << path.name;
                }
            }
        }
    }
}
#endif

// Each bulk write, and what it must write at pixel x.
struct Span
{
    const char *name;
    void (*write)(const std::uint8_t *indices, std::uint32_t *dst, std::uint32_t count,
                  const std::uint32_t *palette);
    std::uint32_t (*expected)(const std::uint8_t *indices, std::uint32_t x,
                              const std::uint32_t *palette);
};

const Span kSpans[] = {
    {"expandIndices", bmp::expandIndices,
     [](const std::uint8_t *in, std::uint32_t x, const std::uint32_t *p) { return p[in[x]]; }},
    {"expandNibbles", bmp::expandNibbles,
     [](const std::uint8_t *in, std::uint32_t x, const std::uint32_t *p) {
         return p[x % 2 ? in[x / 2] & 15 : in[x / 2] >> 4];
     }},
    {"fillColour",
     [](const std::uint8_t *in, std::uint32_t *dst, std::uint32_t count, const std::uint32_t *p) {
         bmp::fillColour(dst, count, p[in[0]]);
     },
     [](const std::uint8_t *in, std::uint32_t, const std::uint32_t *p) { return p[in[0]]; }},
    {"fillAlternating",
     [](const std::uint8_t *in, std::uint32_t *dst, std::uint32_t count, const std::uint32_t *p) {
         bmp::fillAlternating(dst, count, p[in[0]], p[in[1]]);
     },
     [](const std::uint8_t *in, std::uint32_t x, const std::uint32_t *p) { return p[in[x % 2]]; }},
};

TEST(ColourSpans, EveryLengthWritesItsPixelsAndNothingElse)
{
    const bmp::Palette palette = bmptest::distinctPalette();
    for (const Span &span : kSpans) {
        for (std::uint32_t count = 0; count <= 40; ++count) {
            const std::vector<std::uint8_t> indices = noiseBytes(count + 2, count + 7);
            std::vector<std::uint32_t> dst(count + 2, kGuard);
            span.write(indices.data(), dst.data() + 1, count, palette.data());
            ASSERT_EQ(dst[0], kGuard) << span.name << " wrote before its start";
            for (std::uint32_t x = 0; x < count; ++x)
                ASSERT_EQ(dst[x + 1], span.expected(indices.data(), x, palette.data()))
                    << span.name << ", " << count << " pixels: pixel " << x;
            ASSERT_EQ(dst[count + 1], kGuard) << span.name << " wrote past " << count << " pixels";
        }
    }
}

// The row that the decoder picks for a small and for a large picture, and
// every 8-bit row this processor runs, so that each stays tested where
// another is picked.
std::vector<RowPath> palette8Paths(bmp::RowContext &context)
{
    std::vector<RowPath> paths{{"small picture", bmp::indexedRow(8, 145 * 145, context)},
                               {"large picture", bmp::indexedRow(8, 4096 * 4096, context)}};
#if defined(__SSE2__)
    paths.push_back({"streaming", bmp::indexed8Streaming});
#endif
#if defined(BMP_HAS_PERMUTE)
    if (bmp::permuteSupported()) {
        paths.push_back({"permute", bmp::indexed8Permute});
        paths.push_back({"streaming permute", bmp::indexed8PermuteStreaming});
    }
#endif
    return paths;
}

TEST(Palette8Rows, EveryPathAtEveryLengthAndAlignment)
{
    bmp::RowContext context;
    context.palette = bmptest::distinctPalette();
    // Lengths past two blocks of 64 after the pixels up to a 64-byte
    // boundary; the offsets put the row at every 4-byte place in a line.
    for (const RowPath &path : palette8Paths(context)) {
        for (std::uint32_t count = 0; count <= 200; ++count) {
            for (std::size_t offset = 0; offset <= 16; ++offset) {
                const std::vector<std::uint8_t> indices = noiseBytes(count, count + 3);
                std::vector<std::uint32_t> dst(offset + count + 1, kGuard);
                std::uint32_t *const out = dst.data() + offset;
                path.row(indices.data(), out, count, context);
                for (std::uint32_t x = 0; x < count; ++x)
                    ASSERT_EQ(out[x], context.palette[indices[x]])
                        << path.name << ", " << count << " pixels at " << offset << ": pixel " << x;
                ASSERT_EQ(out[count], kGuard) << path.name << ", " << count;
                for (std::size_t before = 0; before < offset; ++before)
                    ASSERT_EQ(dst[before], kGuard) << path.name << ", " << count;
            }
        }
    }
}

using bmpwriter::RleWriter;
using Kind = RleWriter::Kind;

struct RleStream
{
    const char *name;
    Kind kind;
    std::vector<std::uint8_t> bytes;
};

// Streams that leave pixels unset in each way the codes allow, on a canvas 4 rows high.
std::vector<RleStream> skippingStreams()
{
    return {
        {"rle8_runs_and_end_of_line", Kind::Rle8,
         RleWriter(Kind::Rle8).run(3, 1).endOfLine().run(9, 2).endOfLine().endOfBitmap().bytes()},
        {"rle8_delta_within_and_across_rows", Kind::Rle8,
         RleWriter(Kind::Rle8)
             .run(1, 4)
             .delta(2, 0)
             .run(1, 5)
             .delta(1, 2)
             .literal({1, 2, 3})
             .bytes()},
        {"rle8_delta_past_row_end_and_last_row", Kind::Rle8,
         RleWriter(Kind::Rle8).run(2, 3).delta(9, 0).run(2, 6).delta(0, 9).run(2, 7).bytes()},
        {"rle8_early_end_of_bitmap", Kind::Rle8,
         RleWriter(Kind::Rle8).literal({9, 8, 7, 6}).endOfBitmap().run(5, 1).bytes()},
        {"rle8_absolute_cut_short", Kind::Rle8,
         RleWriter(Kind::Rle8).run(2, 1).raw({0, 6, 4, 5}).bytes()},
        {"rle8_empty", Kind::Rle8, {}},
        {"rle4_runs_deltas_and_literals", Kind::Rle4,
         RleWriter(Kind::Rle4)
             .run(5, 0x12)
             .delta(1, 1)
             .literal({3, 4, 5})
             .endOfLine()
             .run(2, 0x56)
             .bytes()},
        {"rle4_absolute_cut_short", Kind::Rle4,
         RleWriter(Kind::Rle4).run(1, 0x70).raw({0, 7, 0x12}).bytes()},
        {"rle24_runs_and_delta", Kind::Rle24,
         RleWriter(Kind::Rle24)
             .run(2, 0x102030)
             .delta(3, 1)
             .literal({0x405060, 0x708090, 0xA0B0C0})
             .bytes()},
    };
}

std::vector<std::uint32_t> decodeOnto(const RleStream &stream, std::uint32_t width, bool topDown,
                                      std::uint32_t fill)
{
    constexpr std::uint32_t kHeight = 4;
    std::vector<std::uint32_t> pixels(width * kHeight, fill);
    const bmp::Canvas canvas{pixels.data(), width, kHeight, topDown};
    const bmp::Palette palette = bmptest::distinctPalette();
    switch (stream.kind) {
    case Kind::Rle8:
        bmp::decodeRle8(stream.bytes, palette, canvas);
        break;
    case Kind::Rle4:
        bmp::decodeRle4(stream.bytes, palette, canvas);
        break;
    case Kind::Rle24:
        bmp::decodeRle24(stream.bytes, canvas);
        break;
    }
    return pixels;
}

TEST(RleCanvas, SkippedPixelsAreClearedWhateverTheCanvasHeld)
{
    // On a narrow canvas runs are cut at the row's end; on a wide one a short
    // run may spill past its end, into pixels written again after it.
    for (const RleStream &stream : skippingStreams()) {
        for (std::uint32_t width : {7u, 40u}) {
            for (bool topDown : {false, true}) {
                const std::vector<std::uint32_t> onZero = decodeOnto(stream, width, topDown, 0);
                const std::vector<std::uint32_t> onGarbage =
                    decodeOnto(stream, width, topDown, kGuard);
                EXPECT_EQ(onGarbage, onZero)
                    << stream.name << ", " << width << " wide" << (topDown ? ", top-down" : "");
                // Some pixels are skipped, else the case would not test the clearing.
                EXPECT_NE(std::count(onZero.begin(), onZero.end(), 0u), 0) << stream.name;
            }
        }
    }
}

} // namespace
