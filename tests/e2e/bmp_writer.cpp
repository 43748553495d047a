/*
 * Converts an image to 24-bit BMP data and saves it, turning a failed save into an exception
 * naming the path.
 */
#include "bmp_writer.h"

#include "bmp_writer/bytes.h"
#include "bmp_writer/rgb24_file.h"

#include <stdexcept>

namespace e2e {

void writeBmp24(const std::filesystem::path &path, const Image &image)
{
    if (!bmpwriter::saveFile(path, bmpwriter::rgb24File(image.width, image.pixels)))
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace e2e
