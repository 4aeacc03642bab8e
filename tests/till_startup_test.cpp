// The till's window and its start-up: print dialog, headers, the load and its failures.
#include "TillForm.h"
#include "Printers.h"
#include "SaleColumns.h"
#include "StdCtrls.h"
#include "support/FilesOnDisk.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/RecordBytes.h"
#include "support/TempDrive.h"
#include "support/DrawnText.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

using Till::TForm1;

namespace {

const std::string NoPrinter = "Zur Zeit ist kein Standard-Drucker gew\xE4hlt.";

// Record k is named after its place counted from 1, the same way the form's table is indexed.
// Adding 10000 keeps the last part at five digits, so the barcode has 13 characters: k = 1 gives
// 4000000010001, k = 120 gives 4000000010120.
std::vector<ArticleRecord> Articles(int count)
{
    std::vector<ArticleRecord> records;
    for (int k = 1; k <= count; ++k)
        records.push_back(Article("40000000" + std::to_string(10000 + k), "Artikel " + std::to_string(k),
                                  "0.35"));
    return records;
}

// Supplies the drive, the printer and the collected boxes, and answers the print dialog in place
// of a user. dialogs_ and offered_ record what the form asked, so a test can tell a start that
// never reached the dialog from one that did.
class TillStartup : public ::testing::Test {
protected:
    // A confirmed answer is in place before any form exists; tests that need another one call
    // Answer again before showing their form.
    void SetUp() override { Answer({.confirmed = true, .printer = PdfPrinterName, .copies = 1}); }

    void Answer(TPrintDialogAnswer answer)
    {
        // The answer is captured by value because the parameter is gone once Answer returns, while
        // the dialog comes later. The fixture is captured by pointer, so the counts land in its
        // members. A new answer does not reset dialogs_.
        Application->SetPrintDialogSink([this, answer](const std::vector<std::string>& printers) {
            offered_ = printers;
            ++dialogs_;
            return answer;
        });
    }

    static void ExpectHeaders(const TForm1& form)
    {
        EXPECT_EQ(form.StringGrid1.Cell(QuantityColumn, 0), "Anzahl");
        EXPECT_EQ(form.StringGrid1.Cell(ArticleColumn, 0), "Artikel");
        EXPECT_EQ(form.StringGrid1.Cell(OilColumn, 0), "Erdoelaequivalent L");
        EXPECT_EQ(form.StringGrid1.Cell(KmColumn, 0), "km mit 5-L Auto");
    }

    // Without any printer the start says so before any dialog, and prepares nothing.
    void ExpectNothingPreparedForWantOfAPrinter(const TForm1& form) const
    {
        // Counts from the start of the test, as does the box list below, so a test that shows
        // several forms must reset both before each one.
        EXPECT_EQ(dialogs_, 0);
        EXPECT_EQ(boxes_.texts, std::vector<std::string>{NoPrinter});
        EXPECT_EQ(form.StringGrid1.Cell(QuantityColumn, 0), "");
        // Zero although the callers have written a data file, which shows that the start stopped
        // before loading.
        EXPECT_EQ(form.SaleStateForTests().ArticleCount, 0);
    }

    static void ReenterGrid(TForm1& form)
    {
        // The focus has to leave the grid first, since a click into a control that already has it
        // is no new entry. The window opens with the focus in the grid.
        ClickInto(form.Edit1.Widget());
        ClickInto(form.StringGrid1.Widget());
    }

    TempDrive drive_;
    // Needs drive_ to be complete, so it must stay declared below it.
    PdfPrinter pdf_{drive_.Root() / "receipts"};
    ErrorBoxes boxes_;
    std::vector<std::string> offered_;
    int dialogs_ = 0;
};

TEST_F(TillStartup, ConfirmedDialogChoosesThePrinterAndTheTableIsLoaded)
{
    drive_.WriteDataFile(Articles(100));
    // Two copies, unlike the single one from SetUp, so the check of Copies() can only pass with
    // this answer.
    Answer({.confirmed = true, .printer = PdfPrinterName, .copies = 2});
    TForm1 form;
    ShowAndSettle(form);

    EXPECT_EQ(dialogs_, 1);
    // Searched for rather than compared with the whole list, because the machine may offer
    // printers of its own.
    EXPECT_NE(std::find(offered_.begin(), offered_.end(), PdfPrinterName), offered_.end());
    EXPECT_EQ(Printer().Name(), PdfPrinterName);
    EXPECT_EQ(Printer().Copies(), 2);
    EXPECT_TRUE(boxes_.texts.empty());
    ExpectHeaders(form);
    const SaleState& state = form.SaleStateForTests();
    EXPECT_EQ(state.ArticleCount, 100);
    EXPECT_EQ(state.CurrentRow, 0);
    EXPECT_EQ(state.LineCount, 0);
    EXPECT_TRUE(state.TotalOil.IsZero());
    // The table is read from index 1, and with 100 records the last one stands at 100.
    EXPECT_EQ(form.ArticleTableForTests()[1].barcode, "4000000010001");
    EXPECT_EQ(form.ArticleTableForTests()[100].description, "Artikel 100");
    for (int row = 1; row <= 21; ++row)
        for (int col = 0; col < SaleColumnCount; ++col)
            EXPECT_EQ(form.StringGrid1.Cell(col, row), "");
    EXPECT_EQ(form.Label1.Caption(), "");
    EXPECT_EQ(form.Label2.Caption(), "");
}

TEST_F(TillStartup, CancelledDialogKeepsThePrinterAndStillLoads)
{
    drive_.WriteDataFile(Articles(3));
    Answer({.confirmed = true, .printer = PdfPrinterName, .copies = 3});
    {
        // The first form is closed before the second starts; it only serves to leave the printer
        // set to three copies.
        TForm1 first;
        ShowAndSettle(first);
    }
    // The cancelled answer still carries an empty name and one copy. Finding three copies
    // afterwards shows that none of it was taken over.
    Answer({.confirmed = false, .printer = "", .copies = 1});
    TForm1 form;
    ShowAndSettle(form);

    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(Printer().Copies(), 3);
    ExpectHeaders(form);
    EXPECT_EQ(form.SaleStateForTests().ArticleCount, 3);
    EXPECT_EQ(form.ArticleTableForTests()[3].description, "Artikel 3");
}

TEST_F(TillStartup, WithoutAnyPrinterNothingIsPreparedUntilOneExists)
{
    // The file is there, so an article count of 0 can only come from the lacking printer.
    drive_.WriteDataFile(Articles(3));
    // Must live until the end of the test and be in force before the form is shown.
    const NoPdfPrinter noPdfPrinter;
    if (PrintServerNamesADefaultPrinter())
        GTEST_SKIP() << "this machine's print server names a default printer";
    TForm1 form;
    ShowAndSettle(form);
    ExpectNothingPreparedForWantOfAPrinter(form);

    // Makes the printer available while the form is already open; the 1 lets the call replace a
    // value that is set.
    setenv("PLIMSORIA_PDF_DIR", pdf_.Folder().c_str(), 1);
    // Nothing has been typed yet, so entering the grid runs the start again. This time it gets
    // past the printer check to the first dialog.
    ReenterGrid(form);
    EXPECT_EQ(dialogs_, 1);
    ExpectHeaders(form);
    EXPECT_EQ(form.SaleStateForTests().ArticleCount, 3);
}

// Where no receipt folder can be had and no print server names a printer, the start says
// so before any dialog, whatever stands in the folder's way.
TEST_F(TillStartup, WithoutAReceiptFolderTheStartSaysThereIsNoDefaultPrinter)
{
    drive_.WriteDataFile(Articles(3));
    const fs::path home = drive_.Root() / "home";
    struct Case {
        const char* name;
        fs::path file;  // a file, not a folder, in the way
        std::optional<std::string> pdfDir;
    };
    // The file is what blocks the folder in the first three cases. The last has none: its path
    // lacks two levels, so the parent is missing as well.
    const Case cases[] = {
        {"a file where Belege would be", home / "Documents" / "Belege", std::nullopt},
        {"a file where the documents would be", home / "Documents", std::nullopt},
        {"PLIMSORIA_PDF_DIR naming a file", home / "Belege.pdf", (home / "Belege.pdf").string()},
        // A named folder that is not there yet is made with the first receipt, where its
        // parent folder is there; here it is not.
        {"PLIMSORIA_PDF_DIR naming no folder", {}, (home / "fehlt" / "auch").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty home. The first leaves Documents behind as a folder, and the
        // second has to put a file at that very path.
        fs::remove_all(home);
        fs::create_directories(home);
        if (!c.file.empty()) {
            fs::create_directories(c.file.parent_path());
            WriteAll(c.file, "kein Ordner");
        }
        const ScopedEnv homeSetting{"HOME", home.string()};
        // The setting that can move a user's documents folder is kept under this directory, so it
        // is redirected together with HOME. Otherwise the machine's own setup could decide where
        // the documents are.
        const ScopedEnv config{"XDG_CONFIG_HOME", (home / ".config").string()};
        const ScopedEnv folder{"PLIMSORIA_PDF_DIR", c.pdfDir};
        // Checked after the environment is set, and the skip leaves the whole test, not just this
        // case.
        if (PrintServerNamesADefaultPrinter())
            GTEST_SKIP() << "this machine's print server names a default printer";
        const auto names = PrinterNames();
        EXPECT_EQ(std::find(names.begin(), names.end(), PdfPrinterName), names.end());
        // The fixture is shared by all cases of the loop, so the previous form's box and count
        // would otherwise be seen again.
        boxes_.texts.clear();
        dialogs_ = 0;
        TForm1 form;
        ShowAndSettle(form);
        ExpectNothingPreparedForWantOfAPrinter(form);
    }
}

// A failed open leaves headers, counters and table as they were; the resets do not run.
TEST_F(TillStartup, FailedOpenShowsItsMessageAndLeavesTheCounters)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // drive it is to spoil as an argument.
        void (*prepare)(const TempDrive&);
        std::string box;
    };
    // The third case has a complete, readable file and is still refused, so the open needs more
    // than read access. A missing file and a missing folder give different messages.
    const Case cases[] = {
        {"missing file", [](const TempDrive&) {}, "Datei nicht gefunden."},
        {"missing folder", [](const TempDrive& d) { fs::remove_all(d.Folder()); },
         "Ung\xFCltiger Dateiname."},
        {"read-only file",
         [](const TempDrive& d) {
             d.WriteDataFile(Articles(3));
             fs::permissions(d.DataFile(), fs::perms::owner_read | fs::perms::group_read
                                               | fs::perms::others_read);
         },
         "Dateizugriff verweigert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A drive of its own for each case, hiding nothing of the fixture's, because the
        // preparation removes the folder or locks the file.
        TempDrive drive;
        c.prepare(drive);
        boxes_.texts.clear();
        TForm1 form;
        ShowAndSettle(form);

        EXPECT_EQ(boxes_.texts, std::vector<std::string>{c.box});
        // The headings are present even though the open failed, so they are written before the
        // file is touched.
        ExpectHeaders(form);
        EXPECT_EQ(form.SaleStateForTests().ArticleCount, 0);
        EXPECT_EQ(form.SaleStateForTests().CurrentRow, 0);
    }
}

TEST_F(TillStartup, FilesOfEverySizeLoadAsFarAsTheyGo)
{
    struct Case {
        const char* name;
        std::string bytes;
        int articleCount;
        int currentRow;
        std::vector<std::string> boxes;
    };
    // Joins the records without any header or separator, which is the layout the form reads.
    auto bytesOf = [](int count) {
        std::string bytes;
        for (const ArticleRecord& r : Articles(count))
            bytes += Bytes(r);
        return bytes;
    };
    // The part behind the fifth record makes the sixth read fail: five articles are kept, and
    // CurrentRow stays at 6 because the reset after a full load is not reached. Of 120 records the
    // first 100 are taken and the rest is left without a message.
    const Case cases[] = {
        {"empty file", "", 0, 0, {}},
        {"three records", bytesOf(3), 3, 0, {}},
        {"five records and a part", bytesOf(5) + std::string(20, 'x'), 5, 6,
         {"Lesen nach Dateiende (EOF)"}},
        {"more than the table holds", bytesOf(120), 100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive_.WriteDataFile(c.bytes);
        boxes_.texts.clear();
        TForm1 form;
        ShowAndSettle(form);

        EXPECT_EQ(boxes_.texts, c.boxes);
        EXPECT_EQ(form.SaleStateForTests().ArticleCount, c.articleCount);
        EXPECT_EQ(form.SaleStateForTests().CurrentRow, c.currentRow);
        // An empty file fills no entry, so there is no last article to look at. Otherwise the last
        // one loaded must be whole, "Artikel 100" for the file of 120.
        if (c.articleCount > 0) {
            EXPECT_EQ(form.ArticleTableForTests()[c.articleCount].description,
                      "Artikel " + std::to_string(c.articleCount));
        }
    }
}

TEST_F(TillStartup, EnteringTheGridAgainReloadsOnlyBeforeTheFirstEntry)
{
    drive_.WriteDataFile(Articles(3));
    TForm1 form;
    ShowAndSettle(form);
    // Stops the test here on failure, since the counts below build on this first dialog.
    ASSERT_EQ(dialogs_, 1);

    drive_.WriteDataFile(Articles(7));  // the data-entry program saved meanwhile
    ReenterGrid(form);
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(form.SaleStateForTests().ArticleCount, 7);

    ClickInto(form.Edit1.Widget());
    // A single digit is enough to count as the first entry; no barcode has to be complete.
    QTest::keyClick(form.Edit1.LineEdit(), Qt::Key_4);
    drive_.WriteDataFile(Articles(9));
    // The focus is already in the entry field, so one click is a true entry into the grid. The
    // count staying at 7, not 9, shows that the file was not read again.
    ClickInto(form.StringGrid1.Widget());
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(form.SaleStateForTests().ArticleCount, 7);
}

TEST_F(TillStartup, WindowIsLaidOutAsTheFormDescribes)
{
    drive_.WriteDataFile(Articles(1));
    TForm1 form;
    ShowAndSettle(form);

    EXPECT_EQ(form.Widget()->windowTitle(), QString("Kassenscanner"));
    EXPECT_EQ(form.Widget()->palette().color(QPalette::Window), QColor(0, 0, 128));
    struct Place {
        QWidget* widget;
        QRect bounds;
    };
    for (const Place& p : {Place{form.Image1.Widget(), {0, 0, 1017, 105}},
                           Place{form.StringGrid1.Widget(), {24, 128, 568, 569}},
                           Place{form.Edit1.Widget(), {688, 128, 225, 28}},
                           Place{form.Button1.Widget(), {720, 208, 161, 57}},
                           Place{form.Label1.Widget(), {608, 632, 393, 33}},
                           Place{form.Label2.Widget(), {608, 664, 393, 33}}})
        EXPECT_EQ(p.widget->geometry(), p.bounds);

    const QPixmap banner = form.Image1.Label()->pixmap();
    EXPECT_EQ(banner.size(), QSize(1017, 102));
    // The picture is 102 pixels high in a control of 105, so scaling would stretch it.
    EXPECT_FALSE(form.Image1.Label()->hasScaledContents());

    auto* view = form.StringGrid1.View();
    EXPECT_EQ(view->model()->columnCount(), 4);
    EXPECT_EQ(view->model()->rowCount(), 21);  // and the header row
    // The columns add up to 558 pixels, which leaves 10 of the grid's 568. The index is declared
    // in the loop header and moves on with each width.
    for (int c = 0; auto width : {50, 210, 140, 158})
        EXPECT_EQ(view->columnWidth(c++), width);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    // With cell navigation on, Tab would move between cells and never leave the grid, and the tab
    // order checked at the end would not hold.
    EXPECT_FALSE(view->tabKeyNavigation());
    EXPECT_EQ(view->cursor().shape(), Qt::ForbiddenCursor);
    // QFontInfo reports the font really in use, not the one asked for, so this fails on a machine
    // that substitutes another family.
    EXPECT_EQ(QFontInfo(view->font()).family(), QString("Liberation Sans"));
    EXPECT_TRUE(view->font().bold());
    EXPECT_EQ(view->font().pixelSize(), 13);

    // Twice the 13 characters of a barcode.
    EXPECT_EQ(form.Edit1.LineEdit()->maxLength(), 26);
    EXPECT_EQ(form.Edit1.Text(), "");
    EXPECT_EQ(form.Button1.Button()->text(), QString("Total"));
    EXPECT_EQ(form.Button1.Button()->font().pixelSize(), 24);
    EXPECT_EQ(form.Button1.Button()->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    for (TLabel* label : {&form.Label1, &form.Label2}) {
        // The background colour checked next is painted by the label itself only when this is on.
        EXPECT_TRUE(label->Label()->autoFillBackground());
        EXPECT_EQ(label->Label()->palette().color(QPalette::Window), QColor(0, 255, 255));
        EXPECT_EQ(label->Label()->font().pixelSize(), 19);
        EXPECT_EQ(QFontInfo(label->Label()->font()).family(), QString("Liberation Sans"));
    }

    // Tab order: grid, entry field, button; the grid is where the window starts.
    EXPECT_EQ(QApplication::focusWidget(), form.StringGrid1.Widget());
    // Each key goes to the control that has just been shown to hold the focus, so one wrong step
    // also upsets the ones after it.
    QTest::keyClick(form.StringGrid1.Widget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit1.Widget());
    QTest::keyClick(form.Edit1.Widget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Button1.Widget());
}

// Every control without a font of its own draws in the window's, set after it was built.
TEST_F(TillStartup, EveryControlDrawsInItsDesignedFont)
{
    drive_.WriteDataFile(Articles(1));
    TForm1 form;
    ShowAndSettle(form);

    const QString sans = "Liberation Sans";
    const QColor black(0, 0, 0), red(255, 0, 0);
    // The sizes for the grid, the button and the labels repeat those of the layout test, so a
    // change of design must be made in both.
    ExpectDrawnIn("Image1", form.Image1.Widget(), {sans, 16, true, black});
    ExpectDrawnIn("StringGrid1", form.StringGrid1.Widget(), {sans, 13, true, black});
    ExpectDrawnIn("Edit1", form.Edit1.Widget(), {sans, 16, true, black});
    ExpectDrawnIn("Button1", form.Button1.Widget(), {sans, 24, true, red});
    ExpectDrawnIn("Label1", form.Label1.Widget(), {sans, 19, true, black});
    ExpectDrawnIn("Label2", form.Label2.Widget(), {sans, 19, true, black});
}

TEST_F(TillStartup, TheCaptionAndTheWidestTotalsFitTheirControls)
{
    drive_.WriteDataFile(Articles(1));
    TForm1 form;
    ShowAndSettle(form);

    ExpectCaptionFits(form.Button1.Button());
    // Totals are cut to five characters, so five digits after the fixed part stand for the widest
    // text a label has to hold.
    ExpectTextFits(form.Label1.Label(), "Total Erdoelaequivalent = 99999");
    ExpectTextFits(form.Label2.Label(), "Total km mit 5-L Auto   = 99999");
}

TEST(ErrorBox, FullStopAndCaptionFollowTheRules)
{
    struct Case {
        std::string message, shown;
    };
    // A full stop is added after a letter, but not after a closing bracket or an existing stop,
    // and an empty message stays empty.
    for (const Case& c : {Case{"Datei nicht gefunden", "Datei nicht gefunden."},
                          Case{"Lesen nach Dateiende (EOF)", "Lesen nach Dateiende (EOF)"},
                          Case{"Schon fertig.", "Schon fertig."},
                          Case{"'' ist kein g\xFCltiger Integerwert", "'' ist kein g\xFCltiger Integerwert."},
                          Case{"", ""}})
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;

    EXPECT_EQ(TitleFromProgramPath("/usr/bin/tillpoint"), "tillpoint");
    // Folder and extension are dropped and the letters after the first are lowered, so the D
    // becomes small. The first letter is kept as it is, which is why tillpoint above gets no
    // capital.
    EXPECT_EQ(TitleFromProgramPath("C:/Programme/ItemDesk.exe"), "Itemdesk");

    // Has to exist before the guarded call so that it receives the box.
    ErrorBoxes boxes;
    // The exception does not leave Guard; its text goes through the same full-stop rule and
    // arrives as one box under the application's title.
    Application->Guard([] { throw std::runtime_error("Datei nicht gefunden"); });
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Datei nicht gefunden."});
    EXPECT_EQ(boxes.captions, std::vector<std::string>{Application->Title()});
}

}  // namespace
