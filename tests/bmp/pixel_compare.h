// Compares a decoded image with the expected pixels and, on a mismatch,
// names the first differing pixels by position, in hex.
#pragma once

#include "bmp/bmp.h"

#include <gtest/gtest.h>
#include <vector>

namespace bmptest {

testing::AssertionResult samePixels(const bmp::Image &image,
                                    const std::vector<std::uint32_t> &expected);

} // namespace bmptest
