// What the network mount costs and when a till sees a save, against the served folder itself
// in the same run: reported, never asserted, except that the data folder's mount shows a save
// to the very next load.
#include "SharedFolder.h"
#include "TillLoad.h"
#include "support/FilesOnDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Durations = std::vector<Clock::duration>;

// For an even count this is the upper of the two middle values: ten samples give index 5, the
// sixth smallest. The vector comes by value because nth_element reorders it.
double MedianMs(Durations values)
{
    // An empty set does occur: TimeVisibility records no delay for a save that stayed unseen, so a
    // drive where each sample ran out reports 0.00 ms beside its unseen count.
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return std::chrono::duration<double, std::milli>(values[values.size() / 2]).count();
}

// The time of each save of one saver run: the gaps between its reports.
void TimeSaves(const fs::path& drive, long saves, Durations& times)
{
    ChildProcess saver = SaverOn(drive, saves);
    ReadySaveNumber(saver);
    // Read after the saver is ready, so its start-up stays out of the first gap.
    auto before = Clock::now();
    // Each round sets a new deadline, so HangTimeout bounds one save and not the whole run. The
    // loop ends at the first empty answer; the exit status below tells whether the run was good.
    while (saver.Line(Clock::now() + HangTimeout)) {
        const auto now = Clock::now();
        times.push_back(now - before);
        // The end of one gap is the start of the next: reports 5, 12 and 18 ms after the start
        // give 5, 7 and 6.
        before = now;
    }
    if (!EndedWell(saver.Wait()))
        throw std::runtime_error("a save failed on " + drive.string());
}

class Figures : public SharedFolder {
protected:
    void TimeLoads(const fs::path& drive, int loads, Durations& times)
    {
        for (int k = 0; k < loads; ++k) {
            const auto started = Clock::now();
            const std::string told = LoadOn(drive);
            times.push_back(Clock::now() - started);
            ASSERT_GE(SaveNumberTold(told), 0) << "a load on " << drive << " told " << told;
        }
    }

    // Samples of the time from a save on A (its handler returned) until a load on the drive
    // sees it, the drive's caches warmed by a load just before the save.
    struct Visibility {
        Durations delays;
        int atFirstLoad = 0;  // samples whose first load after the save saw it
        int unseen = 0;       // samples not seen within the bound
    };
    Visibility TimeVisibility(const fs::path& drive, int samples, Clock::duration bound)
    {
        Visibility v;
        for (int s = 0; s < samples; ++s) {
            LoadOn(drive);
            ChildProcess saver = SaverOn(DriveA(), 1);
            ReadySaveNumber(saver);
            const std::optional<std::string> line = saver.Line(Clock::now() + HangTimeout);
            // Read before Wait, so the saver's exit counts towards the delay, and the first load
            // starts once the saver is gone.
            const auto saved = Clock::now();
            if (!line || !EndedWell(saver.Wait()))
                throw std::runtime_error("a save on A failed");
            const long saveNumber = std::atol(line->c_str());
            int loads = 0;
            bool seen = false;
            // The bound is checked before a load starts, so a load begun at 1.9 s of 2 that ends
            // later can still count as seen.
            while (!seen && Clock::now() - saved < bound) {
                // A faulty load gives -1 and so counts as not seen yet. After save 7, answers of 6
                // or -1 lead to another load, and 7 ends the wait.
                seen = SaveNumberTold(LoadOn(drive)) >= saveNumber;
                ++loads;
            }
            if (!seen) {
                ++v.unseen;
                continue;
            }
            // This includes the time of the load that saw the save, so it is above zero even when
            // the first load saw it.
            v.delays.push_back(Clock::now() - saved);
            v.atFirstLoad += loads == 1;
        }
        return v;
    }
};

TEST_F(Figures, SavesAndLoadsPerSecondOnTheMountsAgainstTheLocalFolder)
{
    const fs::path defaults = OptionDrives() / "defaults";
    // Rounds in turn, so that a busy moment of the machine falls on each drive alike.
    Durations saveLocal, saveA, saveDefaults, loadLocal, loadB, loadDefaults;
    // Three rounds give 60 saves for each drive, but 90 loads on the local folder and the defaults
    // against 30 on B.
    for (int round = 0; round < 3; ++round) {
        TimeSaves(LocalDrive(), 20, saveLocal);
        TimeSaves(DriveA(), 20, saveA);
        TimeSaves(defaults, 20, saveDefaults);
        TimeLoads(LocalDrive(), 30, loadLocal);
        TimeLoads(DriveB(), 10, loadB);
        TimeLoads(defaults, 30, loadDefaults);
    }
    const double sl = MedianMs(saveLocal), sa = MedianMs(saveA), sd = MedianMs(saveDefaults);
    const double ll = MedianMs(loadLocal), lb = MedianMs(loadB), ld = MedianMs(loadDefaults);
    std::printf("report: sshfs: saves, median of %zu each: local folder %.2f ms (%.0f/s), "
                "data folder mount (direct_io) %.2f ms (%.0f/s, %.1f x local), sshfs defaults "
                "%.2f ms (%.0f/s, %.1f x local)\n",
                saveLocal.size(), sl, 1000 / sl, sa, 1000 / sa, sa / sl, sd, 1000 / sd, sd / sl);
    std::printf("report: sshfs: till loads, median of %zu/%zu/%zu: local folder %.2f ms (%.0f/s), "
                "data folder mount (direct_io) %.2f ms (%.0f/s, %.1f x local), sshfs defaults "
                "%.2f ms (%.0f/s, %.1f x local)\n",
                loadLocal.size(), loadB.size(), loadDefaults.size(), ll, 1000 / ll, lb, 1000 / lb,
                lb / ll, ld, 1000 / ld, ld / ll);
}

TEST_F(Figures, TimeFromASaveOnAUntilATillSeesIt)
{
    const auto bound = std::chrono::seconds(2);
    const Visibility b = TimeVisibility(DriveB(), 10, bound);
    EXPECT_EQ(b.atFirstLoad, 10) << "a load on B after a save on A returned missed it";
    std::printf("report: sshfs: save on A until a till on B (direct_io) sees it: median %.2f ms, "
                "%d of 10 at the first load after the save\n",
                MedianMs(b.delays), b.atFirstLoad);

    std::vector<fs::path> drives;
    for (const auto& entry : fs::directory_iterator(OptionDrives()))
        drives.push_back(entry.path());
    // directory_iterator promises no order; sorting keeps the report lines of different runs
    // comparable.
    std::sort(drives.begin(), drives.end());
    for (const fs::path& drive : drives) {
        const Visibility v = TimeVisibility(drive, 5, bound);
        std::printf("report: sshfs: save on A until a till on a mount with %s sees it: median "
                    "%.2f ms, %d of 5 at the first load, %d of 5 not within %lld s\n",
                    drive.filename().c_str(), MedianMs(v.delays), v.atFirstLoad, v.unseen,
                    static_cast<long long>(bound.count()));
    }
}

TEST_F(Figures, WhatTwoTillsOnAMountWithSshfsDefaultsLoad)
{
    constexpr long Saves = 150;
    const TillsDuringSaves run = RunTillsDuringSaves(OptionDrives() / "defaults", Saves);
    // Sums how often each fault was told: "mixed" twice and "99 records" once make 3. The sum is
    // reported, while the test's verdict rests on the saves alone.
    long faulty = 0;
    for (const auto& [told, times] : run.faults)
        faulty += times;
    std::printf("report: sshfs defaults: %ld of %ld loads of two tills on one mount during %ld "
                "saves on mount A were not the 100 records of one save",
                faulty, run.loads[0] + run.loads[1], Saves);
    for (const auto& [told, times] : run.faults)
        std::printf("; \"%s\" %ld times", told.c_str(), times);
    std::printf("\n");
    EXPECT_TRUE(run.savesEndedWell);
}

// What a second open-file-description lock on the file meets while one through holder is
// held: "held elsewhere" when the lock shows through prober, "free" when it does not.
std::string SecondLockThrough(const fs::path& holder, const fs::path& prober)
{
    // An open-file-description lock belongs to this opening, not to the process, so a second
    // opening in the same process can conflict with it. Classic F_SETLK locks of one process would
    // not conflict, and the probe would tell nothing.
    const int held = ::open(holder.c_str(), O_RDWR | O_CLOEXEC);
    if (held < 0)
        return std::string("no opening: ") + std::strerror(errno);
    // The zeroed fields matter: l_start and l_len of 0 cover the file from its start to its end,
    // however long, and F_OFD_SETLK requires l_pid to be 0.
    flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(held, F_OFD_SETLK, &lock) != 0) {
        // The text is built before close, which may change errno.
        const std::string told = std::string("no first lock: ") + std::strerror(errno);
        ::close(held);
        return told;
    }
    std::string told;
    const int probe = ::open(prober.c_str(), O_RDWR | O_CLOEXEC);
    if (probe < 0) {
        told = std::string("no second opening: ") + std::strerror(errno);
    } else {
        flock second{};
        second.l_type = F_WRLCK;
        second.l_whence = SEEK_SET;
        // F_OFD_SETLK does not wait, so a conflict comes back at once as an error. The first
        // descriptor is still open here, which keeps its lock in force during the probe.
        if (::fcntl(probe, F_OFD_SETLK, &second) == 0)
            told = "free";
        else if (errno == EAGAIN || errno == EACCES)
            told = "held elsewhere";
        else
            told = std::string("refused: ") + std::strerror(errno);
        ::close(probe);
    }
    ::close(held);
    return told;
}

TEST_F(Figures, WhatAnOpenFileDescriptionLockThroughOneMountShowsThroughTheOthers)
{
    const fs::path file = fs::path("plimsoria") / "Sperrprobe";
    // The file must exist first, since SecondLockThrough opens without O_CREAT. The calls below
    // may be evaluated in any order; each closes what it opened before it returns, so none relies
    // on another's lock.
    WriteAll(LocalDrive() / file, "x");
    std::printf("report: sshfs: a second lock on a file locked through mount A, through A: %s; "
                "through B: %s; on the served folder: %s. Locked on the served folder, through "
                "A: %s\n",
                SecondLockThrough(DriveA() / file, DriveA() / file).c_str(),
                SecondLockThrough(DriveA() / file, DriveB() / file).c_str(),
                SecondLockThrough(DriveA() / file, LocalDrive() / file).c_str(),
                SecondLockThrough(LocalDrive() / file, DriveA() / file).c_str());
}

}  // namespace
