// Writes pictures as uncompressed 24-bit BMP files with the project's BMP
// writer: the frames the program plays, and screenshots of failed tests.
#pragma once

#include "image.h"

#include <filesystem>

namespace e2e {

void writeBmp24(const std::filesystem::path &path, const Image &image); // throws on I/O errors

} // namespace e2e
