// The one line a picture that cannot be loaded puts on standard error, and
// the line a test expects there.
#pragma once

#include "StderrCapture.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/TBitmap.h"

#include <QString>
#include <cerrno>

// What loading `name` prints on standard error.
inline QString ErrorLineOf(const QString &name)
{
    StderrCapture capture;
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(name);
    } catch (const Exception &) {
    }
    return capture.Text();
}

// The line for a file at `path` refused for `reason`.
inline QString ExpectedLine(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2: %3\n")
        .arg(QString::fromLocal8Bit(program_invocation_short_name), path, reason);
}
