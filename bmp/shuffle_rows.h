// Rows converted by byte shuffles (SSSE3 or AVX-512, chosen at run time on x86): 24-bit
// BGR, and 32-bit pixels whose channels are whole bytes. For 24-bit the plain
// loop that works everywhere is here too. Each conversion is reachable on its
// own so that all stay tested on any machine.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

void bgr24Plain(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                const RowContext &context);

#if defined(__x86_64__) || defined(__i386__)
#define BMP_HAS_SHUFFLE 1
// These need SSSE3: call them only when shuffleSupported() says so. The
// second writes by streaming stores, past the caches.
void bgr24Shuffle(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                  const RowContext &context);
void bgr24ShuffleStreaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                           const RowContext &context);
bool shuffleSupported();

// 32-bit pixels with the byte-aligned 8-bit channels of `context.fields`
// (alpha included when HasAlpha), opaque otherwise.
template <bool HasAlpha>
void bytes32Shuffle(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                    const RowContext &context);
template <bool HasAlpha>
void bytes32ShuffleStreaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                             const RowContext &context);
#endif

#if defined(__x86_64__)
#define BMP_HAS_WIDE_SHUFFLE 1
// The same, 16 pixels a shuffle or byte permute (AVX-512 VBMI), for a
// picture that stays in the caches: call these only when
// wideShuffleSupported() says so.
void bgr24ShuffleWide(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                      const RowContext &context);
template <bool HasAlpha>
void bytes32ShuffleWide(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                        const RowContext &context);
bool wideShuffleSupported();
#endif

// The fastest that this processor runs, for an image of `pixelCount` pixels.
RowFunction bgr24Best(std::uint64_t pixelCount);

// The shuffle for 32-bit pixels of `fields`, for an image of `pixelCount`
// pixels; none when the channels are not whole bytes or the processor has no SSSE3.
RowFunction bytes32Best(const BitFields &fields, std::uint64_t pixelCount);

} // namespace bmp
