// Start-up from outside: each program is started as a process under the offscreen
// platform on a drive with 100 articles, and timed from the start of the process until
// its grid paints with its headers and its table (the till: headers shown, the article
// table loaded; itemdesk: its 100 records loaded into the grid). The real programs run
// against floor programs of the same widgets in plain Qt, in the same run. The watch
// library, loaded into all four alike, confirms the print dialog and ends each process
// at that paint. Then the till's first scan after start-up against its second.
#include "support/Ratios.h"
#include "support/TempDrive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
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

// Runs the program once to the watched paint; its time, or a negative one on failure.
double StartOnce(const char* program, bool lastRow, bool dialog)
{
    std::vector<std::string> settings = {
        "QT_QPA_PLATFORM=offscreen",
        std::string("LD_PRELOAD=") + STARTUP_WATCH,
        "PLIMSORIA_DRIVE_C=" + drive->drive.Root().string(),
        "PLIMSORIA_PDF_DIR=" + drive->receipts.string(),
        "XDG_RUNTIME_DIR=" + drive->runtime.string(),
        "HOME=" + drive->drive.Root().string(),
    };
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
    // Qt's notes about the offscreen platform stay out of the report.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The till's programs show the print dialog first and must have had it confirmed.
void Start(benchmark::State& state, const char* program, bool lastRow, bool dialog)
{
    for (auto _ : state) {
        const double seconds = StartOnce(program, lastRow, dialog);
        if (seconds < 0) {
            state.SkipWithError("the program did not reach its filled grid");
            break;
        }
        state.SetIterationTime(seconds);
        fs::remove_all(drive->receipts);
        fs::create_directory(drive->receipts);
    }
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

void BM_StartTillpoint(benchmark::State& state) { Start(state, TILLPOINT, false, true); }
void BM_StartTillFloor(benchmark::State& state) { Start(state, TILL_FLOOR, false, true); }
void BM_StartItemdesk(benchmark::State& state) { Start(state, ITEMDESK, true, false); }
void BM_StartItemdeskFloor(benchmark::State& state) { Start(state, ITEMDESK_FLOOR, true, false); }
BENCHMARK(BM_StartTillpoint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartTillFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartItemdesk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartItemdeskFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    drive = new Drive;
    RatioReporter report({{"BM_StartTillpoint", "BM_StartTillFloor"},
                          {"BM_StartItemdesk", "BM_StartItemdeskFloor"},
                          {"BM_FirstScanAfterStart", "BM_SecondScanAfterStart"}});
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    delete drive;
    return 0;
}
