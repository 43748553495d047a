// 64-bit pixels: B, G, R, A as signed 16-bit fixed point (s2.13) in linear
// light, converted to 8-bit sRGB with straight alpha.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

RowFunction linear64Row();

} // namespace bmp
