// Reading the interval label's digits from a capture of it.
#pragma once

#include "image.h"

namespace e2e {

// Each digit in its own cell: digits of the window's font are all this
// wide, so the same digit always looks the same in a cell.
inline constexpr int kDigitWidth = 9;

struct ValueText
{
    Image first;
    Image second;

    bool operator==(const ValueText &) const = default;
};

inline ValueText readValue(const Image &label)
{
    return {label.crop({0, 0, kDigitWidth, label.height}),
            label.crop({kDigitWidth, 0, kDigitWidth, label.height})};
}

} // namespace e2e
