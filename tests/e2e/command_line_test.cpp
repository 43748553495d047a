// The installed program's command line: --help and --version and the
// errors of the command line need no display; a FOLDER is read as if the
// program had been started there, and a FILE stands for its folder; without
// a display, or on one that does not answer, it says what it tried.
#include "anim_fixture.h"
#include "child_process.h"
#include "display_loss_check.h"
#include "installed.h"
#include "scratch.h"
#include "test_frames.h"
#include "window_layout.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kExitNoDisplay = 1;
constexpr int kExitUsage = 2;
// Nothing listens there: the test servers take no TCP connections.
const std::string kDeadXDisplay = "127.0.0.1:9999";

// A scratch folder with an environment that reaches no display at all.
class WithoutDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch_ = makeScratchDirectory();
        fs::permissions(scratch_, fs::perms::owner_all, fs::perm_options::replace);
        environment_ = privateEnvironment(scratch_);
        environment_.push_back("XDG_RUNTIME_DIR=" + scratch_.string());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    ToolResult run(const std::vector<std::string> &arguments, const Environment &extra = {},
                   std::chrono::milliseconds patience = kPatience)
    {
        std::vector<std::string> argv{installedProgram().string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Environment environment = environment_;
        environment.insert(environment.end(), extra.begin(), extra.end());
        return runTool(argv, environment, patience);
    }

    fs::path scratch_;
    Environment environment_;
};

bool isOneLine(const std::string &text)
{
    return !text.empty() && text.find('\n') == text.size() - 1;
}

struct InfoCase
{
    std::vector<std::string> arguments;
    std::string outputStart;
};

TEST_F(WithoutDisplay, HelpAndVersionArePrintedAndEndTheProgram)
{
    const std::string usage = "Usage: anim [OPTION]... [FOLDER | FILE]\n";
    const std::string version = std::string("anim ") + ANIM_VERSION + "\n";
    const InfoCase cases[] = {
        {{"--help"}, usage},      {{"-h"}, usage},   {{"-platform", "xcb", "--help"}, usage},
        {{"--version"}, version}, {{"-v"}, version},
    };
    for (const auto &c : cases) {
        const ToolResult result = run(c.arguments);
        EXPECT_EQ(result.status, 0) << describe(c.arguments);
        EXPECT_TRUE(result.output.starts_with(c.outputStart)) << describe(c.arguments) << ":\n"
                                                              << result.output;
        EXPECT_EQ(result.errors, "") << describe(c.arguments);
    }
    EXPECT_EQ(run({"--version"}).output, version);
    const std::string help = run({"--help"}).output;
    for (const char *part : {"--version", "FOLDER", "FILE", "-platform", "Ctrl+Q"})
        EXPECT_NE(help.find(part), std::string::npos) << part << " is not in the help:\n" << help;
}

TEST_F(WithoutDisplay, HelpEndsWithTheExampleOfItsOwnInstallation)
{
    const std::string examples = fs::canonical(kInstalledPrefix / "share/anim/examples").string();
    EXPECT_TRUE(run({"--help"}).output.ends_with("\nExample: anim " + examples + "\n"));
    // The program of the build tree has no examples beside it.
    const ToolResult built = runTool({ANIM_BUILT_PROGRAM, "--help"}, environment_);
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.output.find("Example"), std::string::npos) << built.output;
}

struct ErrorLineCase
{
    std::vector<std::string> arguments;
    std::string line; // the whole of standard error
};

TEST_F(WithoutDisplay, CommandLineErrorsGiveOneLineAndStatus2)
{
    fs::create_directories(scratch_ / "one");
    fs::create_directories(scratch_ / "two");
    const std::string missing = (scratch_ / "missing").string();
    const std::string hint = ". Try 'anim --help' for more information.\n";
    const ErrorLineCase cases[] = {
        {{"--frobnicate"}, "anim: unknown option '--frobnicate'" + hint},
        {{"-x"}, "anim: unknown option '-x'" + hint},
        {{"--help-all"}, "anim: unknown option '--help-all'" + hint},
        {{(scratch_ / "one").string(), (scratch_ / "two").string()},
         "anim: unexpected argument '" + (scratch_ / "two").string() +
             "': give one folder at most" + hint},
        {{"-platform"}, "anim: option '-platform' needs a value" + hint},
        {{missing},
         "anim: cannot enter folder '" + missing + "': No such file or directory" + hint},
        {{""}, "anim: cannot enter folder '': No such file or directory" + hint},
        {{missing + "/ris1.bmp"},
         "anim: cannot enter folder '" + missing + "/ris1.bmp': No such file or directory" + hint},
        // What comes from outside is written escaped, exactly and on one line.
        {{"a\nb\x1b[31m"},
         "anim: cannot enter folder 'a\\x0ab\\x1b[31m': No such file or directory" + hint},
        {{"/x\xff\xfe"},
         "anim: cannot enter folder '/x\\xff\\xfe': No such file or directory" + hint},
        {{"--a\x1b]0;t\x07"}, "anim: unknown option '--a\\x1b]0;t\\x07'" + hint},
    };
    for (const auto &c : cases) {
        const ToolResult result = run(c.arguments);
        EXPECT_EQ(result.status, kExitUsage) << describe(c.arguments);
        EXPECT_EQ(result.output, "") << describe(c.arguments);
        EXPECT_EQ(result.errors, c.line) << describe(c.arguments);
    }
}

TEST_F(WithoutDisplay, AFailedWriteOfHelpOrVersionEndsWithStatus1)
{
    for (const char *option : {"--version", "--help"}) {
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        std::optional<int> status;
        {
            ChildProcess program(Launch{.argv = {installedProgram().string(), option},
                                        .environment = environment_,
                                        .stdoutFd = full,
                                        .stderrFile = scratch_ / "errors"});
            ::close(full);
            status = program.waitForExit(kPatience);
        }
        EXPECT_EQ(status, 1) << option;
        EXPECT_EQ(readFile(scratch_ / "errors"), "anim: write error: No space left on device\n")
            << option;
    }
}

struct NoDisplayCase
{
    const char *name;
    Environment environment;
    std::vector<std::string> arguments;
    std::string named; // what the line must name
};

TEST_F(WithoutDisplay, SaysWhatItTriedAndEndsWithStatus1)
{
    const NoDisplayCase cases[] = {
        {"no display set", {}, {}, "DISPLAY is not set"},
        {"an X display without a server", {"DISPLAY=" + kDeadXDisplay}, {}, kDeadXDisplay},
        {"-display without a server", {}, {"-display", kDeadXDisplay}, kDeadXDisplay},
        {"a Wayland session without its compositor",
         {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-gone"},
         {},
         "wayland-gone"},
        {"Wayland asked for", {"QT_QPA_PLATFORM=wayland"}, {}, "WAYLAND_DISPLAY is not set"},
    };
    for (const auto &c : cases) {
        const ToolResult result = run(c.arguments, c.environment);
        EXPECT_EQ(result.status, kExitNoDisplay) << c.name << ":\n" << result.errors;
        EXPECT_EQ(result.output, "") << c.name;
        EXPECT_TRUE(isOneLine(result.errors)) << c.name << ":\n" << result.errors;
        EXPECT_TRUE(result.errors.starts_with("anim: Cannot open a display: tried "))
            << c.name << ":\n"
            << result.errors;
        EXPECT_NE(result.errors.find(c.named), std::string::npos) << c.name << ":\n"
                                                                  << result.errors;
    }
}

TEST_F(WithoutDisplay, GivesUpOnAnXServerThatDoesNotAnswer)
{
    // The stopped server takes the connection and never replies to it.
    XSession session(WindowManager::Without, scratch_);
    const StoppedProcess hung(session.server().pid());
    const ToolResult result =
        run({}, {"DISPLAY=" + session.displayName()},
            std::chrono::duration_cast<std::chrono::milliseconds>(kUnansweredDisplayPatience));
    EXPECT_EQ(result.output, "");
    expectGivingUpOnUnansweredDisplay(result.status < 0 ? std::nullopt
                                                        : std::optional<int>(result.status),
                                      result.errors, session.displayName());
}

// The installed program on a private X server, without a window manager.
class Installed : public AnimFixture
{
protected:
    WindowManager windowManager() const override { return WindowManager::Without; }

    // A folder of the scratch one holding the frames not `missing`.
    fs::path framesIn(const std::string &name, const std::set<int> &missing = {})
    {
        const fs::path folder = scratch() / name;
        fs::create_directories(folder);
        writeFrames(folder, missing);
        return folder;
    }

    // Runs the installed program in `directory` (its frames are the test's to write).
    void startInstalled(const fs::path &directory, const std::vector<std::string> &arguments)
    {
        fs::create_directories(directory);
        start({.executable = installedProgram(),
               .arguments = arguments,
               .workingDirectory = directory});
    }

    // The error box's client area once Qt has painted it. Before that the
    // window shows its native background, the button face all over, which
    // stays the same from grab to grab: only the message's text tells that
    // the box is painted. Qt paints it whole, at once; the second grab with
    // the same text makes sure of it.
    Image settledBox(WindowId box)
    {
        main = box;
        Image last, now;
        const bool settled = waitFor([&] {
            last = std::move(now);
            now = grabClient({0, 0, clientArea().width, clientArea().height});
            return now.width > 0 && now.at(0, 0) == kButtonFace && hasInk(now) && now == last;
        });
        EXPECT_TRUE(settled) << "the error box is never painted whole";
        return now;
    }

    // Starts the program and returns the picture of the one error box it shows.
    Image boxOfStart(const fs::path &directory, const std::vector<std::string> &arguments)
    {
        startInstalled(directory, arguments);
        return settledBox(waitForSoleWindow());
    }
};

TEST_F(Installed, PlaysTheFramesOfDirectory)
{
    startInstalled(scratch() / "elsewhere", {framesIn("frames").string()});
    main = waitForSoleWindow();
    EXPECT_EQ(display().netWmName(main), kCaption) << "an error box instead of the window";
    EXPECT_TRUE(waitForChanges(2)) << "the frames do not play";
}

TEST_F(Installed, PlaysTheFolderOfAFile)
{
    startInstalled(scratch() / "elsewhere", {(framesIn("frames") / "ris5.bmp").string()});
    main = waitForSoleWindow();
    EXPECT_EQ(display().netWmName(main), kCaption) << "an error box instead of the window";
    EXPECT_TRUE(waitForChanges(2)) << "the frames do not play";
}

TEST_F(Installed, ReportsAMissingFrameByItsPathInsideDirectory)
{
    // Started in the folder, the box names the frame's path there; given
    // the folder as DIRECTORY from elsewhere, it must show the same.
    const Image startedThere = boxOfStart(framesIn("frames", {1}), {});
    const Image givenAsArgument = boxOfStart(scratch() / "elsewhere", {"../frames"});
    EXPECT_TRUE(startedThere == givenAsArgument) << "the boxes differ";
    // Cross-check: the box of another folder does differ.
    EXPECT_FALSE(boxOfStart(framesIn("other", {1}), {}) == startedThere);
}

TEST_F(Installed, NamesAFrameInAFolderThatIsNotUtf8ByItsBytes)
{
    const fs::path folder = framesIn("f\xff\xfe\x1b", {1});
    startInstalled(folder, {});
    const std::string line = "anim: " + fs::canonical(scratch()).string() +
                             "/f\\xff\\xfe\\x1b/ris1.bmp: No such file or directory\n";
    EXPECT_TRUE(waitFor([&] { return programErrors().find(line) != std::string::npos; }))
        << "standard error:\n"
        << programErrors();
}

struct FirstUseCase
{
    const char *name;
    std::set<int> missing;
    bool installed;
    bool offered; // the line naming the installed examples
};

TEST_F(Installed, OffersTheInstalledExampleWhenTheFirstFrameIsMissing)
{
    const std::string examples = fs::canonical(kInstalledPrefix / "share/anim/examples").string();
    const std::string offer = "anim: to see the example: anim " + examples + "\n";
    const FirstUseCase cases[] = {
        {"no frames", {1, 2, 3, 4, 5, 6, 7, 8}, true, true},
        {"the first frame missing", {1}, true, true},
        {"another frame missing", {3}, true, false},
        {"no frames, not installed", {1, 2, 3, 4, 5, 6, 7, 8}, false, false},
    };
    for (const auto &c : cases) {
        const fs::path folder = framesIn(std::string("frames ") + c.name, c.missing);
        start({.executable = c.installed ? installedProgram() : fs::path(),
               .workingDirectory = folder});
        // The lines come before the box: the offer right after the first one.
        main = waitForSoleWindow();
        const std::string errors = programErrors();
        const int first = *c.missing.begin();
        const std::string missingLine = "anim: " + fs::canonical(folder).string() + "/ris" +
                                        std::to_string(2 * first - 1) +
                                        ".bmp: No such file or directory\n";
        EXPECT_NE(errors.find(c.offered ? missingLine + offer : missingLine), std::string::npos)
            << c.name << ":\n"
            << errors;
        EXPECT_EQ(errors.find("to see the example") != std::string::npos, c.offered)
            << c.name << ":\n"
            << errors;
        EXPECT_NE(display().netWmName(main), kCaption) << c.name << ": no error box";
        program().stop();
    }
}

TEST_F(Installed, ShowsPathsInTheErrorBoxAsTyped)
{
    // As markup, the first folder's name would read like the second's.
    const std::string marked = "a&amp;<i></i>b";
    framesIn(marked, {1});
    framesIn("a&b", {1});
    const Image typed = boxOfStart(scratch() / "run", {"../" + marked});
    const Image lookalike = boxOfStart(scratch() / "run", {"../a&b"});
    EXPECT_FALSE(typed == lookalike) << "the box rendered the path as markup";
}

TEST_F(Installed, TakesQtsOwnOptions)
{
    framesIn("frames");
    // DISPLAY names a display without a server: only -display leads to the window.
    start({.executable = installedProgram(),
           .arguments = {"-display", displayName(), "-style", "Fusion", "-reverse", "frames"},
           .workingDirectory = scratch(),
           .environment = {"DISPLAY=" + kDeadXDisplay}});
    main = waitForSoleWindow();
    EXPECT_EQ(display().netWmName(main), kCaption);
}

// Each of Qt's options with its value, before the folder: a value taken for
// the folder, or the folder taken for a value, ends the program at once.
const std::vector<std::string> kQtOptionsWithValues[] = {
    {"-platform", "xcb", "-platformpluginpath", "/nowhere", "-platformtheme", "none", "-plugin",
     "none", "-qmljsdebugger=port:0", "-session", "s1", "-style=Fusion", "-stylesheet",
     "/nowhere.qss", "-widgetcount", "-dialogs=none", "-fontengine=freetype", "-reverse"},
    {"-title",      "t",
     "-name",       "n",
     "-icon",       "/nowhere.png",
     "-geometry",   "272x222+561+132",
     "-font",       "Arial",
     "-fn",         "Arial",
     "-background", "red",
     "-bg",         "red",
     "-foreground", "blue",
     "-fg",         "blue",
     "-button",     "grey",
     "-btn",        "grey",
     "-visual",     "TrueColor",
     "-ncols",      "8",
     "-cmap",       "-im",
     "none",        "-inputstyle",
     "onthespot",   "-nograb",
     "-dograb"},
    {"-qwindowgeometry", "272x222+561+132", "-qwindowicon", "/nowhere.png", "-qwindowtitle", "t",
     "-sync"},
};

TEST_F(Installed, TakesEachOfQtsOptionsWithItsValue)
{
    framesIn("frames");
    for (const auto &options : kQtOptionsWithValues) {
        std::vector<std::string> arguments = options;
        arguments.push_back("frames");
        start({.executable = installedProgram(),
               .arguments = arguments,
               .workingDirectory = scratch()});
        main = waitForSoleWindow();
        EXPECT_TRUE(waitForChanges(2)) << describe(arguments) << ": the frames do not play";
        program().stop();
    }
}

// The sides of the icons in a window's _NET_WM_ICON: width, height and
// pixels of each in turn.
std::vector<std::string> iconSizes(const std::vector<unsigned long> &icons)
{
    std::vector<std::string> sizes;
    for (std::size_t at = 0; at + 2 <= icons.size();) {
        const unsigned long width = icons[at], height = icons[at + 1];
        sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
        at += 2 + width * height;
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The plugins of Qt of one kind ("imageformats") that a process has loaded.
std::vector<std::string> loadedPlugins(pid_t pid, const std::string &kind)
{
    std::vector<std::string> plugins;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/plugins/" + kind + "/") != std::string::npos)
            plugins.push_back(line.substr(line.rfind(' ') + 1));
    return plugins;
}

TEST_F(Installed, WindowBelongsToItsMenuEntryWithTheThemesIcon)
{
    auto entry = readDesktopEntry(installedDesktopEntry());
    ASSERT_FALSE(entry["StartupWMClass"].empty()) << "the entry names no window class";
    startInstalled(framesIn("frames"), {});
    main = waitForSoleWindow();
    const std::string wmClass = display().wmClass(main); // "instance/class"
    EXPECT_EQ(wmClass.substr(wmClass.find('/') + 1), entry["StartupWMClass"]);
    // The installed theme's icon, in each of its sizes.
    const auto icons = display().netWmIcon(main);
    ASSERT_TRUE(icons) << "the window has no _NET_WM_ICON";
    EXPECT_EQ(iconSizes(*icons), (std::vector<std::string>{"128x128", "48x48", "64x64"}));
    // Read as the PNG files they are, without asking every plugin about them.
    EXPECT_EQ(loadedPlugins(program().pid(), "imageformats"), std::vector<std::string>{});
}

TEST_F(Installed, LoadsNoInputMethod)
{
    // Even where the desktop names one: nothing in the program takes text.
    start({.executable = installedProgram(),
           .workingDirectory = framesIn("frames"),
           .environment = {"QT_IM_MODULE=compose"}});
    main = waitForSoleWindow();
    EXPECT_EQ(loadedPlugins(program().pid(), "platforminputcontexts"), std::vector<std::string>{});
}

TEST_F(Installed, WindowOfAProgramNotInstalledHasTheBuiltInIcon)
{
    start({.workingDirectory = framesIn("frames")});
    main = waitForSoleWindow();
    const auto icons = display().netWmIcon(main);
    ASSERT_TRUE(icons) << "the window has no _NET_WM_ICON";
    ASSERT_EQ(iconSizes(*icons), std::vector<std::string>{"64x64"});
    // Its transparency kept: the corners clear, the ball's middle opaque.
    constexpr int kSide = 64;
    // Xlib gives each 32-bit ARGB value sign-extended in a long.
    const auto alpha = [&](int x, int y) {
        return ((*icons)[2 + y * kSide + x] & 0xffffffffu) >> 24;
    };
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_EQ(alpha(kSide - 1, 0), 0u);
    EXPECT_EQ(alpha(kSide / 2, kSide / 2 - 4), 0xffu);
}

TEST_F(Installed, MenuEntryPlaysTheInstalledExamples)
{
    auto entry = readDesktopEntry(installedDesktopEntry());
    start({.executable = installedProgram().parent_path() / entry["Exec"],
           .workingDirectory = entry["Path"]});
    main = waitForSoleWindow();
    EXPECT_EQ(display().netWmName(main), kCaption) << "an error box instead of the window";
    EXPECT_TRUE(waitForChanges(2)) << "the examples do not play";
}

} // namespace
} // namespace e2e
