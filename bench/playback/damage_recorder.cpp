// Records every repaint of a program's window and samples its CPU and memory
// on request, for the playback benchmark.
//
//   damage_recorder --out FILE -- PROGRAM [ARGS...]
//       starts PROGRAM and watches the first top-level window it maps;
//   damage_recorder --out FILE --window ID --pid PID
//       watches a window that is already there.
//
// Lines on stdout (times are CLOCK_MONOTONIC nanoseconds):
//   exec T PID          just before PROGRAM was started
//   mapped T WINDOW     its window was mapped (spawn mode only)
//   sample LABEL T CPU_US CPU_NS RUNS RSS_KB HWM_KB DAMAGE_RECTS   (see proc_sample.h)
//   exited T STATUS     PROGRAM ended on its own
//   done                after "quit"; FILE is complete
// Commands on stdin: "sample LABEL", "quit" (ends PROGRAM when it was started here).
// FILE gets one line per damage rectangle of the window: T X Y WIDTH HEIGHT.
#include "damage_watch.h"
#include "proc_sample.h"

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Options
{
    std::string out;
    xcb_window_t window = 0;
    pid_t pid = 0;
    char **program = nullptr; // spawn mode when set
};

bool parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            options.program = i + 1 < argc ? argv + i + 1 : nullptr;
            break;
        }
        if (i + 1 >= argc)
            return false;
        if (arg == "--out")
            options.out = argv[++i];
        else if (arg == "--window")
            options.window = static_cast<xcb_window_t>(std::strtoul(argv[++i], nullptr, 0));
        else if (arg == "--pid")
            options.pid = static_cast<pid_t>(std::strtol(argv[++i], nullptr, 10));
        else
            return false;
    }
    const bool attach = options.window != 0 && options.pid > 0;
    return !options.out.empty() && (attach != (options.program != nullptr));
}

// The program's stdout is ours to talk on, so its output goes to stderr.
pid_t spawnProgram(char **program)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program[0], &actions, nullptr, program, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

class Recorder
{
public:
    Recorder(DamageWatch &watch, const Options &options) : watch_(watch), options_(options) {}

    int run()
    {
        if (options_.program) {
            watch_.watchTopLevels();
            std::printf("exec %" PRId64, monotonicNs());
            pid_ = spawnProgram(options_.program);
            if (pid_ < 0) {
                std::fprintf(stderr, "damage_recorder: cannot start %s\n", options_.program[0]);
                return 1;
            }
            std::printf(" %d\n", pid_);
            std::fflush(stdout);
            pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        } else {
            pid_ = options_.pid;
            window_ = options_.window;
            watch_.watchDamage(window_);
        }
        loop();
        return writeDamage() ? 0 : 1;
    }

private:
    void loop()
    {
        while (!quit_ && watch_.alive()) {
            pollfd fds[] = {
                {watch_.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {pidFd_, POLLIN, 0}};
            if (poll(fds, pidFd_ >= 0 ? 3 : 2, -1) < 0)
                continue;
            if (fds[0].revents)
                readX();
            if (fds[1].revents)
                readCommands(fds[1].revents);
            if (pidFd_ >= 0 && fds[2].revents)
                reapProgram();
        }
        if (pidFd_ >= 0) {
            kill(pid_, SIGTERM);
            reapProgram();
        }
    }

    void readX()
    {
        std::vector<MappedWindow> mapped;
        watch_.drain(damage_, mapped);
        while (!mapped.empty()) {
            for (const MappedWindow &m : mapped) {
                if (window_ == 0 &&
                    watch_.windowPid(m.window) == static_cast<std::uint32_t>(pid_)) {
                    window_ = m.window;
                    std::printf("mapped %" PRId64 " 0x%x\n", m.timeNs, window_);
                    std::fflush(stdout);
                }
            }
            // Waiting for a property's reply queues the events that came
            // before it, and the socket no longer says they are there.
            mapped.clear();
            watch_.drain(damage_, mapped);
        }
    }

    void readCommands(short revents)
    {
        char chunk[256];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            // Whoever drove us has gone: stop as if told to.
            quit_ = (revents & (POLLHUP | POLLERR)) || got == 0;
            return;
        }
        pending_.append(chunk, static_cast<std::size_t>(got));
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            runCommand(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
    }

    void runCommand(const std::string &command)
    {
        if (command == "quit") {
            quit_ = true;
        } else if (command.rfind("sample ", 0) == 0) {
            // Repaints that arrived before this moment belong before it.
            readX();
            sample(command.substr(7));
        } else {
            std::fprintf(stderr, "damage_recorder: unknown command \"%s\"\n", command.c_str());
        }
    }

    void sample(const std::string &label)
    {
        const std::int64_t now = monotonicNs();
        ProcSample s;
        if (!readProcSample(pid_, s)) {
            std::printf("sample %s %" PRId64 " gone\n", label.c_str(), now);
        } else {
            std::printf("sample %s %" PRId64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64
                        " %" PRIu64 " %zu\n",
                        label.c_str(), now, s.cpuUs, s.cpuNs, s.runs, s.rssKb, s.hwmKb,
                        damageCount());
        }
        std::fflush(stdout);
    }

    std::size_t damageCount() const
    {
        std::size_t count = 0;
        for (const DamageRect &d : damage_)
            count += d.window == window_;
        return count;
    }

    void reapProgram()
    {
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) {
            if (!quit_) {
                std::printf("exited %" PRId64 " %d\n", monotonicNs(), status);
                std::fflush(stdout);
            }
        }
        close(pidFd_);
        pidFd_ = -1;
    }

    bool writeDamage() const
    {
        FILE *file = std::fopen(options_.out.c_str(), "w");
        if (!file) {
            std::fprintf(stderr, "damage_recorder: cannot write %s\n", options_.out.c_str());
            return false;
        }
        for (const DamageRect &d : damage_) {
            if (d.window == window_)
                std::fprintf(file, "%" PRId64 " %d %d %u %u\n", d.timeNs, d.x, d.y, d.width,
                             d.height);
        }
        const bool written = std::fclose(file) == 0;
        std::printf("done\n");
        std::fflush(stdout);
        return written;
    }

    DamageWatch &watch_;
    const Options &options_;
    pid_t pid_ = 0;
    int pidFd_ = -1;
    xcb_window_t window_ = 0;
    std::vector<DamageRect> damage_;
    std::string pending_;
    bool quit_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: damage_recorder --out FILE -- PROGRAM [ARGS...]\n"
                             "       damage_recorder --out FILE --window ID --pid PID\n");
        return 2;
    }
    std::string error;
    auto watch = DamageWatch::connect(error);
    if (!watch) {
        std::fprintf(stderr, "damage_recorder: %s\n", error.c_str());
        return 1;
    }
    return Recorder(*watch, options).run();
}
