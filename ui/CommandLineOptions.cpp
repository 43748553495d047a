#include "ui/CommandLineOptions.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 2;

// Qt's standard options taking a value, and those without one.
const char *const kQtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme",
    "plugin",      "qmljsdebugger",      "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",
    "display",     "geometry",           "style",
    "stylesheet",
};
const char *const kQtFlags[] = {"reverse", "widgetcount"};

void AddQtOptions(QCommandLineParser &parser)
{
    for (const char *name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

CommandLineRequest UsageError(const QString &program, const QString &problem)
{
    return {
        .exitStatus = kExitUsage,
        .error =
            QStringLiteral("%1: %2 Try '%1 --help' for more information.").arg(program, problem)};
}

QString ProgramName(const QStringList &arguments)
{
    return arguments.isEmpty() ? QStringLiteral("anim") : QFileInfo(arguments.first()).fileName();
}

} // namespace

CommandLineRequest ReadCommandLine(const QStringList &arguments, const QString &version)
{
    const QString program = ProgramName(arguments);
    QCommandLineParser parser;
    // Qt's options are written with one dash ("-platform xcb").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Plays the eight frames ris1.bmp, ris3.bmp, ... ris15.bmp of DIRECTORY in "
                       "a loop.\nThe standard options of Qt programs (-platform, -display, "
                       "-style, ...) work as well."));
    // Qt's own help and version options would print the Qt application's
    // details, which does not exist yet.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays the version."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument(
        QStringLiteral("DIRECTORY"),
        QStringLiteral("The folder to read the frames from, as if started there (default: the "
                       "current directory)."),
        QStringLiteral("[DIRECTORY]"));
    AddQtOptions(parser);

    if (!parser.parse(arguments))
        return UsageError(program, parser.errorText());
    if (parser.isSet(helpOption)) {
        QString text = parser.helpText();
        // The usage line names the program as it was started.
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S*")),
                     QStringLiteral("Usage: ") + program);
        return {.exitStatus = kExitSuccess, .output = text};
    }
    if (parser.isSet(versionOption))
        return {.exitStatus = kExitSuccess,
                .output = QStringLiteral("%1 %2\n").arg(program, version)};
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return UsageError(program,
                          QStringLiteral("Unexpected argument '%1': give one DIRECTORY at most.")
                              .arg(positional.at(1)));
    return {.directory = positional.value(0)};
}

void FollowCommandLine(const QStringList &arguments, const QString &version)
{
    CommandLineRequest request = ReadCommandLine(arguments, version);
    if (!request.exitStatus && !request.directory.isEmpty() &&
        ::chdir(QFile::encodeName(request.directory).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        request = UsageError(
            ProgramName(arguments),
            QStringLiteral("Cannot enter DIRECTORY '%1': %2.").arg(request.directory, reason));
    }
    const QByteArray output = request.output.toLocal8Bit();
    std::fwrite(output.constData(), 1, static_cast<std::size_t>(output.size()), stdout);
    if (!request.error.isEmpty())
        std::fprintf(stderr, "%s\n", request.error.toLocal8Bit().constData());
    if (request.exitStatus) {
        std::fflush(stdout);
        std::exit(*request.exitStatus);
    }
}
