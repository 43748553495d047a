// Writes the frame sets of the fault measurements into a directory:
//   huge    eight RLE8 files of a few dozen bytes, each declaring 8192 x 8192
//   jpeg    ris1.bmp: a BMP holding a 5000 x 5000 JPEG stream cut after
//           its first 640 bytes (the other frames are left out)
//   sparse  ris1.bmp: 1 GiB of zeros, a sparse file
//   long    ris1.bmp 100000 x 1 and ris3.bmp 1 x 100000, 24-bit
//
// usage: make_fault_frames CASE DIRECTORY
#include "bmp_writer/bmp_file.h"
#include "bmp_writer/rgb24_file.h"
#include "bmp_writer/sparse_rle8_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using bmpwriter::Bytes;

constexpr int kFrameCount = 8;
constexpr int kHugeSide = 8192;
constexpr int kJpegSide = 5000;
constexpr qsizetype kJpegKept = 640;
constexpr std::uintmax_t kSparseSize = std::uintmax_t{1} << 30;
constexpr int kLongSide = 100000;

std::string frameName(int frame)
{
    return "ris" + std::to_string(2 * frame - 1) + ".bmp";
}

Bytes truncatedJpegFrame()
{
    QImage picture(kJpegSide, kJpegSide, QImage::Format_RGB32);
    picture.fill(0x808080);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    jpeg.truncate(kJpegKept);
    bmpwriter::BmpFile file;
    file.info.width = kJpegSide;
    file.info.height = kJpegSide;
    file.info.bitCount = 0;
    file.info.compression = bmpwriter::kJpeg;
    file.info.imageSize = static_cast<std::uint32_t>(jpeg.size());
    file.pixels.assign(jpeg.begin(), jpeg.end());
    return file.write();
}

Bytes longFrame(int width, int height)
{
    return bmpwriter::rgb24File(
        width, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xd03030));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fault_frames huge|jpeg|sparse|long DIRECTORY\n");
        return 2;
    }
    QGuiApplication::setAttribute(Qt::AA_PluginApplication); // images only, no display
    const std::string which = argv[1];
    const fs::path directory = argv[2];
    fs::create_directories(directory);
    bool ok = true;
    if (which == "huge") {
        for (int frame = 1; frame <= kFrameCount; ++frame)
            ok = ok && bmpwriter::saveFile(directory / frameName(frame),
                                           bmpwriter::sparseRle8File(kHugeSide));
    } else if (which == "jpeg") {
        ok = bmpwriter::saveFile(directory / frameName(1), truncatedJpegFrame());
    } else if (which == "sparse") {
        ok = bmpwriter::saveFile(directory / frameName(1), {});
        fs::resize_file(directory / frameName(1), kSparseSize);
    } else if (which == "long") {
        ok = bmpwriter::saveFile(directory / frameName(1), longFrame(kLongSide, 1)) &&
             bmpwriter::saveFile(directory / frameName(2), longFrame(1, kLongSide));
    } else {
        std::fprintf(stderr, "make_fault_frames: unknown case %s\n", which.c_str());
        return 2;
    }
    return ok ? 0 : 1;
}
