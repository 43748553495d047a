// The BMP writer as the suite's fixtures use it: the shared writer library's
// names, reachable as bmptest:: beside the suite's own.
#pragma once

#include "bmp_writer/bmp_file.h"
#include "bmp_writer/bytes.h"
#include "bmp_writer/pixels.h"

namespace bmptest {

using namespace bmpwriter;

} // namespace bmptest
