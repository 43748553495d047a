/*
 * Wraps several BMP decoders in one shape, so that the benchmark can treat them alike. Where a
 * library returns an image, the timed functions pass its pixel pointer to DoNotOptimize, so that
 * the work is not removed, and release it before returning; the `decoded` functions copy the
 * pixels into a form that can be compared. The bmp, floor and base readers take bytes, so their
 * file versions go through readFile, while Qt, stb_image and gdk-pixbuf open the path themselves.
 * The list is built once and shared by all callers.
 */
#include "readers.h"

#include "baseline_decoder.h"
#include "bmp/bmp.h"
#include "bmp/pixel_allocation.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {
namespace {

constexpr std::size_t kDataOffsetField = 10, kWidthField = 18, kHeightField = 22;

// Gives 0 when the four bytes would pass the end of the file, so a header cut before its sizes
// reads as an empty picture. The copy avoids an unaligned read, as offsets such as 10 and 18 are
// not multiples of four, and takes the bytes in host order, which has to be little-endian.
std::uint32_t le32(const Bytes &file, std::size_t at)
{
    std::uint32_t v = 0;
    if (at + 4 <= file.size())
        std::memcpy(&v, file.data() + at, 4);
    return v;
}

bool floorFromMemory(const Bytes &file)
{
    const std::uint32_t width = le32(file, kWidthField);
    const auto signedHeight = static_cast<std::int32_t>(le32(file, kHeightField));
    const auto height = static_cast<std::uint32_t>(std::abs(signedHeight));
    // Clamped so that an offset past the end leaves no bytes to copy, instead of a pointer outside
    // the file.
    const std::size_t offset = std::min<std::size_t>(le32(file, kDataOffsetField), file.size());
    std::unique_ptr<std::uint32_t[]> pixels = bmp::allocatePixels(std::uint64_t{width} * height);
    // Row by row, as a decoder goes: a copy of a whole large image would take
    // the library's streaming stores, which no row-sized write gets. Each
    // file row goes where the picture needs it: from the bottom up, unless
    // the height is negative.
    const std::uint8_t *in = file.data() + offset;
    std::size_t left = file.size() - offset;
    // A row of the output, at four bytes a pixel whatever the file's depth. The input is used up
    // as one stream: 100 x 100 pixels at 24 bits are 30000 bytes, which fill 75 rows of 400, and
    // the other 25 rows become zeros.
    const std::size_t rowBytes = std::size_t{width} * 4;
    for (std::uint32_t n = 0; n < height; ++n) {
        const std::uint32_t y = signedHeight < 0 ? n : height - 1 - n;
        auto *out = reinterpret_cast<std::uint8_t *>(pixels.get() + std::size_t{y} * width);
        const std::size_t copied = std::min(rowBytes, left);
        std::memcpy(out, in, copied);
        std::memset(out + copied, 0, rowBytes - copied);
        in += copied;
        left -= copied;
    }
    // Nothing reads the buffer afterwards, so these two make the compiler treat it as used and its
    // writes as needed; otherwise the copying could be dropped.
    benchmark::DoNotOptimize(pixels.get());
    benchmark::ClobberMemory();
    return true;
}

// Copies the pixels, so the result outlives the decoder's own buffer.
Decoded fromArgb(int width, int height, const std::uint32_t *pixels)
{
    Decoded d{width, height, {}};
    d.pixels.assign(pixels, pixels + std::size_t(width) * height);
    return d;
}

// Rows of R, G, B (and A when `channels` is 4) bytes.
Decoded fromRgb(int width, int height, const std::uint8_t *bytes, std::size_t stride, int channels)
{
    Decoded d{width, height, {}};
    d.pixels.reserve(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows start a stride apart, since a row may end in padding that width times channels does
        // not count.
        const std::uint8_t *p = bytes + stride * y;
        for (int x = 0; x < width; ++x, p += channels) {
            // Pixels without alpha count as opaque, so they compare equal with those of readers
            // that fill in 0xFF.
            const std::uint32_t alpha = channels == 4 ? p[3] : 0xFF;
            d.pixels.push_back(alpha << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 |
                               p[2]);
        }
    }
    return d;
}

QImage qtFromMemory(const Bytes &file)
{
    return QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP");
}

GdkPixbuf *pixbufFromMemory(const Bytes &file)
{
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
    if (!loader)
        return nullptr;
    GdkPixbuf *pixbuf = nullptr;
    if (gdk_pixbuf_loader_write(loader, file.data(), file.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        // The loader owns the pixbuf it returns here. The extra reference keeps it alive past the
        // loader's release below and becomes the caller's to drop.
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        if (pixbuf)
            g_object_ref(pixbuf);
    } else {
        // A failed write skips the close in the condition, yet a loader must be closed before its
        // last reference goes.
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return pixbuf;
}

// Consumes the caller's reference, so the pixbuf must not be used afterwards. Null stands for a
// refused file.
bool keepPixbuf(GdkPixbuf *pixbuf)
{
    if (!pixbuf)
        return false;
    benchmark::DoNotOptimize(gdk_pixbuf_read_pixels(pixbuf));
    g_object_unref(pixbuf);
    return true;
}

// Takes over the buffer in the same way; it has to go back through stb_image's own release
// function.
bool keepStb(stbi_uc *pixels)
{
    if (!pixels)
        return false;
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
    return true;
}

std::vector<Reader> makeReaders()
{
    std::vector<Reader> all;
    all.push_back({
        "bmp",
        [](const Bytes &file) {
            // The result is destroyed as the function returns, so a call covers allocation,
            // decoding and release.
            const bmp::Result result = bmp::decode(file);
            benchmark::DoNotOptimize(result.image.pixels.get());
            return result.ok;
        },
        [](const std::string &path) {
            const bmp::Result result = bmp::decode(readFile(path));
            benchmark::DoNotOptimize(result.image.pixels.get());
            return result.ok;
        },
        [](const Bytes &file) {
            const bmp::Result result = bmp::decode(file);
            if (!result.ok)
                return Decoded{};
            return fromArgb(static_cast<int>(result.image.width),
                            static_cast<int>(result.image.height), result.image.pixels.get());
        },
    });
    // The null last member makes an empty std::function, which throws when called, so users of the
    // list must test `decoded` first.
    all.push_back({"floor", floorFromMemory,
                   [](const std::string &path) { return floorFromMemory(readFile(path)); },
                   nullptr});
#if defined(BENCH_HAS_BASELINE)
    all.push_back({
        "base",
        [](const Bytes &file) { return baselineDecode(file); },
        [](const std::string &path) { return baselineDecode(readFile(path)); },
        [](const Bytes &file) {
            BaselinePixels theirs = baselinePixels(file);
            return Decoded{theirs.width, theirs.height, std::move(theirs.pixels)};
        },
    });
#endif
    all.push_back({
        "qt",
        [](const Bytes &file) {
            const QImage image = qtFromMemory(file);
            benchmark::DoNotOptimize(image.constBits());
            return !image.isNull();
        },
        [](const std::string &path) {
            QImage image;
            const bool ok = image.load(QString::fromStdString(path), "BMP");
            benchmark::DoNotOptimize(image.constBits());
            return ok;
        },
        [](const Bytes &file) {
            // Format_ARGB32 holds 0xAARRGGBB with alpha not premultiplied, as Decoded expects.
            // Converting a null image gives a null image, so one check afterwards is enough.
            const QImage image = qtFromMemory(file).convertToFormat(QImage::Format_ARGB32);
            if (image.isNull())
                return Decoded{};
            Decoded d{image.width(), image.height(), {}};
            for (int y = 0; y < image.height(); ++y) {
                const auto *row = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y));
                d.pixels.insert(d.pixels.end(), row, row + image.width());
            }
            return d;
        },
    });
    // stb_image converts to the channel count asked for: 4, as the others give.
    all.push_back({
        "stb",
        [](const Bytes &file) {
            // n receives the file's own channel count and is not used: the last argument fixes the
            // output at 4.
            int w, h, n;
            return keepStb(
                stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4));
        },
        [](const std::string &path) {
            int w, h, n;
            return keepStb(stbi_load(path.c_str(), &w, &h, &n, 4));
        },
        [](const Bytes &file) {
            int w, h, n;
            stbi_uc *pixels =
                stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
            if (!pixels)
                return Decoded{};
            Decoded d = fromRgb(w, h, pixels, std::size_t(w) * 4, 4);
            // Must come after fromRgb, which reads this buffer while copying the pixels out.
            stbi_image_free(pixels);
            return d;
        },
    });
    all.push_back({
        "gdkpixbuf",
        [](const Bytes &file) { return keepPixbuf(pixbufFromMemory(file)); },
        [](const std::string &path) {
            return keepPixbuf(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
        },
        [](const Bytes &file) {
            GdkPixbuf *pixbuf = pixbufFromMemory(file);
            if (!pixbuf)
                return Decoded{};
            // Channel count and row stride come from the pixbuf: gdk-pixbuf gives three channels
            // for images without alpha and may pad its rows.
            Decoded d = fromRgb(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                                gdk_pixbuf_read_pixels(pixbuf),
                                static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf)),
                                gdk_pixbuf_get_n_channels(pixbuf));
            g_object_unref(pixbuf);
            return d;
        },
    });
    return all;
}

} // namespace

const std::vector<Reader> &readers()
{
    // Built on the first call, which the language guards against concurrent callers; the reference
    // stays valid until the program ends.
    static const std::vector<Reader> all = makeReaders();
    return all;
}

Bytes readFile(const std::string &path)
{
    Bytes bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened gives empty bytes, just as an empty file does; callers cannot
    // tell the two apart.
    if (fd < 0)
        return bytes;
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        // pread may return fewer bytes than asked, so it is repeated from `done` on. An error ends
        // the loop, and so does zero, which comes when the file has shrunk since fstat.
        while (done < bytes.size()) {
            const ssize_t got =
                ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        // Cuts off the zero-filled rest when reading stopped early.
        bytes.resize(done);
    }
    ::close(fd);
    return bytes;
}

} // namespace bench
