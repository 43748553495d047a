/*
 * Copies an embedded stream or ICC profile out of the file's bytes into the image, at the places
 * the parsed header gives.
 */
#include "bmp/embedded.h"

namespace bmp {

void takeEmbeddedStream(const ByteReader &file, const Header &header, Image &image)
{
    // Any compression but Png is labelled Jpeg, so call this for those two only.
    image.embedded = header.compression == Compression::Png ? Embedded::Png : Embedded::Jpeg;
    const std::span<const std::uint8_t> stream = compressedData(file, header);
    image.embeddedStream.assign(stream.begin(), stream.end());
}

void takeProfile(const ByteReader &file, const Header &header, Image &image)
{
    if (header.profileSize == 0)
        return;
    const std::span<const std::uint8_t> profile =
        file.from(header.profileOffset).first(header.profileSize);
    image.iccProfile.assign(profile.begin(), profile.end());
}

} // namespace bmp
