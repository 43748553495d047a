#include "scratch.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

namespace e2e {

std::filesystem::path makeScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "anim-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    return pattern;
}

Environment privateEnvironment(const std::filesystem::path &scratch)
{
    Environment environment{
        "LANG=C.UTF-8",
        "HOME=" + scratch.string(),
        "XDG_CONFIG_HOME=" + (scratch / "config").string(),
        "XDG_CACHE_HOME=" + (scratch / "cache").string(),
        "XDG_DATA_HOME=" + (scratch / "data").string(),
        // Without an address a client launches a session bus of its own,
        // which outlives the test; a test that gives a bus puts its own here.
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
    };
    for (const char *sub : {"config", "cache", "data"})
        std::filesystem::create_directories(scratch / sub);
    // What finding programs and libraries, and the sanitizers, need, and the
    // mark by which the test command finds what a run has left behind.
    for (const char *kept : {"PATH", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS",
                             "LSAN_OPTIONS", "TSAN_OPTIONS", "ANIM_TEST_RUN"})
        if (const char *value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    return environment;
}

std::filesystem::path failureFile(const std::string &suffix)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path directory = ANIM_FAILURES_DIRECTORY;
    std::filesystem::create_directories(directory);
    return directory / (name + suffix);
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace e2e
