// Child processes that cannot outlive the test: each runs in its own process
// group, dies with the test process and is stopped by the destructor.
#pragma once

#include "wait_for.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

using Environment = std::vector<std::string>; // "NAME=value" entries

struct Launch
{
    std::vector<std::string> argv{}; // argv[0] is looked up in PATH
    Environment environment{};
    std::filesystem::path workingDirectory{}; // empty: the test's own
    int passedFd = -1;                        // becomes fd 3 of the child when set
    int stdoutFd = -1;                        // becomes fd 1 of the child when set
    int stderrFd = -1;                        // becomes fd 2 of the child when set
    std::filesystem::path stderrFile{};       // else fd 2 writes here (made anew) when set
    std::vector<int> closedFds{};             // closed in the child, after the above
    int signalOnTestDeath = SIGKILL;
};

class ChildProcess
{
public:
    explicit ChildProcess(const Launch &launch); // throws std::runtime_error
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status (or 128 + signal) once the child has ended within `patience`.
    std::optional<int> waitForExit(std::chrono::milliseconds patience);
    // SIGTERM to the whole group, SIGKILL after `grace`; reaps the child.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Holds a process stopped (SIGSTOP) while it lives, as a hung server: its
// connections stay open and nothing on them is answered.
class StoppedProcess
{
public:
    explicit StoppedProcess(pid_t pid);
    ~StoppedProcess(); // lets it go on (SIGCONT)
    StoppedProcess(const StoppedProcess &) = delete;
    StoppedProcess &operator=(const StoppedProcess &) = delete;

private:
    pid_t pid_;
};

struct ToolResult
{
    int status = -1;
    std::string output; // what it wrote to stdout
    std::string errors; // what it wrote to stderr
};

// Starts a server that writes one line to its fd 3 once it serves (a display
// number, a bus address); returns it with that line, without the newline.
struct StartedServer
{
    std::unique_ptr<ChildProcess> process;
    std::string line{};
};
StartedServer startReportingServer(Launch launch); // throws std::runtime_error

// Runs a command-line tool to its end (killing it after `patience`).
ToolResult runTool(const std::vector<std::string> &argv, const Environment &environment,
                   std::chrono::milliseconds patience = kPatience);

std::string describe(const std::vector<std::string> &argv);

} // namespace e2e
