// The folder of the "PDF-Datei" printer is reached by the trust rule of the data file: another
// user's link or a folder that others may swap makes the receipt fail with "Dateizugriff
// verweigert", and nothing is written anywhere. A named folder not there yet is made with the
// first receipt; the hidden files of tills killed while writing one go with a later receipt.
#include "Form.h"
#include "PrintDialog.h"
#include "Printers.h"
#include "PrinterText.h"
#include "StdCtrls.h"
#include "support/FilesOnDisk.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/ScopedEnv.h"
#include "support/SecondUser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Mode(const fs::path& path, unsigned mode) { fs::permissions(path, static_cast<fs::perms>(mode)); }

// "PDF-Datei" chosen in the print dialog, then one receipt of one line; the job's failure, or
// empty where it printed (to file).
std::string PrintOneReceipt(std::string& file)
{
    const PrintDialogAnswers answers([](const std::vector<std::string>&) {
        return TPrintDialogAnswer{.confirmed = true, .printer = PdfPrinterName, .copies = 1};
    });
    TForm form;
    TLabel owner(form);
    const bool chosen = TPrintDialog(owner).Execute();
    if (!chosen)
        return "no choice";
    PrinterText channel;
    channel.Bind();
    try {
        channel.Open();
        channel.Write("Zeile 1");
        channel.Close();
    } catch (const std::exception& e) {
        channel.Discard();
        return e.what();
    }
    file = channel.OutputFile();
    return {};
}

// Every entry below root, to see that a refused receipt wrote nothing.
std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root))
        entries.insert(fs::relative(e.path(), root).string());
    return entries;
}

// A home of its own that all may enter, its documents folder and no PLIMSORIA_PDF_DIR.
struct Home {
    Home() { Mode(home, 0755); fs::create_directory(documents); }
    const TempFolder folder{"receipt-folder"};
    const fs::path& home = folder.Path();
    const fs::path documents = home / "Documents";
    const ScopedEnv noFolder{"PLIMSORIA_PDF_DIR", std::nullopt};
    const ScopedEnv homeSetting{"HOME", home.string()};
    const ScopedEnv config{"XDG_CONFIG_HOME", (home / ".config").string()};
};

TEST(ReceiptFolder, IsReachedByTheTrustRule)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    struct Case {
        const char* name;
        bool (*arrange)(const Home&);
        bool printed;
    };
    const Case cases[] = {
        {"root's documents open to all, with the sticky bit", [](const Home& h) { Mode(h.documents, 01777); return true; },
         true},
        {"documents that all may write", [](const Home& h) { Mode(h.documents, 0777); return true; }, false},
        {"documents of nobody's",
         [](const Home& h) { return ::chown(h.documents.c_str(), SecondUserId(), SecondUserGroup()) == 0; }, false},
        {"nobody's link Belege to nobody's folder",
         [](const Home& h) {
             Mode(h.documents, 01777);
             fs::create_directory(h.home / "theirs");
             return ::chown((h.home / "theirs").c_str(), SecondUserId(), SecondUserGroup()) == 0
                    && PlantLinkAsSecondUser(h.home / "theirs", h.documents / "Belege");
         },
         false},
        {"nobody's link Belege to a folder only root may enter",
         [](const Home& h) {
             Mode(h.documents, 01777);
             fs::create_directory(h.home / "root-only");
             Mode(h.home / "root-only", 0700);
             return PlantLinkAsSecondUser(h.home / "root-only", h.documents / "Belege");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Home home;
        ASSERT_TRUE(c.arrange(home));
        const std::set<std::string> before = Tree(home.home);
        std::string file;
        const std::string failure = PrintOneReceipt(file);
        if (c.printed) {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(file, (home.documents / "Belege/Beleg-0001.pdf").string());
        } else {
            EXPECT_EQ(failure, "Dateizugriff verweigert");
            EXPECT_EQ(Tree(home.home), before);
        }
    }
}

// A mistyped or new PLIMSORIA_PDF_DIR: made with the first receipt where its parent is there.
TEST(ReceiptFolder, ANamedFolderNotThereYetIsMadeWithTheFirstReceipt)
{
    const TempFolder temp("receipt-folder");
    const fs::path& dir = temp.Path();
    {
        const ScopedEnv named{"PLIMSORIA_PDF_DIR", (dir / "Kasse1").string()};
        const auto names = PrinterNames();
        EXPECT_NE(std::find(names.begin(), names.end(), PdfPrinterName), names.end());
        EXPECT_FALSE(fs::exists(dir / "Kasse1"));  // offering it makes nothing yet
        std::string file;
        EXPECT_EQ(PrintOneReceipt(file), "");
        EXPECT_EQ(file, (dir / "Kasse1/Beleg-0001.pdf").string());
    }
    {
        const ScopedEnv named{"PLIMSORIA_PDF_DIR", (dir / "fehlt/Kasse1").string()};
        EXPECT_EQ(PdfFolder(), "");  // no parent: no "PDF-Datei"
    }
}

// Hidden files of receipts: one of a till killed long ago goes with the next receipt; a young
// one, or one a running till holds, stays.
TEST(ReceiptFolder, LeftoversOfKilledTillsGoWithTheNextReceipt)
{
    const TempFolder temp("receipt-folder");
    const fs::path& dir = temp.Path();
    const PdfPrinter printer(dir);
    const auto aged = [&](const std::string& name, std::chrono::seconds age) {
        WriteAll(dir / name, "%PDF-halb");
        fs::last_write_time(dir / name, fs::file_time_type::clock::now() - age);
    };
    aged(".neu-1-0", std::chrono::minutes(10));
    aged(".neu-2-0", std::chrono::minutes(1));
    aged(".neu-3-0", std::chrono::minutes(10));
    aged(".neu-4-0", std::chrono::minutes(4) + std::chrono::seconds(50));
    const int held = ::open((dir / ".neu-3-0").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);  // the till that writes it runs

    std::string file;
    EXPECT_EQ(PrintOneReceipt(file), "");
    ::close(held);
    EXPECT_EQ(Names(dir), (std::set<std::string>{".neu-2-0", ".neu-3-0", ".neu-4-0", "Beleg-0001.pdf"}));
}

// A receipt is readable by all, as files are made under the usual umask.
TEST(ReceiptFolder, AReceiptIsMadeWithMode0644UnderUmask022)
{
    const TempFolder temp("receipt-folder");
    const fs::path& dir = temp.Path();
    const PdfPrinter printer(dir);
    const mode_t saved = ::umask(022);
    std::string file;
    const std::string failure = PrintOneReceipt(file);
    ::umask(saved);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(ModeOf(file), 0644u);
}

}  // namespace
