// Reads a picture file whole, refusing anything that is not a regular file so
// that a directory, FIFO, device or socket can neither block nor flood us.
#pragma once

#include <QByteArray>
#include <QString>

// The whole file, or EFOpenError with "Cannot open file "<absolute path>". <reason>".
// A regular file larger than maxSize raises EInvalidGraphic with `tooLargeMessage`.
QByteArray ReadPictureFile(const QString &fileName, qint64 maxSize, const QString &tooLargeMessage);
