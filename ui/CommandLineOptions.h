// The program's command line, `anim [OPTION]... [FOLDER | FILE]`, read
// before Qt opens a display, so that --help, --version and a command line
// that is not understood need none. Qt's own standard options (-platform,
// -display, -style, ...) are let through for QApplication, which takes them
// out itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <optional>

struct CommandLineRequest
{
    // Set when the program is to end at once with this status: after --help or
    // --version (0) or a command line that is not understood (2).
    std::optional<int> exitStatus{};
    QByteArray output{}; // for standard output: the help or the version
    QString error{};     // one line for standard error, without its line break
    // The FOLDER or FILE argument as given; none: the current directory.
    std::optional<QByteArray> place{};
    bool watch = false; // --watch: frame files are read again when they change
};

// `arguments` as the process got them, the program's path first, byte for
// byte. `examples` is the installed example folder the help names; none
// when empty.
CommandLineRequest ReadCommandLine(const QList<QByteArray> &arguments, const QString &version,
                                   const QByteArray &examples = {});

// The folder that a FOLDER or FILE argument stands for: a file (anything
// there that is not a directory) stands for the folder that holds it, as
// image viewers take one.
QByteArray FolderOf(const QByteArray &place);

// Writes all of `bytes` and flushes the stream; false, with errno set, when
// either fails.
bool WriteAndFlush(std::FILE *stream, const QByteArray &bytes);

// Reads the command line and does what it asks before Qt starts: prints the
// help or the version, or the error, and ends the process with the request's
// status; or enters the folder (one that cannot be entered is an error of
// the command line) and returns the request. Output that cannot be written
// ends the process with status 1.
CommandLineRequest FollowCommandLine(const QList<QByteArray> &arguments, const QString &version);
