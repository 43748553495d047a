#include "ui/core/ErrorLine.h"

#include <cerrno>
#include <cstdio>

namespace {

QString Escaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

void PrintFileError(const QString &path, const QString &reason)
{
    const QByteArray line = QStringLiteral("%1: %2: %3\n")
                                .arg(QString::fromLocal8Bit(program_invocation_short_name),
                                     Escaped(path), Escaped(reason))
                                .toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}
