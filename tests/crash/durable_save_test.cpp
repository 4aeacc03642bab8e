// The order in which a save puts its new contents on the disk, and a receipt its file, from
// the system calls of the real itemdesk and till under strace: a killed process cannot show
// it, the page cache outlives it.
#include "Saver.h"
#include "NumberedSaves.h"
#include "support/FilesOnDisk.h"
#include "support/TempDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// strace's lines of all threads, each call whole again where another thread cut it in two.
std::vector<std::string> Calls(const fs::path& log)
{
    std::vector<std::string> calls;
    std::map<std::string, std::string> unfinished;  // by thread
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        const std::string thread = line.substr(0, space);
        // strace pads short process numbers with blanks.
        std::string call = line.substr(std::min(line.find_first_not_of(' ', space), line.size()));
        if (const auto cut = call.find(" <unfinished ...>"); cut != std::string::npos) {
            unfinished[thread] = call.substr(0, cut);
            continue;
        }
        if (call.starts_with("<... ")) {
            call = unfinished[thread] + call.substr(call.find(" resumed>") + 9);
            unfinished.erase(thread);
        }
        calls.push_back(call);
    }
    return calls;
}

// What the save did, in the order it did it.
struct Save {
    std::optional<std::size_t> locked, firstWrite, contentsSynced, renamed, folderSynced;
    std::size_t openAtRename = 0;           // descriptors of the temporary file then
    std::string temp, target;
};

Save Follow(const std::vector<std::string>& calls)
{
    static const std::regex open(R"re(openat\((AT_FDCWD|\d+), "([^"]*)", ([A-Z_|]*).*\) += (\d+))re");
    static const std::regex lock(R"re(fcntl\((\d+), F_OFD_SETLK, \{l_type=F_WRLCK.*\) += 0)re");
    static const std::regex write(R"re(^p?write(64)?\((\d+), )re");
    static const std::regex dup(R"re(fcntl\((\d+), F_DUPFD(_CLOEXEC)?, .*\) += (\d+))re");
    static const std::regex sync(R"re(f(data)?sync\((\d+)\) += 0)re");
    static const std::regex close(R"re(close\((\d+)\) += -?\d+)re");
    static const std::regex rename(R"re(rename(at2?)?\(((AT_FDCWD|\d+), )?"([^"]*)", ((AT_FDCWD|\d+), )?"([^"]*)".*\) += 0)re");
    Save save;
    std::set<std::string> tempFds;            // open descriptors of the temporary file
    std::map<std::string, std::string> paths;  // what each open descriptor was opened as
    // A name as the call gave it, relative to a folder's descriptor or to the working folder.
    const auto named = [&paths](const std::string& folder, const std::string& name) {
        return folder.empty() || folder == "AT_FDCWD" ? name : paths[folder] + "/" + name;
    };
    for (std::size_t k = 0; k < calls.size(); ++k) {
        std::smatch m;
        const std::string& call = calls[k];
        if (std::regex_search(call, m, open)) {
            const std::string path = named(m[1], m[2]);
            paths[m[4]] = path;
            if (path.find("/.Datensatz.txt.neu-") != std::string::npos
                && m[3].str().find("O_CREAT") != std::string::npos) {
                save.temp = path;
                tempFds.insert(m[4]);
            }
        } else if (std::regex_search(call, m, lock)) {
            if (!save.locked && tempFds.contains(m[1]))
                save.locked = k;
        } else if (std::regex_search(call, m, write)) {
            if (!save.firstWrite && tempFds.contains(m[2]))
                save.firstWrite = k;
        } else if (std::regex_search(call, m, dup)) {
            paths[m[3]] = paths[m[1]];
            if (tempFds.contains(m[1]))
                tempFds.insert(m[3]);
        } else if (std::regex_search(call, m, sync)) {
            if (!save.renamed && tempFds.contains(m[2]))
                save.contentsSynced = k;
            if (save.renamed && paths[m[2]] == fs::path(save.target).parent_path().string())
                save.folderSynced = k;
        } else if (std::regex_search(call, m, close)) {
            tempFds.erase(m[1]);
            paths.erase(m[1]);
        } else if (std::regex_search(call, m, rename)) {
            if (named(m[3], m[4]) == save.temp) {
                save.renamed = k;
                save.target = named(m[6], m[7]);
                save.openAtRename = tempFds.size();
            }
        }
    }
    return save;
}

// The new contents are on the disk before they take the file's name, the name is on the
// disk after the rename, and the temporary file is locked from its first moment until it
// has been renamed, so that no other save can take it for a dead one's.
TEST(DurableSave, ContentsSyncedBeforeTheRenameAndTheFolderAfterItUnderOneLock)
{
    if (!RunsHere({"strace", "-qq", "-o", "/dev/null", "true"}))
        GTEST_SKIP() << "this machine lets no process be traced";
    TempDrive drive;
    drive.WriteDataFile(NumberedSaveFile(0));
    const fs::path log = drive.Root() / "strace.log";
    // LeakSanitizer cannot work under ptrace; in the sanitizer build the other checks still run.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
    Saver saver(1, {"strace", "-E", "ASAN_OPTIONS=" + noLeakCheck, "-f", "-qq", "-s", "4096", "-o", log.string(), "-e",
                    "trace=openat,fcntl,write,pwrite64,close,fsync,fdatasync,rename,renameat,renameat2"});
    ReadySaveNumber(saver);
    while (saver.Line(ChildProcess::Clock::now() + HangTimeout)) {
    }
    ASSERT_EQ(saver.Wait(), 0) << saver.Errors();
    ASSERT_EQ(drive.ReadDataFile(), NumberedSaveFile(1));

    const Save save = Follow(Calls(log));
    ASSERT_FALSE(save.temp.empty()) << "no temporary file created";
    ASSERT_TRUE(save.renamed) << "the temporary file never took the name";
    EXPECT_EQ(fs::canonical(save.target), fs::canonical(drive.DataFile()));
    ASSERT_TRUE(save.locked) << "the temporary file was never locked";
    ASSERT_TRUE(save.firstWrite);
    EXPECT_LT(*save.locked, *save.firstWrite) << "written before it was locked";
    EXPECT_GE(save.openAtRename, 1u) << "the lock ended before the rename";
    ASSERT_TRUE(save.contentsSynced) << "the new contents were not synced before the rename";
    EXPECT_LT(*save.contentsSynced, *save.renamed);
    ASSERT_TRUE(save.folderSynced) << "the folder was not synced after the rename";
    EXPECT_GT(*save.folderSynced, *save.renamed);
}

// What a receipt did, in the order it did it: its private file, made relative to the folder's
// descriptor, synced, given its name in that folder, and the folder synced after.
struct Receipt {
    std::optional<std::size_t> firstWrite, contentsSynced, named, folderSynced;
    std::string folderFd, privateName, name;
};

Receipt FollowReceipt(const std::vector<std::string>& calls)
{
    static const std::regex open(R"re(openat\((\d+), "(\.neu-[^"]*)", ([A-Z_|]*).*\) += (\d+))re");
    static const std::regex write(R"re(^p?write(64)?\((\d+), )re");
    static const std::regex sync(R"re(f(data)?sync\((\d+)\) += 0)re");
    static const std::regex rename(R"re((renameat2?|linkat)\((\d+), "([^"]*)", (\d+), "([^"]*)".*\) += 0)re");
    Receipt receipt;
    std::string fileFd;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        std::smatch m;
        const std::string& call = calls[k];
        if (std::regex_search(call, m, open) && m[3].str().find("O_CREAT") != std::string::npos) {
            receipt.folderFd = m[1];
            receipt.privateName = m[2];
            fileFd = m[4];
        } else if (std::regex_search(call, m, write)) {
            if (!receipt.firstWrite && m[2] == fileFd)
                receipt.firstWrite = k;
        } else if (std::regex_search(call, m, sync)) {
            if (!receipt.named && m[2] == fileFd)
                receipt.contentsSynced = k;
            if (receipt.named && m[2] == receipt.folderFd)
                receipt.folderSynced = k;
        } else if (std::regex_search(call, m, rename)) {
            if (!receipt.named && m[2] == receipt.folderFd && m[3] == receipt.privateName
                && m[4] == receipt.folderFd) {
                receipt.named = k;
                receipt.name = m[5];
            }
        }
    }
    return receipt;
}

TEST(DurableSave, AReceiptIsSyncedBeforeItTakesItsNameAndItsFolderAfter)
{
    if (!RunsHere({"strace", "-qq", "-o", "/dev/null", "true"}))
        GTEST_SKIP() << "this machine lets no process be traced";
    TempDrive place;
    const fs::path folder = place.Root() / "Belege";
    const fs::path log = place.Root() / "strace.log";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
    ASSERT_TRUE(RunsHere({"strace", "-E", "ASAN_OPTIONS=" + noLeakCheck, "-f", "-qq", "-s", "4096", "-o",
                          log.string(), "-e", "trace=openat,write,pwrite64,fsync,fdatasync,renameat,renameat2,linkat",
                          TILL_PRINTER_PATH, folder.string()}));
    ASSERT_EQ(Names(folder), std::set<std::string>{"Beleg-0001.pdf"});

    const Receipt receipt = FollowReceipt(Calls(log));
    ASSERT_FALSE(receipt.privateName.empty()) << "no private file made in the folder";
    ASSERT_TRUE(receipt.named) << "the private file never took its name";
    EXPECT_EQ(receipt.name, "Beleg-0001.pdf");
    ASSERT_TRUE(receipt.firstWrite);
    ASSERT_TRUE(receipt.contentsSynced) << "the receipt was not synced before it took its name";
    EXPECT_LT(*receipt.firstWrite, *receipt.contentsSynced);
    EXPECT_LT(*receipt.contentsSynced, *receipt.named);
    ASSERT_TRUE(receipt.folderSynced) << "the folder was not synced after the receipt took its name";
    EXPECT_GT(*receipt.folderSynced, *receipt.named);
}

}  // namespace
