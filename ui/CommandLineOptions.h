// The program's command line, `anim [OPTION]... [DIRECTORY]`, read before Qt
// opens a display, so that --help, --version and a command line that is not
// understood need none. Qt's own standard options (-platform, -display,
// -style, ...) are let through for QApplication, which takes them out itself.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct CommandLineRequest
{
    // Set when the program is to end at once with this status: after --help or
    // --version (0) or a command line that is not understood (2).
    std::optional<int> exitStatus{};
    QString output{};    // for standard output: the help or the version
    QString error{};     // one line for standard error
    QString directory{}; // where to read the frames; empty: the current directory
};

// `arguments` as the process got them, the program's path first.
CommandLineRequest ReadCommandLine(const QStringList &arguments, const QString &version);

// Reads the command line and does what it asks before Qt starts: prints the
// help or the version, or the error, and ends the process with the request's
// status; or enters DIRECTORY (a DIRECTORY that cannot be entered is an error
// of the command line).
void FollowCommandLine(const QStringList &arguments, const QString &version);
