/*
 * Starts programs by fork and exec, each leading its own process group, and follows them to their
 * end. running() notes the exit status without reaping the child, waitForExit() polls it, and
 * stop() signals the group and reaps last. On top of this, startReportingServer() waits for a line
 * on a pipe passed as descriptor 3, and runTool() collects both output streams within one
 * deadline.
 */
#include "child_process.h"

#include "wait_for.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {
namespace {

// The pointers lead into `strings`, which must outlive them unchanged. The closing null marks the
// end of the array for exec.
std::vector<char *> pointersTo(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (auto &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A pipe whose ends close with it.
struct Pipe
{
    int readEnd = -1;
    int writeEnd = -1;

    Pipe()
    {
        int fds[2];
        // Close-on-exec keeps both ends from leaking into the children; a copy made by dup2 does
        // not inherit the flag and so stays open there.
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    ~Pipe()
    {
        closeWriteEnd();
        close(readEnd);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    // Once the child holds the only writer, its end of the output is seen.
    void closeWriteEnd()
    {
        if (writeEnd >= 0)
            close(writeEnd);
        writeEnd = -1;
    }
};

// Reads one line, up to its newline, within the patience of one expectation.
std::string readLine(int fd, const std::string &what)
{
    std::string line;
    const auto deadline = Clock::now() + kPatience;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        pollfd readable{fd, POLLIN, 0};
        char c = 0;
        // Reading single bytes takes nothing beyond the newline. A read of 0 means that the writer
        // has closed its end, so a server that dies early fails here without using up the
        // patience.
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0 || read(fd, &c, 1) != 1)
            throw std::runtime_error(what + " did not report that it serves");
        line += c;
    }
    line.pop_back();
    return line;
}

} // namespace

std::string describe(const std::vector<std::string> &argv)
{
    std::string text;
    for (const auto &arg : argv)
        text += (text.empty() ? "" : " ") + arg;
    return text;
}

ChildProcess::ChildProcess(const Launch &launch)
{
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    auto argv = launch.argv;
    auto environment = launch.environment;
    auto argvPointers = pointersTo(argv);
    auto environmentPointers = pointersTo(environment);
    const std::string directory = launch.workingDirectory.string();
    const std::string errorFile = launch.stderrFile.string();
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid_ == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, launch.signalOnTestDeath);
        // If the test process died before prctl took effect, its death signal would never come; a
        // changed parent pid reveals that.
        if (getppid() != parent)
            _exit(127);
        if (launch.passedFd >= 0) {
            // dup2 of 3 onto itself would do nothing and leave close-on-exec set, so the flag is
            // cleared by hand.
            if (launch.passedFd == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(launch.passedFd, 3);
        }
        if (launch.stdoutFd >= 0)
            dup2(launch.stdoutFd, 1);
        if (launch.stderrFd >= 0) {
            dup2(launch.stderrFd, 2);
        } else if (!errorFile.empty()) {
            const int file = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0)
                _exit(127);
            dup2(file, 2);
            close(file);
        }
        for (const int fd : launch.closedFds)
            close(fd);
        // Changing directory comes after opening the error file, so a relative `stderrFile` is
        // resolved from the test's own directory.
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(127);
        execvpe(argvPointers[0], argvPointers.data(), environmentPointers.data());
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    setpgid(pid_, pid_); // also here, so that stop() finds the group at once
}

bool ChildProcess::running()
{
    if (status_)
        return false;
    // WNOWAIT leaves the child unreaped: its pid, and so its process group,
    // cannot be taken by another process before stop() is done with it.
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 while the child runs, leaving si_pid at 0, hence the
    // second check. An exit with 3 gives 3, a death by SIGKILL (9) gives 137.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_)
        status_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return !status_;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds patience)
{
    waitFor([this] { return !running(); }, patience);
    return status_;
}

void ChildProcess::stop(std::chrono::milliseconds grace)
{
    // Makes a second call do nothing, as when the destructor follows an explicit stop().
    if (pid_ <= 0)
        return;
    if (running()) {
        kill(-pid_, SIGTERM);
        if (!waitForExit(grace))
            kill(-pid_, SIGKILL);
    }
    kill(-pid_, SIGKILL); // anything the child left behind in its group
    // Reaping comes after the last signal to the group, since it frees the pid for reuse.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

StartedServer startReportingServer(Launch launch)
{
    Pipe report;
    launch.passedFd = report.writeEnd;
    StartedServer server{.process = std::make_unique<ChildProcess>(launch)};
    // While this process held a write end too, a server's death would not show as end of file in
    // readLine().
    report.closeWriteEnd();
    server.line = readLine(report.readEnd, launch.argv.at(0));
    return server;
}

StoppedProcess::StoppedProcess(pid_t pid) : pid_(pid)
{
    if (kill(pid_, SIGSTOP) != 0)
        throw std::runtime_error("cannot stop process " + std::to_string(pid_));
}

StoppedProcess::~StoppedProcess()
{
    kill(pid_, SIGCONT);
}

ToolResult runTool(const std::vector<std::string> &argv, const Environment &environment,
                   std::chrono::milliseconds patience)
{
    Pipe out, err;
    ToolResult result;
    ChildProcess tool(Launch{.argv = argv,
                             .environment = environment,
                             .stdoutFd = out.writeEnd,
                             .stderrFd = err.writeEnd});
    out.closeWriteEnd();
    err.closeWriteEnd();
    const auto deadline = Clock::now() + patience;
    pollfd readable[] = {{out.readEnd, POLLIN, 0}, {err.readEnd, POLLIN, 0}};
    std::string *texts[] = {&result.output, &result.errors};
    char buffer[4096];
    // Both pipes are drained together: a tool blocked on a full stderr pipe would never finish its
    // stdout. The loop ends when both have closed, or at the deadline.
    while (readable[0].fd >= 0 || readable[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || poll(readable, 2, static_cast<int>(left)) <= 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (readable[i].fd < 0 || readable[i].revents == 0)
                continue;
            const ssize_t n = read(readable[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                readable[i].fd = -1; // poll skips negative descriptors
            else
                texts[i]->append(buffer, static_cast<std::size_t>(n));
        }
    }
    // A tool may close its streams before it ends, so it gets the time left, clamped to 0. If it
    // is still running then, the status becomes -1 and the destructor of `tool` stops it on
    // return.
    const auto status = tool.waitForExit(std::max(
        milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - Clock::now())));
    result.status = status.value_or(-1);
    return result;
}

} // namespace e2e
