/*
 * Turns the raw process arguments into a request and carries out what has to happen before Qt
 * starts. Parse sorts the arguments into a folder or file, the program's own options, and Qt
 * options that it checks but otherwise leaves alone. ReadCommandLine makes a request of that
 * without touching the process, while FollowCommandLine enters the folder, prints, and exits when
 * the request holds a status. The first problem found stops the parsing and outranks --help and
 * --version.
 */
#include "ui/CommandLineOptions.h"

#include "ui/core/ErrorLine.h"
#include "ui/platform/Installation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Tells Parse where a Qt option has its value, and so whether to skip the next argument. If
// "platform" were listed as Nothing, the "xcb" of "-platform xcb" would be taken for the folder.
enum class Takes
{
    Nothing,
    NextArgument,        // "-platform xcb"
    NextArgumentOrAfter, // "-style Fusion" or "-style=Fusion"
    OnlyAfter,           // "-qmljsdebugger=port:1234", or nothing
};

struct QtOption
{
    const char *name;
    Takes takes;
};

// Qt's standard options, those of every Qt program and those of X11, as
// Qt's documentation lists them.
constexpr QtOption kQtOptions[] = {
    {"platform", Takes::NextArgument},
    {"platformpluginpath", Takes::NextArgument},
    {"platformtheme", Takes::NextArgument},
    {"plugin", Takes::NextArgument},
    {"qwindowgeometry", Takes::NextArgument},
    {"qwindowicon", Takes::NextArgument},
    {"qwindowtitle", Takes::NextArgument},
    {"session", Takes::NextArgument},
    {"style", Takes::NextArgumentOrAfter},
    {"stylesheet", Takes::NextArgumentOrAfter},
    {"reverse", Takes::Nothing},
    {"widgetcount", Takes::Nothing},
    {"qmljsdebugger", Takes::OnlyAfter},
    {"dialogs", Takes::OnlyAfter},
    {"fontengine", Takes::OnlyAfter},
    // X11's
    {"display", Takes::NextArgument},
    {"geometry", Takes::NextArgument},
    {"title", Takes::NextArgument},
    {"name", Takes::NextArgument},
    {"icon", Takes::NextArgument},
    {"font", Takes::NextArgument},
    {"fn", Takes::NextArgument},
    {"background", Takes::NextArgument},
    {"bg", Takes::NextArgument},
    {"foreground", Takes::NextArgument},
    {"fg", Takes::NextArgument},
    {"button", Takes::NextArgument},
    {"btn", Takes::NextArgument},
    {"visual", Takes::NextArgument},
    {"ncols", Takes::NextArgument},
    {"im", Takes::NextArgument},
    {"inputstyle", Takes::NextArgument},
    {"cmap", Takes::Nothing},
    {"nograb", Takes::Nothing},
    {"dograb", Takes::Nothing},
    {"sync", Takes::Nothing},
};

enum class Request
{
    Help,
    Version,
    Watch,
};

struct OwnOption
{
    const char *shortName; // null: the long form only
    const char *longName;
    Request request;
};

constexpr OwnOption kOwnOptions[] = {
    {"h", "help", Request::Help},
    {"v", "version", Request::Version},
    {nullptr, "watch", Request::Watch},
};

// When problem is not empty the other fields may be half filled, so it has to be looked at first.
struct Parsed
{
    bool help = false;
    bool version = false;
    bool watch = false;
    std::optional<QByteArray> place;
    QString problem; // why the command line is not understood
};

QString Quoted(const QByteArray &argument)
{
    return QLatin1Char('\'') + EscapedForLine(argument) + QLatin1Char('\'');
}

// Compares with one column of the table only: "--h" looks among the long names and finds nothing,
// although "-h" is known.
const OwnOption *OwnOptionNamed(const QByteArray &name, bool longForm)
{
    for (const OwnOption &option : kOwnOptions) {
        const char *wanted = longForm ? option.longName : option.shortName;
        if (wanted != nullptr && name == wanted)
            return &option;
    }
    return nullptr;
}

const QtOption *QtOptionNamed(const QByteArray &name)
{
    for (const QtOption &option : kQtOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

Parsed Parse(const QList<QByteArray> &arguments)
{
    Parsed parsed;
    bool optionsEnded = false;
    // Argument 0 is the program's path. An empty list makes no round at all.
    for (qsizetype i = 1; i < arguments.size() && parsed.problem.isEmpty(); ++i) {
        const QByteArray &argument = arguments[i];
        // A lone "-" and an empty argument count as a place, and after "--" so does a name that
        // begins with a dash, even a second "--".
        if (optionsEnded || argument == "-" || !argument.startsWith('-')) {
            if (parsed.place) {
                parsed.problem = QStringLiteral("unexpected argument %1: give one folder at most")
                                     .arg(Quoted(argument));
            }
            // A second place overwrites the first, but the problem set above ends the loop and the
            // place is then not used.
            parsed.place = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Qt takes its options with one dash or two, and so do we ours.
        const bool twoDashes = argument.startsWith("--");
        // For "--style=Fusion" the body is "style=Fusion", equals is 5 and the name is "style";
        // typedName takes the first 14 - 12 + 7 - 2 = 7 characters, "--style", so messages show
        // the dashes as typed but not the value.
        const QByteArray body = argument.mid(twoDashes ? 2 : 1);
        const qsizetype equals = body.indexOf('=');
        const QByteArray name = equals < 0 ? body : body.left(equals);
        const QByteArray typedName = argument.left(argument.size() - body.size() + name.size());
        const bool hasValue = equals >= 0;

        // A single letter after one dash is looked up as a short name, anything longer as a long
        // one, so "-help" works like "--help". The program's own options come before Qt's.
        if (const OwnOption *own = OwnOptionNamed(name, twoDashes || name.size() > 1)) {
            if (hasValue)
                parsed.problem = QStringLiteral("option %1 takes no value").arg(Quoted(typedName));
            else if (own->request == Request::Help)
                parsed.help = true;
            else if (own->request == Request::Version)
                parsed.version = true;
            else
                parsed.watch = true;
            continue;
        }
        const QtOption *qt = QtOptionNamed(name);
        // Only these two kinds accept "=": "-platform=xcb" is refused with a hint that the value
        // belongs in the next argument, while "-style=Fusion" passes.
        const bool valueAllowed =
            qt && (qt->takes == Takes::NextArgumentOrAfter || qt->takes == Takes::OnlyAfter);
        if (qt == nullptr) {
            parsed.problem = QStringLiteral("unknown option %1").arg(Quoted(argument));
        } else if (hasValue && !valueAllowed) {
            parsed.problem = qt->takes == Takes::Nothing
                                 ? QStringLiteral("option %1 takes no value").arg(Quoted(typedName))
                                 : QStringLiteral("option %1 takes its value in the next argument")
                                       .arg(Quoted(typedName));
        } else if (!hasValue &&
                   (qt->takes == Takes::NextArgument || qt->takes == Takes::NextArgumentOrAfter)) {
            if (i + 1 == arguments.size())
                parsed.problem = QStringLiteral("option %1 needs a value").arg(Quoted(typedName));
            // Steps over the value so that it is not read as a place or an option: in "-title
            // --help" the title is "--help" and no help is printed. If the value is missing, the
            // problem just set ends the loop.
            ++i;
        }
    }
    return parsed;
}

QString ProgramName(const QList<QByteArray> &arguments)
{
    if (arguments.isEmpty())
        return QStringLiteral("anim");
    const QByteArray &path = arguments.first();
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name; "/usr/bin/anim" has
    // its last slash at 8 and gives "anim".
    return EscapedForLine(path.mid(path.lastIndexOf('/') + 1));
}

CommandLineRequest UsageError(const QString &program, const QString &problem)
{
    // Both texts are put in by one arg call, so a "%1" or "%2" within the user's argument stays as
    // it is. The full stop is added here, so problems are worded without one.
    return {
        .exitStatus = kExitUsage,
        .error =
            QStringLiteral("%1: %2. Try '%1 --help' for more information.").arg(program, problem)};
}

QString HelpText(const QString &program, const QByteArray &examples)
{
    QString text =
        QStringLiteral(
            "Usage: %1 [OPTION]... [FOLDER | FILE]\n"
            "Plays the eight frames ris1.bmp, ris3.bmp, ... ris15.bmp of FOLDER in a loop,\n"
            "one every 90 ms to begin with.\n"
            "\n"
            "  FOLDER         read the frames from there, as if started there\n"
            "                 (default: the current folder)\n"
            "  FILE           a file in the folder, such as one of its frames: the same\n"
            "                 as giving the folder that holds it\n"
            "  -h, --help     print this help and exit\n"
            "  -v, --version  print the version and exit\n"
            "      --watch    read a frame file again whenever it is written, replaced or\n"
            "                 created, while the animation plays\n"
            "\n"
            "The standard options of Qt programs (-platform, -display, -style, ...) work\n"
            "as well.\n"
            "\n"
            "In the window, \"<\" and \">\" make the interval 5 ms shorter or longer, and a\n"
            "click pauses or resumes. Tab moves between the buttons; Space or Enter presses\n"
            "the one with the focus. Ctrl+Q or Ctrl+W closes the window.\n")
            .arg(program);
    if (!examples.isEmpty())
        text +=
            QStringLiteral("\nExample: %1 %2\n").arg(program, EscapedForLine(ShellWord(examples)));
    return text;
}

} // namespace

CommandLineRequest ReadCommandLine(const QList<QByteArray> &arguments, const QString &version,
                                   const QByteArray &examples)
{
    const QString program = ProgramName(arguments);
    const Parsed parsed = Parse(arguments);
    // The order of these checks sets the precedence: "--help --version" prints the help, and
    // "--help" beside an unknown option is a usage error.
    if (!parsed.problem.isEmpty())
        return UsageError(program, parsed.problem);
    if (parsed.help)
        return {.exitStatus = kExitSuccess, .output = HelpText(program, examples).toUtf8()};
    if (parsed.version)
        return {.exitStatus = kExitSuccess,
                .output = QStringLiteral("%1 %2\n").arg(program, version).toUtf8()};
    // With exitStatus left unset, the program goes on to start.
    return {.place = parsed.place, .watch = parsed.watch};
}

QByteArray FolderOf(const QByteArray &place)
{
    struct stat status
    {};
    // stat follows links, so a link to a folder counts as a folder. A path that cannot be examined
    // is returned unchanged, so that entering it fails and the message names what the user typed.
    if (::stat(place.constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return place;
    const qsizetype slash = place.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // "/a.bmp" has its slash at 0, where left(0) would give an empty path instead of the root;
    // "frames/a.bmp" gives "frames".
    return slash == 0 ? QByteArrayLiteral("/") : place.left(slash);
}

bool WriteAndFlush(std::FILE *stream, const QByteArray &bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stream) == size;
    // The flush comes first in the condition so that it runs even after a short write. Buffered
    // bytes may fail only here, so fwrite's count alone does not prove that the output arrived.
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

CommandLineRequest FollowCommandLine(const QList<QByteArray> &arguments, const QString &version)
{
    const QString program = ProgramName(arguments);
    CommandLineRequest request = ReadCommandLine(arguments, version, InstalledExamplesFolder());
    // The folder is entered only when the program is to go on. This changes the directory of the
    // whole process, so relative file names used later start from there.
    if (!request.exitStatus && request.place) {
        const QByteArray folder = FolderOf(*request.place);
        if (::chdir(folder.constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            // Replaces the whole request, so that the steps below print the error and exit with
            // the usage status.
            request = UsageError(
                program, QStringLiteral("cannot enter folder %1: %2").arg(Quoted(folder), reason));
        }
    }
    // Help that could not be written turns success into status 1, so a script can tell that the
    // output was lost.
    if (!request.output.isEmpty() && !WriteAndFlush(stdout, request.output)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        request = {.exitStatus = kExitFailure,
                   .error = QStringLiteral("%1: write error: %2").arg(program, reason)};
    }
    if (!request.error.isEmpty())
        WriteAndFlush(stderr, (request.error + QLatin1Char('\n')).toUtf8());
    // Reached after both streams are flushed. A caller gets the request back only when no status
    // is set.
    if (request.exitStatus)
        std::exit(*request.exitStatus);
    return request;
}
