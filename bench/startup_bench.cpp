// Start-up from outside: each program is started as a process on a drive with 100
// articles, under the offscreen platform and under a real X server (Xvfb, no window
// manager), and timed from the start of the process until its grid paints with its headers
// and its table (the till: print dialog confirmed, headers shown, the article table loaded;
// itemdesk: its 100 records loaded into the grid). Each real program runs in pairs with a
// floor program of the same widgets in plain Qt, the two taking turns to go first. The
// watch library, loaded into all four alike, confirms the print dialog and ends each
// process at that paint. Then the till's first scan after start-up against its second.
#include "support/Pairs.h"
#include "support/Ratios.h"
#include "support/TempDrive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Drive {
    TempDrive drive;
    fs::path receipts;
    fs::path runtime;

    Drive() : receipts(drive.Root() / "receipts"), runtime(drive.Root() / "runtime")
    {
        std::vector<ArticleRecord> records;
        for (int k = 1; k <= 100; ++k)
            records.push_back(Article("40000000" + std::to_string(10000 + k), "Artikel " + std::to_string(k),
                                      "0.35"));
        drive.WriteDataFile(records);
        fs::create_directory(receipts);
        fs::create_directory(runtime, drive.Root());
        fs::permissions(runtime, fs::perms::owner_all);
    }
};

Drive* drive = nullptr;  // made in main

// A real X server of its own for the run, on the first free display; stopped by its id.
class XServer {
public:
    XServer()
    {
        int shown[2];
        if (pipe(shown) != 0)
            return;
        const std::string fd = std::to_string(shown[1]);
        std::string program = "Xvfb";
        std::vector<std::string> args = {program, "-displayfd", fd, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, shown[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(shown[1]);
        char number[16] = {};
        ssize_t got = 0;
        for (ssize_t n; spawned == 0 && got < 15 && std::memchr(number, '\n', got) == nullptr
                        && (n = read(shown[0], number + got, 15 - got)) > 0;)
            got += n;
        close(shown[0]);
        if (spawned != 0)
            pid_ = 0;
        else if (got > 0 && number[0] >= '0' && number[0] <= '9')  // "N\n" once it listens
            display_ = ":" + std::to_string(std::strtoul(number, nullptr, 10));
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

XServer* xServer = nullptr;  // made in main

// Runs the program once to the watched paint, under the offscreen platform or on the X
// server: its wall time and the CPU time of its whole process, or nothing on failure.
std::optional<Sample> StartOnce(const char* program, bool lastRow, bool dialog, bool onX)
{
    std::vector<std::string> settings = {
        std::string("LD_PRELOAD=") + STARTUP_WATCH,
        "PLIMSORIA_DRIVE_C=" + drive->drive.Root().string(),
        "PLIMSORIA_PDF_DIR=" + drive->receipts.string(),
        "XDG_RUNTIME_DIR=" + drive->runtime.string(),
        "HOME=" + drive->drive.Root().string(),
    };
    if (onX) {
        settings.push_back("QT_QPA_PLATFORM=xcb");
        settings.push_back("DISPLAY=" + xServer->Display());
    } else {
        settings.push_back("QT_QPA_PLATFORM=offscreen");
    }
    if (lastRow)
        settings.push_back("STARTUP_WATCH_LAST_ROW=1");
    if (dialog)
        settings.push_back("STARTUP_WATCH_DIALOG=1");
    for (const char* kept : {"PATH", "LANG", "LC_ALL"})
        if (const char* value = std::getenv(kept))
            settings.push_back(std::string(kept) + "=" + value);
    std::vector<char*> env;
    for (std::string& setting : settings)
        env.push_back(setting.data());
    env.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder without a Datensatz.txt of its own: the programs use the drive's file.
    posix_spawn_file_actions_addchdir_np(&actions, drive->drive.Root().c_str());
    // Qt's notes about the platform stay out of the report.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    fs::remove_all(drive->receipts);
    fs::create_directory(drive->receipts);
    return Sample{wall, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// A real program against its floor, in pairs. The till's programs show the print dialog
// first and must have had it confirmed.
void Start(benchmark::State& state, const char* program, const char* floor, bool lastRow, bool dialog, bool onX)
{
    if (onX && xServer->Display().empty()) {
        state.SkipWithError("no X server");
        return;
    }
    TimeInPairs(
        state, [&] { return StartOnce(program, lastRow, dialog, onX); },
        [&] { return StartOnce(floor, lastRow, dialog, onX); }, "a program did not reach its filled grid");
}

// The till's first two scans after start-up, timed inside a fresh process each round.
void ScanAfterStart(benchmark::State& state, int timedScan)
{
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string name = TILL_FIRST_SCANS;
        char* argv[] = {name.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, TILL_FIRST_SCANS, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char text[128] = {};
        ssize_t got = 0;
        for (ssize_t n; spawned == 0 && got < static_cast<ssize_t>(sizeof text) - 1
                        && (n = read(out[0], text + got, sizeof text - 1 - got)) > 0;)
            got += n;
        close(out[0]);
        int status = 0;
        double times[2] = {0, 0};
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0
            || std::sscanf(text, "%lf %lf", &times[0], &times[1]) != 2) {
            state.SkipWithError("the till did not take its first two scans");
            break;
        }
        state.SetIterationTime(times[timedScan - 1]);
    }
}

void BM_FirstScanAfterStart(benchmark::State& state) { ScanAfterStart(state, 1); }
void BM_SecondScanAfterStart(benchmark::State& state) { ScanAfterStart(state, 2); }
BENCHMARK(BM_FirstScanAfterStart)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SecondScanAfterStart)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);

void BM_StartTillpoint(benchmark::State& state) { Start(state, TILLPOINT, TILL_FLOOR, false, true, false); }
void BM_StartItemdesk(benchmark::State& state) { Start(state, ITEMDESK, ITEMDESK_FLOOR, true, false, false); }
void BM_StartTillpointOnX(benchmark::State& state) { Start(state, TILLPOINT, TILL_FLOOR, false, true, true); }
void BM_StartItemdeskOnX(benchmark::State& state) { Start(state, ITEMDESK, ITEMDESK_FLOOR, true, false, true); }
BENCHMARK(BM_StartTillpoint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_StartItemdesk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_StartTillpointOnX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_StartItemdeskOnX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    drive = new Drive;
    xServer = new XServer;
    RatioReporter report({std::pair<std::string, std::string>("BM_FirstScanAfterStart", "BM_SecondScanAfterStart")});
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    delete xServer;
    delete drive;
    return 0;
}
