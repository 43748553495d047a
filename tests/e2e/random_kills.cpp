#include "random_kills.h"

#include "scratch.h"
#include "test_frames.h"
#include "wait_for.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace e2e {
namespace {

constexpr int kKills = 24;
constexpr int kSideBySide = 8;
// From the program's start: the early ones fall into its connecting to the
// display, the late ones into playback or the open box, even on a slow build.
constexpr milliseconds kLatestKill{1500};
constexpr int kDisplayLostStatus = 1;
// Every other run lacks a frame: its error box, which nobody answers, opens
// at the start, with the window waiting behind it.
constexpr int kMissingFrame = 5;

const std::string kLostLine = "anim: the connection to the display was lost\n";
// A display killed before the program connected: it never had one.
const std::string kNotOpenedStart = "anim: Cannot open a display: ";

// A busy process on every core while it lives, as on a loaded machine.
class CpuHog
{
public:
    CpuHog()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            spinners_.push_back(std::make_unique<ChildProcess>(
                Launch{.argv = {"/bin/sh", "-c", "while :; do :; done"}}));
    }

private:
    std::vector<std::unique_ptr<ChildProcess>> spinners_;
};

// One program on a display of its own, killed `killAt` after the start.
struct KilledRun
{
    std::filesystem::path scratch = makeScratchDirectory();
    std::unique_ptr<KillableDisplay> display;
    std::unique_ptr<ChildProcess> program;
    milliseconds killAt{0};
    // The line of the missing frame, which comes before the box; empty when
    // every frame is there.
    std::string refusal;

    std::filesystem::path directory() const { return scratch / "run"; }
    std::filesystem::path errorsFile() const { return scratch / "program-stderr"; }

    ~KilledRun()
    {
        program.reset();
        display.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
};

// The regular files of `from` (its sockets and such left out) copied to `to`:
// the program's standard error, the server's log, a core file if the limit
// allowed one.
void copyFiles(const std::filesystem::path &from, const std::filesystem::path &to)
{
    std::error_code ignored;
    std::filesystem::remove_all(to, ignored);
    for (auto entry = std::filesystem::recursive_directory_iterator(from, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
        const auto target = to / std::filesystem::relative(entry->path(), from, ignored);
        if (entry->is_directory(ignored))
            std::filesystem::create_directories(target, ignored);
        else if (entry->is_regular_file(ignored))
            std::filesystem::copy_file(entry->path(), target, ignored);
    }
}

// A display that cannot be made leaves its files (the server's log) in
// `evidence`, named in the error.
std::unique_ptr<KilledRun> prepare(const DisplayMaker &makeDisplay, bool frameMissing,
                                   milliseconds killAt, const std::filesystem::path &evidence)
{
    auto run = std::make_unique<KilledRun>();
    try {
        run->display = makeDisplay(run->scratch);
    } catch (const std::exception &error) {
        copyFiles(run->scratch, evidence);
        throw std::runtime_error(std::string(error.what()) + "; its files kept in " +
                                 evidence.string());
    }
    run->killAt = killAt;
    std::filesystem::create_directories(run->directory());
    if (!frameMissing) {
        writeFrames(run->directory());
        return run;
    }
    writeFrames(run->directory(), {kMissingFrame});
    const auto path = std::filesystem::canonical(run->directory()) / frameFileName(kMissingFrame);
    run->refusal = "anim: " + path.string() + ": " + std::strerror(ENOENT) + "\n";
    return run;
}

// Qt warns at the start when the runtime directory is not set: a line
// that is not the one counted.
Environment withRuntimeDirectory(const KilledRun &run)
{
    Environment environment = run.display->clientEnvironment();
    const std::string name = "XDG_RUNTIME_DIR=";
    if (std::none_of(environment.begin(), environment.end(),
                     [&](const std::string &entry) { return entry.starts_with(name); })) {
        const auto runtime = run.scratch / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        environment.push_back(name + runtime.string());
    }
    return environment;
}

struct Outcomes
{
    int lost = 0;
    int notOpened = 0;
};

// Where the failure of the run of that number leaves its files.
std::filesystem::path evidenceOf(int run)
{
    return failureFile("-run" + std::to_string(run));
}

// What the failure of one run leaves in `folder`, to be read after the
// output of the test is gone: the scratch directory's files, and a note of
// the moment of the kill and of how the program ended.
void keepEvidence(const KilledRun &run, const std::filesystem::path &folder, unsigned seed,
                  std::optional<int> status)
{
    copyFiles(run.scratch, folder);
    std::ofstream(folder / "outcome.txt")
        << "killed " << run.killAt.count() << " ms after the start\n"
        << (run.refusal.empty() ? "every frame there\n" : "a frame missing\n") << "seed " << seed
        << "\nexit status " << (status ? std::to_string(*status) : "none: still running") << "\n"
        << run.display->describe() << "\nstandard error:\n"
        << readText(run.errorsFile());
}

void expectEnd(KilledRun &run, Outcomes &outcomes, const std::filesystem::path &evidence,
               unsigned seed)
{
    const auto status = run.program->waitForExit(kPatience);
    // Whatever fails below, the run's files are kept.
    struct Keeper
    {
        const KilledRun &run;
        const std::filesystem::path &folder;
        unsigned seed;
        const std::optional<int> &status;
        const bool failedBefore = ::testing::Test::HasFailure();
        ~Keeper()
        {
            if (::testing::Test::HasFailure() && !failedBefore)
                keepEvidence(run, folder, seed, status);
        }
    } keeper{run, evidence, seed, status};
    ASSERT_TRUE(status.has_value()) << "the program goes on without its display";
    EXPECT_EQ(*status, kDisplayLostStatus) << "128 + n is the signal n";
    std::string errors = readText(run.errorsFile());
    // Killed after the missing frame was looked for, before the box.
    if (!run.refusal.empty() && errors.starts_with(run.refusal))
        errors.erase(0, run.refusal.size());
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    if (errors == kLostLine)
        ++outcomes.lost;
    else if (errors.starts_with(kNotOpenedStart) && errors.ends_with('\n'))
        ++outcomes.notOpened;
    else
        ADD_FAILURE() << "not a line of the program's own: " << errors;
}

} // namespace

void expectOneLineAfterEachRandomKill(const std::filesystem::path &executable,
                                      const DisplayMaker &makeDisplay)
{
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, static_cast<int>(kLatestKill.count()));
    Outcomes outcomes;
    const CpuHog hog;
    for (int first = 0; first < kKills; first += kSideBySide) {
        std::vector<std::unique_ptr<KilledRun>> runs;
        for (int i = first; i < std::min(kKills, first + kSideBySide); ++i)
            runs.push_back(
                prepare(makeDisplay, i % 2 == 1, milliseconds(moment(random)), evidenceOf(i)));
        const auto started = Clock::now();
        for (auto &run : runs)
            run->program =
                std::make_unique<ChildProcess>(Launch{.argv = {executable.string()},
                                                      .environment = withRuntimeDirectory(*run),
                                                      .workingDirectory = run->directory(),
                                                      .stderrFile = run->errorsFile()});
        std::vector<KilledRun *> byMoment;
        for (auto &run : runs)
            byMoment.push_back(run.get());
        std::sort(byMoment.begin(), byMoment.end(),
                  [](const KilledRun *a, const KilledRun *b) { return a->killAt < b->killAt; });
        // The moments are what the test varies, not waits for an event.
        for (KilledRun *run : byMoment) {
            std::this_thread::sleep_until(started + run->killAt);
            run->display->kill();
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            KilledRun &run = *runs[i];
            const auto evidence = evidenceOf(first + static_cast<int>(i));
            SCOPED_TRACE("killed " + std::to_string(run.killAt.count()) + " ms after the start" +
                         (run.refusal.empty() ? "" : ", a frame missing") + "; seed " +
                         std::to_string(seed) + "; its files kept in " + evidence.string());
            expectEnd(run, outcomes, evidence, seed);
        }
    }
    std::cout << kKills << " kills: " << outcomes.lost << " ended with the display lost, "
              << outcomes.notOpened << " before the display was opened\n";
}

} // namespace e2e
