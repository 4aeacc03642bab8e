#pragma once

#include "TillForm.h"
#include "Saver.h"
#include "support/PdfPrinter.h"
#include "support/ScopedEnv.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using Clock = ChildProcess::Clock;

// The drives c: that with_sshfs_mounts made: the served folder itself, mounts A and B with
// the data folder's options, and the folder of mounts with other options, one per option set.
std::filesystem::path LocalDrive();
std::filesystem::path DriveA();
std::filesystem::path DriveB();
std::filesystem::path OptionDrives();

// itemdesk's own load and save handlers saving SAVES times on a drive (0: until killed).
ChildProcess SaverOn(const std::filesystem::path& drive, long saves);
// The same as on a host of its own: in a PID namespace where no process of this host is
// visible, with a host name of its own.
ChildProcess SaverOnAnotherHost(const std::filesystem::path& drive, long saves);
// A till loading its article table over and over until its input ends (till_loader).
ChildProcess TillLoader(const std::filesystem::path& drive);

bool EndedWell(int status);

// The temporary files of saves beside the data file, as the server holds them.
std::vector<std::string> TempFiles();

// Two tills loading on one drive for as long as itemdesk saves on mount A.
struct TillsDuringSaves {
    bool savesEndedWell = false;
    long lastSave = 0;
    long loads[2] = {0, 0};
    bool tillsEndedWell = true;
    std::map<std::string, long> faults;  // what loads told other than a save number, how often
    std::set<long> saveNumbers;          // the saves that loads saw
};
TillsDuringSaves RunTillsDuringSaves(const std::filesystem::path& tillDrive, long saves);

// Each test starts from the folder holding the 100 records of save 0 and nothing else, and
// has a till of its own in this process that loads from any drive.
class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override;

    // One start-up load of the till on a drive, told as LoadAndTell tells it.
    std::string LoadOn(const std::filesystem::path& drive);

    // 100 saves at once on A, by a saver started as saverOnA starts it, and on B: each save's
    // clean-up of temporary files must leave the other's alone, so that both savers end well
    // and B then loads the records of one save.
    void SaveOnBothAtOnce(ChildProcess (*saverOnA)(const std::filesystem::path& drive, long saves));

    ErrorBoxes boxes_;

private:
    // The till's start-up offers the print dialog: answered as cancelled, with a printer there.
    PdfPrinter cancelledDialog_{LocalDrive().parent_path() / "receipts", TPrintDialogAnswer{}};
    ScopedEnv drive_{"PLIMSORIA_DRIVE_C"};
    Till::TForm1 till_;
};
