// What this installation holds beside the program, found from the program's
// own location, so that a package and an install into ~/.local each name
// their own files.
#pragma once

#include <QByteArray>

// The installation's data folder (<prefix>/share), canonical; empty when the
// program does not run from an installation.
QByteArray InstalledDataFolder();

// Its folder of example frames; empty when there is none.
QByteArray InstalledExamplesFolder();

// `word` ready to be pasted into a shell: as it is when it is plain, else in
// single quotes.
[[gnu::cold]] QByteArray ShellWord(const QByteArray &word);
