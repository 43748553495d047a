// What `cmake --install` puts into the prefix: the program, stripped; the
// menu entry, icon, metainfo and manual page, each accepted by its checker;
// the example frames and the documents.
#include "child_process.h"
#include "installed.h"
#include "scratch.h"
#include "test_frames.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Absolute, since the README, the manual and the menu entry are expected to name this very folder.
const fs::path kExamples = kInstalledPrefix / "share" / "anim" / "examples";
constexpr int kPngSizes[] = {48, 64, 128};

// The complete environment for the checkers. The C locale keeps their messages untranslated, which
// matters where tests search the output for words, and the bus address keeps them off the user's
// session bus.
Environment toolEnvironment()
{
    Environment environment{"PATH=" + std::string(std::getenv("PATH")), "LANG=C.UTF-8",
                            "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    // Handed on only when it is set, so the tools never see an empty value in its place.
    if (const char *run = std::getenv("ANIM_TEST_RUN"))
        environment.push_back("ANIM_TEST_RUN=" + std::string(run));
    return environment;
}

fs::path pngIcon(int size)
{
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    return kInstalledPrefix / "share" / "icons" / "hicolor" / square / "apps" / (kAppId + ".png");
}

// Width, height and colour type from a PNG's IHDR chunk, which comes first.
struct PngHeader
{
    std::uint32_t width = 0, height = 0;
    // No PNG has this colour type, so a header that could not be read fails the icon test on its
    // type as well as on its zero size.
    int colourType = -1;
};

// Returns the default header when the file is too short, lacks the PNG signature or does not begin
// with an IHDR chunk. A file that cannot be opened throws from readFile() instead.
PngHeader readPngHeader(const fs::path &file)
{
    constexpr std::size_t kSignature = 8, kChunkStart = 8; // length and type
    // Counted from the start of the file: the width is at 8 + 8 = 16 and the height at 20.
    constexpr std::size_t kWidth = kSignature + kChunkStart, kHeight = kWidth + 4;
    // The height ends at 24, where the bit depth takes one byte, so the colour type is at 25.
    constexpr std::size_t kColourType = kHeight + 4 + 1; // after the bit depth
    const std::string bytes = readFile(file);
    // The size check comes first and demands at least 26 bytes, which covers every offset read
    // below. The chunk's type follows its four-byte length, hence the 4 added to the signature.
    if (bytes.size() <= kColourType || bytes.compare(0, kSignature, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(kSignature + 4, 4, "IHDR") != 0)
        return {};
    // PNG stores its numbers with the highest byte first: 00 00 00 80 gives 128. The cast to
    // unsigned char keeps a byte of 0x80 or more from being sign-extended and spoiling the bytes
    // above it.
    const auto be32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {be32(kWidth), be32(kHeight), static_cast<unsigned char>(bytes[kColourType])};
}

TEST(InstalledFiles, AreInTheFreedesktopLayout)
{
    const std::vector<fs::path> expected{
        "bin/anim",
        "share/applications/" + kAppId + ".desktop",
        "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/man/man1/anim.1",
        "share/doc/anim/README",
        "share/doc/anim/LICENSE",
    };
    // Expectations rather than assertions, so one run lists all the missing files.
    for (const auto &file : expected)
        EXPECT_TRUE(fs::is_regular_file(kInstalledPrefix / file)) << file << " is missing";
    for (int frame = 1; frame <= kFrameCount; ++frame)
        EXPECT_TRUE(fs::is_regular_file(kExamples / frameFileName(frame)))
            << frameFileName(frame) << " is not among the installed examples";
}

// The sources' README tells how to build from them; the installed one, how
// to run what is installed.
TEST(InstalledFiles, ReadmeTellsHowToRunTheInstalledProgram)
{
    const std::string readme = readFile(kInstalledPrefix / "share/doc/anim/README");
    // The line break is part of the search: the command must end with the examples folder, with
    // nothing after it.
    EXPECT_NE(readme.find("anim " + kExamples.string() + "\n"), std::string::npos) << readme;
    for (const char *part : {"Ctrl+Q", "ris1.bmp", "man anim"})
        EXPECT_NE(readme.find(part), std::string::npos) << part << " is not in:\n" << readme;
    // Traces of building from source, and the @ that marks a placeholder in a CMake template, must
    // not reach the installed text.
    for (const char *part : {"scripts/", "cmake", "@"})
        EXPECT_EQ(readme.find(part), std::string::npos) << part << " is in:\n" << readme;
}

TEST(InstalledFiles, ProgramIsStripped)
{
    const ToolResult sections = runTool(
        {"readelf", "--section-headers", "--wide", installedProgram().string()}, toolEnvironment());
    // Without this, a readelf that failed would print no sections and the searches below would
    // pass for nothing.
    ASSERT_EQ(sections.status, 0) << sections.errors;
    // The dynamic symbol table is called .dynsym and survives stripping, so it does not match this
    // search.
    EXPECT_EQ(sections.output.find(".symtab"), std::string::npos);
    EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos);
}

TEST(DesktopEntry, PassesTheValidator)
{
    const ToolResult check =
        runTool({"desktop-file-validate", installedDesktopEntry().string()}, toolEnvironment());
    EXPECT_EQ(check.status, 0);
    // The validator can succeed and still print warnings or hints; silence is required too.
    EXPECT_EQ(check.output + check.errors, "");
}

TEST(DesktopEntry, ShowsTheIconAndPlaysTheInstalledExamples)
{
    // Not const, because operator[] inserts missing keys. An absent key reads as an empty string
    // and fails its comparison.
    auto entry = readDesktopEntry(installedDesktopEntry());
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Icon"], kAppId);
    EXPECT_EQ(entry["Exec"], "anim");
    // Compared as paths, so a doubled slash in the entry makes no difference. The program is
    // started without arguments, and this working directory is what leads it to the examples.
    EXPECT_EQ(fs::path(entry["Path"]), kExamples);
}

TEST(Metainfo, PassesTheValidator)
{
    const auto metainfo = kInstalledPrefix / "share" / "metainfo" / (kAppId + ".metainfo.xml");
    // The --no-net option keeps the result independent of the network, as links in the metainfo
    // are not fetched.
    const ToolResult check = runTool(
        {"appstreamcli", "validate", "--no-net", "--pedantic", "--strict", metainfo.string()},
        toolEnvironment());
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    // Looks at the output as well as the status, so a remark of the pedantic level fails the test
    // even when the tool reports success.
    EXPECT_EQ(check.output.find("pedantic"), std::string::npos) << check.output;
}

TEST(Metainfo, NamesTheApplicationAndItsMenuEntry)
{
    const std::string metainfo =
        readFile(kInstalledPrefix / "share" / "metainfo" / (kAppId + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<id>" + kAppId + "</id>"), std::string::npos);
    // Ties the metainfo to the file name of the installed menu entry, which is built from the same
    // id.
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<binary>anim</binary>"), std::string::npos);
}

TEST(Icon, ComesAsPngOfEachSizeWithTransparency)
{
    // Truecolour with an alpha channel in the PNG standard; a type without alpha would fail here.
    constexpr int kRgbaColourType = 6;
    for (const int size : kPngSizes) {
        const PngHeader header = readPngHeader(pngIcon(size));
        EXPECT_EQ(header.width, static_cast<std::uint32_t>(size)) << pngIcon(size);
        EXPECT_EQ(header.height, static_cast<std::uint32_t>(size)) << pngIcon(size);
        EXPECT_EQ(header.colourType, kRgbaColourType) << pngIcon(size);
    }
}

TEST(Icon, ComesAsSquareSvg)
{
    const std::string svg = readFile(kInstalledPrefix / "share" / "icons" / "hicolor" / "scalable" /
                                     "apps" / (kAppId + ".svg"));
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg;
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos) << svg;
    // Equal sides starting at 0,0 are what make the picture square.
    EXPECT_NE(svg.find("viewBox=\"0 0 128 128\""), std::string::npos) << svg;
    // The closing tag at the very end also shows that the file was not cut short.
    EXPECT_TRUE(svg.ends_with("</svg>\n")) << svg;
}

// The page names the examples by the prefix it is installed under, which
// here is inside the build tree, as long as the path of the clone: it is
// formatted as installed under /usr, as a distribution's package has it, so
// that a long path cannot make a line troff cannot break.
TEST(ManPage, FormatsWithoutWarnings)
{
    const auto page = kInstalledPrefix / "share" / "man" / "man1" / "anim.1";
    std::string text = readText(page);
    const std::string prefix = kInstalledPrefix.string();
    // Has to come before the replacement below, which removes the prefix from the text.
    ASSERT_NE(text.find(kExamples.string()), std::string::npos)
        << "the manual does not name the installed examples";
    // Replaces every occurrence, searching on from the last one. The examples folder turns into
    // /usr/share/anim/examples, which the output is searched for at the end.
    for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
        text.replace(at, prefix.size(), "/usr");
    const fs::path scratch = makeScratchDirectory();
    const fs::path packaged = scratch / "anim.1";
    // The temporary stream is closed at the end of this statement, so the page is completely
    // written before man opens it.
    std::ofstream(packaged, std::ios::binary) << text;
    Environment environment = toolEnvironment();
    // A fixed width makes the line breaks the same whatever terminal the tests run in.
    environment.push_back("MANWIDTH=80");
    const ToolResult formatted =
        runTool({"man", "--warnings", "-l", packaged.string()}, environment);
    // The result is already in memory, so the folder can go before the checks, and a failing one
    // leaves nothing behind.
    fs::remove_all(scratch);
    EXPECT_EQ(formatted.status, 0);
    // Formatting warnings arrive on the error stream and need not change the exit status.
    EXPECT_EQ(formatted.errors, "");
    for (const char *part : {"SYNOPSIS", "FOLDER", "FILE", "--help", "--version", "Ctrl+Q",
                             "EXIT STATUS", "/usr/share/anim/examples"})
        EXPECT_NE(formatted.output.find(part), std::string::npos) << part;
}

} // namespace
} // namespace e2e
