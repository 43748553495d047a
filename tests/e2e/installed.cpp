/*
 * Reads installed files whole and picks the keys out of desktop entries, working on the text in
 * memory.
 */
#include "installed.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

std::string readFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> readDesktopEntry(const std::filesystem::path &file)
{
    std::istringstream lines(readFile(file));
    std::map<std::string, std::string> keys;
    std::string line, group;
    while (std::getline(lines, line)) {
        if (line.starts_with('[')) {
            group = line;
            // A header line only switches the group, so keys of later groups, such as actions, are
            // left out.
            continue;
        }
        const auto equals = line.find('=');
        // Splits at the first equals sign, so a value may contain more; a repeated key keeps its
        // last value.
        if (group == "[Desktop Entry]" && equals != std::string::npos && !line.starts_with('#'))
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

} // namespace e2e
