#include "ui/platform/WindowIcon.h"

#include "bmp/bmp.h"
#include "ui/core/DecodedImage.h"
#include "ui/platform/Installation.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <cstdint>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Where an installation puts its icons: the freedesktop default theme, one
// folder per size ("48x48"), each with the applications' icons.
constexpr char kThemeFolder[] = "/icons/hicolor";
constexpr char kApplicationsFolder[] = "/apps/";
constexpr char kPngSuffix[] = ".png";
constexpr char kPngFormat[] = "png";

// The side of a square size folder's name ("64x64"), or 0 for any other
// name ("scalable", "64x64@2", ".").
int SquareSide(const char *name)
{
    const QByteArrayView view(name);
    const qsizetype cross = view.indexOf('x');
    if (cross <= 0 || view.first(cross) != view.sliced(cross + 1))
        return 0;
    bool ok = false;
    const int side = view.first(cross).toInt(&ok);
    return ok && side > 0 ? side : 0;
}

bool IsFile(const QByteArray &path)
{
    struct stat status
    {};
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Adds the image file at `path` to `icon`. Told the format, the reader uses
// Qt's own decoder of it: left to guess it, it would first load every image
// format plugin to ask each whether it reads the file. The desktop is given
// every size anyway (_NET_WM_ICON), so nothing is decoded for nothing.
void AddImage(QIcon *icon, const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        icon->addPixmap(QPixmap::fromImage(image));
}

// Adds the built-in copy, an uncompressed BMP among the resources, read by
// the program's own decoder: Qt's image reader would first look over the
// image format plugins' folder for one that claims the format, and that
// costs more than the decoding.
void AddBuiltIn(QIcon *icon, const QString &path)
{
    const QResource resource(path);
    if (resource.data() == nullptr || resource.compressionAlgorithm() != QResource::NoCompression)
        return;
    bmp::Result decoded = bmp::decode({reinterpret_cast<const std::uint8_t *>(resource.data()),
                                       static_cast<std::size_t>(resource.size())});
    if (!decoded.ok || decoded.image.width == 0 || decoded.image.embedded != bmp::Embedded::None)
        return;
    const QImage image = WrapDecodedPixels(decoded.image);
    icon->addPixmap(QPixmap::fromImage(image));
}

} // namespace

QIcon WindowIconFor(const QString &appId, const QString &builtIn)
{
    // The installation's icon files are looked up where it puts them rather
    // than through the icon theme: reading the theme's index would cost every
    // start several milliseconds before the first frame. The files are small
    // (one per size), so reading them here costs little.
    QIcon icon;
    const QByteArray data = InstalledDataFolder();
    if (!data.isEmpty()) {
        const QByteArray theme = data + kThemeFolder;
        const QByteArray file = kApplicationsFolder + QFile::encodeName(appId) + kPngSuffix;
        if (DIR *folder = ::opendir(theme.constData())) {
            while (const dirent *entry = ::readdir(folder)) {
                const QByteArray path = theme + '/' + entry->d_name + file;
                if (SquareSide(entry->d_name) > 0 && IsFile(path))
                    AddImage(&icon, QFile::decodeName(path), kPngFormat);
            }
            ::closedir(folder);
        }
    }
    if (icon.isNull())
        AddBuiltIn(&icon, builtIn);
    return icon;
}
