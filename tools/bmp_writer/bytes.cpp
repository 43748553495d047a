/*
 * Appends integers to a byte vector low byte first, whatever the machine's own byte order, and
 * writes such a vector to disk.
 */
#include "bmp_writer/bytes.h"

#include <fstream>

namespace bmpwriter {

void putU16(Bytes &out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(Bytes &out, std::uint32_t v)
{
    putU16(out, static_cast<std::uint16_t>(v));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}

bool saveFile(const std::filesystem::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out errors of buffered writes before the result is taken; a failed open also
    // gives false here.
    return static_cast<bool>(out.flush());
}

} // namespace bmpwriter
