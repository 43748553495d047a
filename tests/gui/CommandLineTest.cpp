#include "ui/CommandLineOptions.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kVersion = QStringLiteral("9.8");

struct RunCase
{
    QStringList arguments;
    QString directory;
};

TEST(CommandLine, LetsQtsOptionsThroughAndTakesOneDirectory)
{
    const RunCase cases[] = {
        {{"anim"}, ""},
        {{"anim", "frames"}, "frames"},
        {{"anim", "-platform", "xcb", "frames"}, "frames"},
        {{"anim", "--platform", "offscreen"}, ""},
        {{"anim", "-display", ":1", "-style=Fusion", "-reverse", "frames"}, "frames"},
        {{"anim", "frames", "-stylesheet", "look.qss", "-widgetcount"}, "frames"},
        {{"anim", "-qwindowgeometry", "100x100", "-qwindowtitle", "t", "/some/where"},
         "/some/where"},
        {{"anim", "--", "-frames"}, "-frames"},
    };
    for (const auto &c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments, kVersion);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(request.exitStatus) << shown << ": " << request.error.toStdString();
        EXPECT_EQ(request.directory, c.directory) << shown;
        EXPECT_EQ(request.output, QString()) << shown;
        EXPECT_EQ(request.error, QString()) << shown;
    }
}

struct InfoCase
{
    QStringList arguments;
    QString outputStart;
};

TEST(CommandLine, HelpAndVersionEndTheProgramWithStatus0)
{
    const InfoCase cases[] = {
        {{"anim", "--help"}, "Usage: anim [options] [DIRECTORY]\n"},
        {{"anim", "-h", "frames"}, "Usage: anim [options] [DIRECTORY]\n"},
        {{"/usr/bin/ANIM.EXE", "--help"}, "Usage: ANIM.EXE [options] [DIRECTORY]\n"},
        {{"anim", "--version"}, "anim 9.8\n"},
        {{"anim", "-v"}, "anim 9.8\n"},
        {{"/opt/x/ANIM.EXE", "-platform", "xcb", "--version"}, "ANIM.EXE 9.8\n"},
    };
    for (const auto &c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments, kVersion);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(request.exitStatus, 0) << shown;
        EXPECT_TRUE(request.output.startsWith(c.outputStart)) << shown << ":\n"
                                                              << request.output.toStdString();
        EXPECT_EQ(request.error, QString()) << shown;
    }
    EXPECT_EQ(ReadCommandLine({"anim", "--version"}, kVersion).output, "anim 9.8\n");
}

struct ErrorCase
{
    QStringList arguments;
    QString named; // what the error must mention
};

TEST(CommandLine, ErrorsEndTheProgramWithStatus2AndAHint)
{
    const ErrorCase cases[] = {
        {{"anim", "--bogus"}, "bogus"},       {{"anim", "-x", "frames"}, "'x'"},
        {{"anim", "--help-all"}, "help-all"}, {{"anim", "one", "two"}, "two"},
        {{"anim", "-platform"}, "platform"},  {{"anim", "--version=1"}, "version"},
    };
    for (const auto &c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments, kVersion);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(request.exitStatus, 2) << shown;
        EXPECT_EQ(request.output, QString()) << shown;
        EXPECT_TRUE(request.error.startsWith(QStringLiteral("anim: "))) << shown;
        EXPECT_TRUE(request.error.contains(c.named))
            << shown << ": " << request.error.toStdString();
        EXPECT_TRUE(
            request.error.endsWith(QStringLiteral(" Try 'anim --help' for more information.")))
            << request.error.toStdString();
        EXPECT_FALSE(request.error.contains(QLatin1Char('\n'))) << request.error.toStdString();
    }
}

} // namespace
