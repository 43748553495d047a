#include "ui/platform/XDisplayName.h"

namespace {

// Where a local X server listens: this folder, "X" and the display number.
constexpr char kLocalSocketPrefix[] = "/tmp/.X11-unix/X";
// The only host part that still means this machine's local socket.
constexpr QStringView kUnixHost = u"unix";

bool IsNumber(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QByteArray LocalXSocketPath(QStringView display)
{
    const qsizetype colon = display.indexOf(u':');
    if (colon < 0)
        return {};
    const QStringView host = display.first(colon);
    if (!host.isEmpty() && host != kUnixHost)
        return {};
    QStringView number = display.sliced(colon + 1);
    if (const qsizetype dot = number.indexOf(u'.'); dot >= 0) {
        if (!IsNumber(number.sliced(dot + 1)))
            return {};
        number = number.first(dot);
    }
    if (!IsNumber(number))
        return {};
    return kLocalSocketPrefix + number.toLatin1();
}
