/*
 * Times a full pass over a 100-record data file through ArticleFile: open, then an end test, a
 * seek and a read for each record, then close. The static drive writes the file before the timed
 * loop, and once for all calls of the benchmark function. CheckIo follows each file call, because
 * the next call would overwrite the pending code.
 */
#include "ArticleFile.h"
#include "IoError.h"
#include "support/TempDrive.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A drive c: in a temporary directory with a data file of 100 records, as itemdesk saves it.
class DataDrive {
public:
    DataDrive()
    {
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

private:
    const TempDrive drive_;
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
            // AtEnd also returns true on failure, so CheckIo must run before end is tested, or an
            // error would pass for the end.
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
