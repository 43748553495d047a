/*
 * Locates folders relative to the running executable and quotes words for a shell. The data folder
 * is derived from the program's path, and the examples folder from the data folder; a failure at
 * any step comes out as an empty array.
 */
#include "ui/platform/Installation.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's own path, links resolved.
QByteArray ProgramPath()
{
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path short without an error, so a result that fills the buffer counts
    // as a failure.
    if (length <= 0 || length >= path.size())
        return {};
    path.truncate(length);
    return path;
}

// `path` with links, "." and ".." resolved, when it names a directory.
QByteArray ExistingFolder(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr)
        return {};
    const QByteArray folder(resolved);
    std::free(resolved);
    struct stat status
    {};
    if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return folder;
}

bool SafeInShell(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("/._-+,:@%").contains(c);
}

} // namespace

QByteArray InstalledDataFolder()
{
    const QByteArray program = ProgramPath();
    if (program.isEmpty())
        return {};
    const QByteArray folder = program.left(program.lastIndexOf('/'));
    return ExistingFolder(folder + '/' + ANIM_DATA_FROM_BINARY);
}

QByteArray InstalledExamplesFolder()
{
    const QByteArray data = InstalledDataFolder();
    return data.isEmpty() ? data : ExistingFolder(data + "/anim/examples");
}

QByteArray ShellWord(const QByteArray &word)
{
    // An empty word must be quoted too, or it would vanish from the command line.
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), SafeInShell))
        return word;
    QByteArray quoted = word;
    // Nothing can be escaped inside single quotes, so the quote is closed and reopened around an
    // escaped one: it's becomes 'it'\''s'.
    quoted.replace('\'', QByteArrayLiteral("'\\''"));
    return '\'' + quoted + '\'';
}
