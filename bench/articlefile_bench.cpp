#include "ArticleFile.h"
#include "IoError.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A drive c: in a temporary directory with a data file of 100 records, as itemdesk saves it.
class DataDrive {
public:
    DataDrive()
    {
        std::string pattern = (fs::temp_directory_path() / "articlefile_bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
        fs::create_directory(root_ / "plimsoria");
        setenv("PLIMSORIA_DRIVE_C", root_.c_str(), 1);

        ArticleRecord record;
        ArticleFile file;
        file.CreateEmpty();
        file.CheckIo();
        for (int k = 1; k <= 100; ++k) {
            record.barcode = std::to_string(4006381333000 + k);
            record.description = "Artikel " + std::to_string(k);
            record.oilEquivalent = "0.35";
            file.WriteRecord(record);
            file.CheckIo();
        }
        file.CloseFile();
        file.CheckIo();
    }
    ~DataDrive() { fs::remove_all(root_); }

private:
    fs::path root_;
};

void ReadingSequence100Records(benchmark::State& state)
{
    static DataDrive drive;
    ArticleFile file;
    ArticleRecord record;
    for (auto _ : state) {
        int records = 0;
        file.OpenExisting();
        file.CheckIo();
        for (int k = 1;; ++k) {
            const bool end = file.AtEnd();
            file.CheckIo();
            if (end)
                break;
            file.SeekRecord(k - 1);
            file.CheckIo();
            file.ReadRecord(record);
            file.CheckIo();
            ++records;
        }
        file.CloseFile();
        file.CheckIo();
        if (records != 100)
            state.SkipWithError("the data file did not give 100 records");
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(ReadingSequence100Records)->Unit(benchmark::kMicrosecond);

}  // namespace
