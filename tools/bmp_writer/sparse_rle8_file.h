// A few dozen bytes of RLE8 that declare a large picture: the data sets two
// short runs and leaves every other pixel unset. Cheap to read, it still makes
// a decoder hold the whole picture.
#pragma once

#include "bmp_writer/bytes.h"

namespace bmpwriter {

// A `side` x `side` picture of one palette colour.
Bytes sparseRle8File(int side);

} // namespace bmpwriter
