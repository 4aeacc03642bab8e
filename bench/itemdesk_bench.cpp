// The data-entry window's two handlers on a data file of 100 records: (a) entering the grid,
// which loads every record into it, (b) the durable save of all 100 rows; against (c) the
// floor of any durable replacement of such a file: 11000 bytes written to a new file,
// flushed with fsync, renamed over the old one, and the folder flushed so the rename lasts.
#include "Application.h"
#include "ItemdeskForm.h"
#include "support/Ratios.h"
#include "support/TempDrive.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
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
        if (form->StringGrid1.Cell(1, 100) != "Artikel 100")
            std::abort();
    }
};

Desk* desk = nullptr;  // made in main, inside the application's lifetime

void BM_LoadIntoGrid(benchmark::State& state)
{
    TForm1& form = *desk->form;
    for (auto _ : state)
        form.StringGrid1Enter();
    if (form.StringGrid1.Cell(0, 100) != "4000000010100")
        state.SkipWithError("the load did not reach record 100");
}
BENCHMARK(BM_LoadIntoGrid)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DurableSave(benchmark::State& state)
{
    TForm1& form = *desk->form;
    for (auto _ : state)
        form.Button1Click();
    if (std::filesystem::file_size(desk->drive.DataFile()) != 11000)
        state.SkipWithError("the save did not write 100 records");
}
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FloorWriteFsyncRenameFsyncFolder(benchmark::State& state)
{
    // In the data file's folder, as the save's own temporary file and rename are.
    const std::string folder = desk->drive.Folder().string();
    const std::string target = folder + "/floor.bin";
    const std::string temp = target + ".neu";
    const std::string bytes(11000, 'x');
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())
            || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
            state.SkipWithError("the floor's file operations failed");
            break;
        }
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0 || ::close(dir) != 0) {
            state.SkipWithError("the floor's folder flush failed");
            break;
        }
    }
}
BENCHMARK(BM_FloorWriteFsyncRenameFsyncFolder)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    TApplication application(argc, argv);
    desk = new Desk;
    RatioReporter report({std::pair<std::string, std::string>("BM_DurableSave", "BM_FloorWriteFsyncRenameFsyncFolder")});
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    delete desk;
    return 0;
}
