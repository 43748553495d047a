// The conversion to sRGB of a picture with an embedded profile: the colour
// library (LittleCMS) beside QColorSpace, on the pixels and profile that
// bmp::decode gives for the same file.
#pragma once

namespace bench {

// Registers "<case>/lcms" and "<case>/qcolorspace" for each profile, after
// checking that both conversions agree. Pictures are `size` x `size`.
void registerColourBenchmarks(int size);

} // namespace bench
