// Picture files read and decoded ahead, on a thread that is waiting anyway
// while Qt starts, for the bitmaps that load them as the main form is
// created. A bitmap takes a picture read ahead only when its file is still
// the one that was read; anything else (a file missing, changed, refused,
// or not reached yet) it reads itself, as if nothing had been read ahead,
// with the same errors at the same moment.
#pragma once

#include "bmp/bmp.h"
#include "ui/picture/PictureFileReader.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace PictureReadAhead {

// A picture read ahead. A picture whose file declares no colour space needs
// no more work: `image` holds its pixels as the bitmap keeps them, made on
// the reading thread. Otherwise `image` is null and `decoded` still holds
// the pixels, whose colours the bitmap converts.
struct Picture
{
    bmp::Result decoded;
    QImage image;
};

// Names the files (as the bitmaps will name them) before ReadAll starts.
void Expect(const QStringList &fileNames);

// Reads and decodes the expected files one after the other on the calling
// thread, leaving out each one a bitmap has asked for already.
void ReadAll();

// The decoded picture of `fileName` if it was read ahead from the file that
// `identity` tells, unchanged, without a fault: given once, then forgotten.
// Waits while that file is being read; nothing when it is not read yet.
std::optional<Picture> Take(const QString &fileName, const FileIdentity &identity);

} // namespace PictureReadAhead
