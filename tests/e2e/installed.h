// The program as `cmake --install --strip` put it into the tests' own prefix
// (the `installed` test fixture), and reading what it installed.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace e2e {

inline const std::filesystem::path kInstalledPrefix = ANIM_INSTALLED_PREFIX;
inline const std::string kAppId = ANIM_APP_ID;

inline std::filesystem::path installedProgram()
{
    return kInstalledPrefix / "bin" / "anim";
}

inline std::filesystem::path installedDesktopEntry()
{
    return kInstalledPrefix / "share" / "applications" / (kAppId + ".desktop");
}

std::string readFile(const std::filesystem::path &file); // throws when it cannot

// The keys of the [Desktop Entry] group of a desktop entry file.
std::map<std::string, std::string> readDesktopEntry(const std::filesystem::path &file);

} // namespace e2e
