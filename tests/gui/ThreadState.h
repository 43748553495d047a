// What /proc says of one of this process's threads.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <sys/types.h>

inline bool ThreadExists(pid_t thread)
{
    return QDir(QStringLiteral("/proc/self/task/%1").arg(thread)).exists();
}

// Whether the thread sleeps: the third field of its stat line is 'S'.
inline bool ThreadSleeps(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) == "S";
}
