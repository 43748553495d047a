// The build's packages are listed twice: in scripts/packages.txt, which the
// set-up scripts install, and in debian/control's Build-Depends, which the
// package is built with. The two must agree.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = ANIM_SOURCE_DIR;

// dpkg-buildpackage needs these besides the Build-Depends.
const std::set<std::string> kBuildEssential = {"g++", "build-essential"};

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The packages of scripts/packages.txt, and those of its "# build" section.
struct PackageList
{
    std::set<std::string> all;
    std::set<std::string> build;
};

PackageList readPackageList()
{
    std::ifstream in(kSource / "scripts" / "packages.txt");
    EXPECT_TRUE(in) << "no scripts/packages.txt";
    PackageList list;
    std::string line;
    bool inBuild = false;
    while (std::getline(in, line)) {
        if (trimmed(line) == "# build") {
            inBuild = true;
            continue;
        }
        const std::string name = trimmed(line.substr(0, line.find('#')));
        if (trimmed(line).empty())
            inBuild = false;
        if (name.empty())
            continue;
        list.all.insert(name);
        if (inBuild)
            list.build.insert(name);
    }
    return list;
}

// The package names of debian/control's Build-Depends, without versions or
// architectures; debhelper-compat is provided by debhelper.
std::set<std::string> readBuildDepends()
{
    std::ifstream in(kSource / "debian" / "control");
    EXPECT_TRUE(in) << "no debian/control";
    std::string field, line;
    bool inField = false;
    while (std::getline(in, line)) {
        if (line.starts_with("Build-Depends:")) {
            inField = true;
            field += line.substr(line.find(':') + 1);
        } else if (inField && (line.starts_with(" ") || line.starts_with("\t"))) {
            field += line;
        } else {
            inField = false;
        }
    }
    std::set<std::string> names;
    std::stringstream items(field);
    std::string item;
    while (std::getline(items, item, ',')) {
        // "pkg (>= 1) [amd64]" or alternatives "a | b": the first name.
        std::string name = trimmed(item.substr(0, item.find_first_of("([|<")));
        if (name == "debhelper-compat")
            name = "debhelper";
        if (!name.empty())
            names.insert(name);
    }
    return names;
}

TEST(PackageLists, TheScriptsInstallEveryBuildDependency)
{
    const PackageList list = readPackageList();
    const std::set<std::string> depends = readBuildDepends();
    ASSERT_FALSE(depends.empty());
    for (const std::string &name : depends)
        EXPECT_TRUE(list.all.contains(name))
            << name << " is in debian/control's Build-Depends, not in scripts/packages.txt";
}

TEST(PackageLists, ThePackageIsBuiltWithEveryBuildPackageOfTheScripts)
{
    const PackageList list = readPackageList();
    const std::set<std::string> depends = readBuildDepends();
    ASSERT_FALSE(list.build.empty()) << "scripts/packages.txt has no '# build' section";
    for (const std::string &name : list.build)
        EXPECT_TRUE(depends.contains(name) || kBuildEssential.contains(name))
            << name << " is in the build section of scripts/packages.txt, not in "
            << "debian/control's Build-Depends";
}

} // namespace
