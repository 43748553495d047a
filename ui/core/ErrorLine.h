// The lines the program writes on standard error: the precise reason behind
// an error box, with the program's name, the file's full path and the
// reason, e.g. "anim: /home/u/f/ris5.bmp: RLE8 data: a run crosses the end
// of row 12"; and text from outside made safe to show in such a line.
#pragma once

#include <QByteArray>
#include <QString>

// Outside text as one readable line that names it exactly: control
// characters, and bytes that are not valid UTF-8, are written as \xNN.
QString EscapedForLine(const QByteArray &bytes);
QString EscapedForLine(const QString &text);

// The path is the file's name as the system holds it, whatever its encoding.
[[gnu::cold]] void PrintFileError(const QByteArray &path, const QString &reason);

// A line of advice, after the program's name: "anim: <note>".
[[gnu::cold]] void PrintNote(const QString &note);
