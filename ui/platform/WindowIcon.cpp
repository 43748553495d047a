#include "ui/platform/WindowIcon.h"

#include "ui/platform/Installation.h"

#include <QFile>

namespace {

constexpr char kDefaultTheme[] = "hicolor";

} // namespace

QIcon WindowIconFor(const QString &appId, const QString &builtIn)
{
    // An installation under a prefix the desktop does not search (an install
    // for the tests, a prefix of one's own) still finds its own icon.
    const QByteArray data = InstalledDataFolder();
    if (!data.isEmpty()) {
        const QString icons = QFile::decodeName(data + "/icons");
        QStringList paths = QIcon::themeSearchPaths();
        if (!paths.contains(icons)) {
            paths.append(icons);
            QIcon::setThemeSearchPaths(paths);
        }
    }
    // Outside a desktop that names its icon theme, the freedesktop default.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QString::fromLatin1(kDefaultTheme));
    return QIcon::fromTheme(appId, QIcon(builtIn));
}
