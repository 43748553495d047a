// The choice of the row function for a header's pixel format, made once per image.
#pragma once

#include "bmp/header.h"
#include "bmp/row_function.h"

namespace bmp {

// Fills the tables `context` needs for the header's format and returns its row function.
RowFunction prepareRows(const Header &header, RowContext &context);

} // namespace bmp
