// The line on standard error that gives the precise reason behind an error
// box: the program's name, the file's full path and the reason, e.g.
// "anim: /home/u/f/ris5.bmp: RLE8 data: a run crosses the end of row 12".
#pragma once

#include <QString>

// Control characters in the path or the reason are written as \xNN, so that
// the line stays one line whatever the file is called.
void PrintFileError(const QString &path, const QString &reason);
