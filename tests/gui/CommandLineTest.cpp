/*
 * Runs tables of argument lists through ReadCommandLine and compares the fields of the
 * CommandLineRequest it returns. Ordinary command lines leave exitStatus testing false and fill
 * place and watch, help and version put their text in output with status 0, and errors put one
 * line in error with status 2. Two more tests go past the parser: FolderOf is checked against a
 * real scratch folder, WriteAndFlush against Linux device files. The tests share only constants,
 * so they can run in any order.
 */
#include "ui/CommandLineOptions.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The cases for --version and -v spell 9.8 out in their expected output, so this value and those
// strings change together.
const QString kVersion = QStringLiteral("9.8");
// Starts with the full stop that ends the problem, so the problem texts in ErrorCase have none of
// their own.
const QString kHint = QStringLiteral(". Try 'anim --help' for more information.");

// For failure messages only. Joining with spaces hides where one argument ends: an argument "a b"
// looks the same as the two arguments "a" and "b".
std::string Shown(const QByteArrayList &arguments)
{
    return arguments.join(' ').toStdString();
}

// Every Qt option with the value it takes, if any, then a folder: an option
// read as taking no value leaves its value as a second folder, one read as
// taking a value swallows the folder.
struct QtOptionCase
{
    // A value given in the next argument is an element of its own; the form with '=' stays a
    // single element.
    QByteArrayList option;
};

// -style and -stylesheet are listed in both forms, with the value in the next argument and after
// '='. The last two entries check that two dashes are read like one.
const QtOptionCase kQtOptionCases[] = {
    {{"-platform", "xcb"}},
    {{"-platformpluginpath", "/p"}},
    {{"-platformtheme", "gtk3"}},
    {{"-plugin", "evdevtouch"}},
    {{"-qmljsdebugger=port:1234"}},
    {{"-qmljsdebugger"}},
    {{"-qwindowgeometry", "100x100+0+0"}},
    {{"-qwindowicon", "icon.png"}},
    {{"-qwindowtitle", "t"}},
    {{"-reverse"}},
    {{"-session", "s1"}},
    {{"-style", "Fusion"}},
    {{"-style=Fusion"}},
    {{"-stylesheet", "look.qss"}},
    {{"-stylesheet=look.qss"}},
    {{"-widgetcount"}},
    {{"-dialogs=none"}},
    {{"-fontengine=freetype"}},
    {{"-display", ":1"}},
    {{"-geometry", "100x100+0+0"}},
    {{"-title", "t"}},
    {{"-name", "n"}},
    {{"-icon", "icon.png"}},
    {{"-font", "Arial"}},
    {{"-fn", "Arial"}},
    {{"-background", "red"}},
    {{"-bg", "red"}},
    {{"-foreground", "blue"}},
    {{"-fg", "blue"}},
    {{"-button", "grey"}},
    {{"-btn", "grey"}},
    {{"-visual", "TrueColor"}},
    {{"-ncols", "8"}},
    {{"-cmap"}},
    {{"-im", "ibus"}},
    {{"-inputstyle", "onthespot"}},
    {{"-nograb"}},
    {{"-dograb"}},
    {{"-sync"}},
    {{"--platform", "offscreen"}},
    {{"--reverse"}},
};

// Each option is tried on both sides of the folder, because the mistakes show in different places.
// If -reverse were read as taking a value, "anim -reverse frames" would lose its folder, while in
// "anim frames -reverse" the value would be missing.
TEST(CommandLine, LetsEachOfQtsOptionsThroughWithItsValue)
{
    for (const auto &c : kQtOptionCases) {
        for (const bool folderFirst : {false, true}) {
            QByteArrayList arguments{"anim"};
            if (folderFirst)
                arguments << "frames" << c.option;
            else
                arguments << c.option << "frames";
            const CommandLineRequest request = ReadCommandLine(arguments, kVersion);
            EXPECT_FALSE(request.exitStatus)
                << Shown(arguments) << ": " << request.error.toStdString();
            EXPECT_EQ(request.place, QByteArray("frames")) << Shown(arguments);
            // Qt compares a null and an empty QByteArray as equal, so this asks only that there is
            // no text.
            EXPECT_EQ(request.output, QByteArray()) << Shown(arguments);
        }
    }
}

struct PlaceCase
{
    QByteArrayList arguments;
    // No value means that no folder was given, which differs from an empty array, an argument that
    // was given but is empty.
    std::optional<QByteArray> place;
};

TEST(CommandLine, TakesOneFolderOrFileAsGiven)
{
    // A lone "-" is a place and not an option, and after "--" a leading dash no longer makes an
    // option. The last case is not valid UTF-8: the bytes must come back unchanged, which a detour
    // through QString would not ensure.
    const PlaceCase cases[] = {
        {{"anim"}, std::nullopt},
        {{"anim", "frames"}, "frames"},
        {{"anim", "/some/where/ris1.bmp"}, "/some/where/ris1.bmp"},
        {{"anim", ""}, ""}, // refused later, when it cannot be entered
        {{"anim", "-"}, "-"},
        {{"anim", "--", "-frames"}, "-frames"},
        {{"anim", "a\xff\xfe"}, "a\xff\xfe"},
    };
    for (const auto &c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments, kVersion);
        EXPECT_FALSE(request.exitStatus) << Shown(c.arguments);
        EXPECT_EQ(request.place, c.place) << Shown(c.arguments);
        EXPECT_EQ(request.error, QString()) << Shown(c.arguments);
    }
}

struct WatchCase
{
    QByteArrayList arguments;
    bool watch;
    std::optional<QByteArray> place;
};

TEST(CommandLine, WatchIsAskedForByItsOwnOptionOnly)
{
    // Watching may be asked for before or after the folder and with one dash or two. After "--"
    // the same word is a folder name, so watch stays false and place becomes "--watch".
    const WatchCase cases[] = {
        {{"anim"}, false, std::nullopt},
        {{"anim", "frames"}, false, "frames"},
        {{"anim", "--watch"}, true, std::nullopt},
        {{"anim", "--watch", "frames"}, true, "frames"},
        {{"anim", "frames", "-watch"}, true, "frames"},
        {{"anim", "-platform", "xcb", "frames", "--watch"}, true, "frames"},
        {{"anim", "--", "--watch"}, false, "--watch"},
    };
    for (const auto &c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments, kVersion);
        EXPECT_FALSE(request.exitStatus)
            << Shown(c.arguments) << ": " << request.error.toStdString();
        EXPECT_EQ(request.watch, c.watch) << Shown(c.arguments);
        EXPECT_EQ(request.place, c.place) << Shown(c.arguments);
    }
    // Neither a value attached to the option nor a short letter turns watching on: both are
    // errors, and watch must stay false although "--watch=yes" begins with the right name.
    for (const QByteArrayList &arguments :
         {QByteArrayList{"anim", "--watch=yes"}, QByteArrayList{"anim", "-w"}}) {
        const CommandLineRequest request = ReadCommandLine(arguments, kVersion);
        EXPECT_EQ(request.exitStatus, 2) << Shown(arguments);
        EXPECT_FALSE(request.watch) << Shown(arguments);
    }
}

struct InfoCase
{
    QByteArrayList arguments;
    // Compared with the beginning of the output only, so the rest of the help can change without
    // touching these cases.
    QByteArray outputStart;
};

TEST(CommandLine, HelpAndVersionEndTheProgramWithStatus0)
{
    // The name printed is the last part of the first argument with its case and extension kept:
    // "/usr/bin/ANIM.EXE" gives "ANIM.EXE". A folder or a Qt option on the same command line does
    // not keep the text from being given.
    const InfoCase cases[] = {
        {{"anim", "--help"}, "Usage: anim [OPTION]... [FOLDER | FILE]\n"},
        {{"anim", "-h", "frames"}, "Usage: anim [OPTION]... [FOLDER | FILE]\n"},
        {{"anim", "-help"}, "Usage: anim [OPTION]... [FOLDER | FILE]\n"},
        {{"/usr/bin/ANIM.EXE", "--help"}, "Usage: ANIM.EXE [OPTION]... [FOLDER | FILE]\n"},
        {{"anim", "--version"}, "anim 9.8\n"},
        {{"anim", "-v"}, "anim 9.8\n"},
        {{"/opt/x/ANIM.EXE", "-platform", "xcb", "--version"}, "ANIM.EXE 9.8\n"},
    };
    for (const auto &c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments, kVersion);
        EXPECT_EQ(request.exitStatus, 0) << Shown(c.arguments);
        EXPECT_TRUE(request.output.startsWith(c.outputStart)) << Shown(c.arguments) << ":\n"
                                                              << request.output.toStdString();
        EXPECT_EQ(request.error, QString()) << Shown(c.arguments);
    }
    // The whole output this time: the prefix check above would not notice anything printed after
    // the version line.
    EXPECT_EQ(ReadCommandLine({"anim", "--version"}, kVersion).output, "anim 9.8\n");
}

struct ExampleCase
{
    // Passed as the third argument of ReadCommandLine; an empty one stands for no installed
    // examples.
    QByteArray examples;
    QByteArray line; // in the help; none when empty
};

TEST(CommandLine, HelpNamesTheInstalledExamplesWhenThereAreAny)
{
    // The path is quoted for a shell only where it needs it, here for a space or a quote. A quote
    // inside closes the quoted text, adds an escaped quote and opens it again, so it's becomes
    // 'it'\''s' once the C++ escapes are read.
    const ExampleCase cases[] = {
        {"/usr/share/anim/examples", "\nExample: anim /usr/share/anim/examples\n"},
        {"/home/u/my frames", "\nExample: anim '/home/u/my frames'\n"},
        {"/home/u/it's", "\nExample: anim '/home/u/it'\\''s'\n"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QByteArray help = ReadCommandLine({"anim", "--help"}, kVersion, c.examples).output;
        // An empty needle would match any help text, so the case without examples looks for the
        // word itself. The other cases also require the example to be the last line.
        if (c.line.isEmpty())
            EXPECT_FALSE(help.contains("Example")) << help.toStdString();
        else
            EXPECT_TRUE(help.endsWith(c.line)) << help.toStdString();
    }
    const QByteArray help = ReadCommandLine({"anim", "--help"}, kVersion).output;
    for (const char *part : {"FILE", "--version", "-platform", "Ctrl+Q", "Ctrl+W", "Space"})
        EXPECT_TRUE(help.contains(part)) << part << " is not in the help:\n" << help.toStdString();
}

struct ErrorCase
{
    QByteArrayList arguments;
    QString problem; // the line between "anim: " and the hint
};

TEST(CommandLine, ErrorsAreOneLineWithTheArgumentAsTypedAndStatus2)
{
    // Options are quoted with the dashes and the '=' part as typed, and "-hv" is not split into -h
    // and -v. A newline byte becomes the four characters \x0a, which keeps the message on one
    // line, while valid UTF-8 such as the Cyrillic name passes unchanged. When adding cases, mind
    // that a C++ \x escape takes in every hex digit that follows it.
    const ErrorCase cases[] = {
        {{"anim", "--bogus"}, "unknown option '--bogus'"},
        {{"anim", "-x", "frames"}, "unknown option '-x'"},
        {{"anim", "--help-all"}, "unknown option '--help-all'"},
        {{"anim", "--bogus=1"}, "unknown option '--bogus=1'"},
        {{"anim", "-hv"}, "unknown option '-hv'"},
        {{"anim", "one", "two"}, "unexpected argument 'two': give one folder at most"},
        {{"anim", "-platform"}, "option '-platform' needs a value"},
        {{"anim", "frames", "--title"}, "option '--title' needs a value"},
        {{"anim", "--version=1"}, "option '--version' takes no value"},
        {{"anim", "-reverse=yes"}, "option '-reverse' takes no value"},
        {{"anim", "-platform=xcb"}, "option '-platform' takes its value in the next argument"},
        // Control characters and bytes that are not UTF-8 are written escaped.
        {{"anim", "--a\nb\x1b[31m"}, "unknown option '--a\\x0ab\\x1b[31m'"},
        {{"anim", "one", "a\nb\x1b[31m"},
         "unexpected argument 'a\\x0ab\\x1b[31m': give one folder at most"},
        {{"anim", "one", "\xff\xfe.bmp"},
         "unexpected argument '\\xff\\xfe.bmp': give one folder at most"},
        {{"anim", "one", "Ровта"}, "unexpected argument 'Ровта': give one folder at most"},
    };
    for (const auto &c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments, kVersion);
        EXPECT_EQ(request.exitStatus, 2) << Shown(c.arguments);
        EXPECT_EQ(request.output, QByteArray()) << Shown(c.arguments);
        // The first case makes: anim: unknown option '--bogus'. Try 'anim --help' for more
        // information. Prefix and hint both spell "anim", so each case has it as its first
        // argument, and the error carries no newline at its end.
        EXPECT_EQ(request.error, QStringLiteral("anim: ") + c.problem + kHint)
            << Shown(c.arguments);
    }
}

TEST(CommandLine, AFileStandsForTheFolderThatHoldsIt)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray folder = QFile::encodeName(scratch.path());
    ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("sub")));
    QFile frame(scratch.filePath(QStringLiteral("ris1.bmp")));
    // Opening for writing creates the file, and it stays empty: FolderOf has to recognise a file
    // without any picture in it.
    ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
    frame.close();

    // Only an existing file is cut back to its folder. Folders, the missing path, the empty one
    // and the root come back as they are, so a wrong name is still there to be reported as typed.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {folder + "/ris1.bmp", folder},
        {folder + "/sub", folder + "/sub"},
        {folder, folder},
        {folder + "/missing.bmp", folder + "/missing.bmp"}, // cannot be entered
        {"", ""},
        {"/", "/"},
    };
    for (const auto &[place, expected] : cases)
        EXPECT_EQ(FolderOf(place), expected) << place.toStdString();
}

TEST(CommandLine, AFailedWriteIsSeenAtTheFlush)
{
    // Every write to /dev/full fails with ENOSPC. The text is short enough to stay in the stdio
    // buffer, so the failure comes up only when the buffer is flushed.
    std::FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Cleared so that a value left by an earlier call cannot satisfy the check below; errno is
    // read before fclose, which may change it.
    errno = 0;
    EXPECT_FALSE(WriteAndFlush(full, QByteArrayLiteral("anim 1.0\n")));
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(full);

    // /dev/null takes everything, which shows that the false above came from the device and is not
    // the answer to every call.
    std::FILE *sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(WriteAndFlush(sink, QByteArrayLiteral("anim 1.0\n")));
    std::fclose(sink);
}

} // namespace
