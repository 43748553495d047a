// Reads a picture file whole, refusing anything that is not a regular file so
// that a directory, FIFO, device or socket can neither block nor flood us.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The whole file, or nothing for a regular file larger than `maxSize`, which
// is left unread. Raises EFOpenError with
// "Cannot open file "<absolute path>". <reason>" when it cannot be read.
std::optional<QByteArray> ReadPictureFile(const QString &fileName, qint64 maxSize);
