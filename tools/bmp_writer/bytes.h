// Little-endian byte output shared by the BMP writer's parts and its users.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace bmpwriter {

using Bytes = std::vector<std::uint8_t>;

void putU16(Bytes &out, std::uint16_t v);
void putU32(Bytes &out, std::uint32_t v);

// Writes `bytes` as the whole content of `path`; false if that failed.
bool saveFile(const std::filesystem::path &path, const Bytes &bytes);

} // namespace bmpwriter
