// The data-entry window's two handlers on a data file of 100 records: (a) entering the grid,
// which loads every record into it, (b) the durable save of all 100 rows, timed in pairs
// with (c) the floor of any durable replacement of such a file: 11000 bytes written to a
// new file, flushed with fsync, renamed over the old one, and the folder flushed so the
// rename lasts. Path and floor take turns to go first; both are timed in wall-clock and in
// the thread's CPU time.
#include "Application.h"
#include "ItemdeskForm.h"
#include "support/Pairs.h"
#include "support/TempDrive.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

using Itemdesk::TForm1;

namespace {

struct Desk {
    TempDrive drive;
    std::unique_ptr<TForm1> form;

    Desk()
    {
        std::filesystem::current_path(drive.Root());  // no Datensatz.txt in the current folder
        std::vector<ArticleRecord> records;
        for (int k = 1; k <= 100; ++k)
            records.push_back(Article("40000000" + std::to_string(10000 + k), "Artikel " + std::to_string(k),
                                      "0.35"));
        drive.WriteDataFile(records);
        form = std::make_unique<TForm1>();
        form->Show();
        form->Widget()->activateWindow();
        (void)QTest::qWaitForWindowActive(form->Widget());
        QCoreApplication::processEvents();
        if (form->StringGrid1.Cell(Itemdesk::Column(ArticleField::description), 100) != "Artikel 100")
            std::abort();
    }
};

Desk* desk = nullptr;  // made in main, inside the application's lifetime

void BM_LoadIntoGrid(benchmark::State& state)
{
    TForm1& form = *desk->form;
    for (auto _ : state)
        form.StringGrid1Enter();
    if (form.StringGrid1.Cell(Itemdesk::Column(ArticleField::barcode), 100) != "4000000010100")
        state.SkipWithError("the load did not reach record 100");
}
BENCHMARK(BM_LoadIntoGrid)->Unit(benchmark::kMicrosecond)->UseRealTime();

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The wall-clock and CPU time of one run of work, or nothing when it failed.
template <typename Work>
std::optional<Sample> Timed(Work work)
{
    const double cpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!work())
        return std::nullopt;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Sample{wall, ThreadCpuSeconds() - cpu};
}

// The floor: in the data file's folder, as the save's own temporary file and rename are.
bool WriteFsyncRenameFsyncFolder(const std::string& folder, const std::string& bytes)
{
    const std::string target = folder + "/floor.bin";
    const std::string temp = target + ".neu";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0
        || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0)
        return false;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return dir >= 0 && ::fsync(dir) == 0 && ::close(dir) == 0;
}

void BM_DurableSaveAgainstFloor(benchmark::State& state)
{
    TForm1& form = *desk->form;
    const std::string folder = desk->drive.Folder().string();
    const std::string bytes(11000, 'x');
    TimeInPairs(
        state,
        [&form] {
            return Timed([&form] {
                form.Button1Click();
                return true;
            });
        },
        [&] { return Timed([&] { return WriteFsyncRenameFsyncFolder(folder, bytes); }); },
        "the floor's file operations failed");
    if (std::filesystem::file_size(desk->drive.DataFile()) != 11000)
        state.SkipWithError("the save did not write 100 records");
}
BENCHMARK(BM_DurableSaveAgainstFloor)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    TApplication application(argc, argv);
    desk = new Desk;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete desk;
    return 0;
}
