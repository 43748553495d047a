#include "ui/platform/WindowIcon.h"

#include "ui/platform/Installation.h"

#include <QFile>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Where an installation puts its icons: the freedesktop default theme, one
// folder per size ("48x48"), each with the applications' icons.
constexpr char kThemeFolder[] = "/icons/hicolor";
constexpr char kApplicationsFolder[] = "/apps/";
constexpr char kPngSuffix[] = ".png";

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
                const int side = SquareSide(entry->d_name);
                const QByteArray path = theme + '/' + entry->d_name + file;
                if (side > 0 && IsFile(path))
                    icon.addFile(QFile::decodeName(path), QSize(side, side));
            }
            ::closedir(folder);
        }
    }
    return icon.isNull() ? QIcon(builtIn) : icon;
}
