#include "bmp_writer.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace e2e {
namespace {

void putLittleEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

void writeBmp24(const std::filesystem::path &path, const Image &image)
{
    constexpr std::uint32_t kHeadersSize = 14 + 40;
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(image.width) * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = rowSize * static_cast<std::uint32_t>(image.height);

    std::vector<std::uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    putLittleEndian(file, kHeadersSize + dataSize, 4);
    putLittleEndian(file, 0, 4); // reserved
    putLittleEndian(file, kHeadersSize, 4);
    putLittleEndian(file, 40, 4); // BITMAPINFOHEADER
    putLittleEndian(file, static_cast<std::uint32_t>(image.width), 4);
    putLittleEndian(file, static_cast<std::uint32_t>(image.height), 4); // positive: bottom-up
    putLittleEndian(file, 1, 2);                                        // planes
    putLittleEndian(file, 24, 2);
    putLittleEndian(file, 0, 4); // BI_RGB
    putLittleEndian(file, dataSize, 4);
    putLittleEndian(file, 3780, 4); // 96 dpi in pixels per metre
    putLittleEndian(file, 3780, 4);
    putLittleEndian(file, 0, 4);
    putLittleEndian(file, 0, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            putLittleEndian(file, image.at(x, y), 3); // blue, green, red
        file.resize(file.size() + rowSize - static_cast<std::uint32_t>(image.width) * 3, 0);
    }

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace e2e
