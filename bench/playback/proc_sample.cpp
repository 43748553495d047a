/*
 * Samples one process from its text files under /proc. The tick count is read first and alone
 * decides success; the per-thread and memory figures that follow are best effort, and when their
 * files can't be read the matching fields keep the values they had.
 */
#include "proc_sample.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

bool readCpuTicks(pid_t pid, std::uint64_t &ticks)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    // The command name in parentheses may hold blanks; fields restart after its ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    // Skips the ')' and the blank after it, so the first token read is field 3.
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    // Fields 3..13 of stat(5) come before utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i)
        fields >> skip;
    std::uint64_t utime = 0, stime = 0;
    if (!(fields >> utime >> stime))
        return false;
    ticks = utime + stime;
    return true;
}

// Each schedstat holds: time on CPU (ns), time waiting to run (ns), times run.
void readThreadSchedStats(pid_t pid, ProcSample &out)
{
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(taskDir.c_str());
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(taskDir + "/" + entry->d_name + "/schedstat");
        std::uint64_t runNs = 0, waitNs = 0, runs = 0;
        // A thread may end between the directory listing and this read; the extraction then fails
        // and the thread adds nothing.
        if (in >> runNs >> waitNs >> runs) {
            out.cpuNs += runNs;
            out.runs += runs;
        }
    }
    closedir(dir);
}

void readMemory(pid_t pid, ProcSample &out)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    std::uint64_t value = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // Lines whose second token is not a number, such as the process name, fail here and are
        // passed over.
        if (!(fields >> key >> value))
            continue;
        if (key == "VmRSS:")
            out.rssKb = value;
        else if (key == "VmHWM:")
            out.hwmKb = value;
    }
}

} // namespace

bool readProcSample(pid_t pid, ProcSample &out)
{
    std::uint64_t ticks = 0;
    if (!readCpuTicks(pid, ticks))
        return false;
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // Multiplying before dividing keeps the fraction of a second: 7 ticks at 100 per second give
    // 70000.
    out.cpuUs = ticks * 1'000'000 / static_cast<std::uint64_t>(ticksPerSecond);
    readThreadSchedStats(pid, out);
    readMemory(pid, out);
    return true;
}
