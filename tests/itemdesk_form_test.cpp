// The data-entry window: layout, load, save byte for byte, reload and close rules, failures.
#include "ArticleFile.h"
#include "ItemdeskForm.h"
#include "IoError.h"
#include "support/GuiTest.h"
#include "support/RecordBytes.h"
#include "support/TempDrive.h"
#include "support/DrawnText.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include "support/ArticleFileChecks.h"
#include "support/FilesOnDisk.h"
#include "support/SecondUser.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

using Itemdesk::Column;
using Itemdesk::TForm1;

namespace {

using Texts = FieldTexts;

const std::string NotFound = "Datei nicht gefunden.";
const std::string BadName = "Ung\xFCltiger Dateiname.";
const std::string Refused = "Dateizugriff verweigert.";
const std::string PastEnd = "Lesen nach Dateiende (EOF)";
const std::string DiskFull = "Kapazit\xE4t der Diskette/Festplatte ersch\xF6pft.";
const std::string Question = "Sollen die \xC4nderungen gespeichert werden?";

// Record k of the test files: a text of its own in every field.
Texts Numbered(int k)
{
    const std::string n = std::to_string(k);
    return {"40000000" + std::to_string(10000 + k), "Artikel " + n, n + ".50", "0." + n,
            "U" + n, "R" + n, "Aktion " + n};
}

// A file as another writer might leave it: filler that no reader may show.
std::string FileOf(int count)
{
    std::string bytes;
    for (int k = 1; k <= count; ++k)
        bytes += RecordBytes(Numbered(k), '\x7F');
    return bytes;
}

// Empty when both files are equal, else where they part: legible where a whole file is not.
std::string FirstDifference(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return "";
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t record = at / RecordSize;
    auto show = [record](const std::string& bytes) {
        std::string out;
        for (std::size_t i = record * RecordSize; i < std::min(bytes.size(), (record + 1) * RecordSize); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            out += b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b)) : "<" + std::to_string(b) + ">";
        }
        return out;
    };
    return "sizes " + std::to_string(actual.size()) + "/" + std::to_string(expected.size()) + ", record "
           + std::to_string(record + 1) + " byte " + std::to_string(at % RecordSize) + "\n  actual:   "
           + show(actual) + "\n  expected: " + show(expected);
}

Texts RowOf(const TStringGrid& grid, int row)
{
    Texts texts;
    for (std::size_t f = 0; f < ArticleFieldCount; ++f)
        texts[f] = grid.Cell(Column(static_cast<ArticleField>(f)), row);
    return texts;
}

void SetRow(TStringGrid& grid, int row, const Texts& texts)
{
    for (std::size_t f = 0; f < ArticleFieldCount; ++f)
        grid.SetCell(Column(static_cast<ArticleField>(f)), row, texts[f]);
}



void MakeReadOnly(const fs::path& path) { fs::permissions(path, static_cast<fs::perms>(0444)); }

// Key clicks for a text; QTest's own keyClicks knows only ASCII, so letters such as a with umlaut
// are sent with their key code (that of the capital, as Qt numbers them) and their text.
void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(ch.toUpper().unicode()),
                                QString(ch), Qt::NoModifier);
    }
}

// Types into a cell as a user does: a click on the cell, the first key into the grid,
// which opens the in-place editor with it, the rest into that editor, then the end key.
// The texts stay within Latin-1, where Windows-1252 and Unicode agree.
void TypeIntoCell(TStringGrid& grid, int col, int row, const std::string& bytes,
                  Qt::Key end = Qt::Key_Return)
{
    const QString text = QString::fromLatin1(bytes.c_str());
    QTableView* view = grid.View();
    const QModelIndex cell = view->model()->index(row - 1, col);
    view->scrollTo(cell);
    // A click on the cell that is already current would start an edit of its own, later.
    if (view->currentIndex() != cell)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    Settle();
    TypeKeys(view, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, view) << "no in-place editor opened";
    TypeKeys(editor, text.mid(1));
    if (end != Qt::Key_unknown)
        QTest::keyClick(editor, end);
    Settle();
}

// Focus moves from the grid to the button without a click, as the keyboard would move it.
void LeaveGrid(TForm1& form)
{
    form.Button1.Widget()->setFocus(Qt::TabFocusReason);
    Settle();
}

void ReenterGrid(TForm1& form)
{
    LeaveGrid(form);
    ClickInto(form.StringGrid1.Widget());
}

void ClickSave(TForm1& form)
{
    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
}

class ItemDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCwd_ = fs::current_path();
        fs::create_directory(drive_.Root() / "arbeit");
        fs::current_path(drive_.Root() / "arbeit");
    }
    void TearDown() override
    {
        Application->SetQuestionSink(nullptr);
        fs::current_path(savedCwd_);
    }

    void Answer(TModalResult answer)
    {
        Application->SetQuestionSink([this, answer](const std::string&, const std::string& question) {
            questions_.push_back(question);
            return answer;
        });
    }

    // The expected file after a save of the given rows (others empty).
    static std::string Saved(const std::vector<std::pair<int, Texts>>& rows, bool zeroFillerFirst)
    {
        std::string bytes;
        for (int r = 1; r <= 100; ++r) {
            Texts texts{};
            for (const auto& [row, t] : rows)
                if (row == r)
                    texts = t;
            bytes += RecordBytes(texts, r == 1 && zeroFillerFirst ? '\0' : ' ');
        }
        return bytes;
    }

    TempDrive drive_;
    ErrorBoxes boxes_;
    fs::path savedCwd_;
    std::vector<std::string> questions_;
};

// --- The window ----------------------------------------------------------------------------

TEST_F(ItemDesk, WindowIsLaidOutAsTheFormDescribes)
{
    TForm1 form;
    ShowAndSettle(form);

    EXPECT_EQ(form.Widget()->windowTitle(), QString("Dateneingabe zu Plimsoria"));
    EXPECT_EQ(form.Widget()->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(form.Widget()->frameGeometry().size(), QSize(1024, 768));
    EXPECT_EQ(QFontInfo(form.Widget()->font()).family(), QString("Liberation Sans"));
    EXPECT_EQ(form.Widget()->font().pixelSize(), 11);
    struct Place {
        QWidget* widget;
        QRect bounds;
    };
    for (const Place& p : {Place{form.Image1.Widget(), {0, 0, 1017, 50}},
                           Place{form.StringGrid1.Widget(), {0, 48, 1017, 641}},
                           Place{form.Button1.Widget(), {752, 696, 185, 25}}})
        EXPECT_EQ(p.widget->geometry(), p.bounds);

    // Our banner: 1017 x 50, 24 bits per pixel (8-bit RGB in the PNG header), unscaled.
    EXPECT_EQ(form.Image1.Label()->pixmap().size(), QSize(1017, 50));
    EXPECT_FALSE(form.Image1.Label()->hasScaledContents());
    QFile png(":/itemdesk/banner.png");
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray header = png.read(26);
    EXPECT_EQ(header.at(24), 8);  // bits per channel
    EXPECT_EQ(header.at(25), 2);  // colour type RGB, no alpha
    // The grid covers the picture's lowest two rows.
    QWidget* atOverlap = form.Widget()->childAt(500, 49);
    ASSERT_NE(atOverlap, nullptr);
    EXPECT_TRUE(form.StringGrid1.Widget()->isAncestorOf(atOverlap));

    QTableView* view = form.StringGrid1.View();
    EXPECT_EQ(view->model()->columnCount(), 7);
    EXPECT_EQ(view->model()->rowCount(), 99);  // and the fixed row as the header
    for (int c = 0; auto width : {123, 276, 120, 117, 117, 118, 117})
        EXPECT_EQ(view->columnWidth(c++), width);
    EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 24);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(QFontInfo(view->font()).family(), QString("Liberation Mono"));
    EXPECT_EQ(view->font().pixelSize(), 15);  // "Courier" 16, drawn the width of its cells
    EXPECT_FALSE(view->font().bold());
    EXPECT_TRUE(view->editTriggers() & QAbstractItemView::AnyKeyPressed);
    EXPECT_TRUE(view->tabKeyNavigation());
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_TRUE(view->showGrid());

    EXPECT_EQ(form.Button1.Button()->text(), QString("Eingaben abschliessen"));
    EXPECT_EQ(QApplication::focusWidget(), form.StringGrid1.Widget());  // first in tab order
}

TEST_F(ItemDesk, EveryControlDrawsInItsDesignedFont)
{
    TForm1 form;
    ShowAndSettle(form);

    const QColor black(0, 0, 0);
    ExpectDrawnIn("Image1", form.Image1.Widget(), {"Liberation Sans", 11, false, black});
    ExpectDrawnIn("StringGrid1", form.StringGrid1.Widget(), {"Liberation Mono", 15, false, black});
    ExpectDrawnIn("Button1", form.Button1.Widget(), {"Liberation Sans", 11, false, black});
}

// The original's "Courier" at 16 px had cells 9 px wide: a barcode filled 117 of the 123 px.
TEST_F(ItemDesk, ABarcodeIsDrawnWholeInItsColumnAndTheCaptionFitsItsButton)
{
    TForm1 form;
    ShowAndSettle(form);
    QTableView* view = form.StringGrid1.View();
    EXPECT_EQ(QFontMetricsF(view->font()).horizontalAdvance("2100047110132"), 13 * 9);

    // Drawn in a column too wide to cut anything, its ink still ends inside the designed one.
    form.StringGrid1.SetCell(Column(ArticleField::barcode), 5, "2100047110132");
    view->setColumnWidth(Column(ArticleField::barcode), 400);
    const auto [first, last] = InkColumns(view, 4, Column(ArticleField::barcode));
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 123 - 1) << "the column's last pixel is its grid line";

    ExpectCaptionFits(form.Button1.Button());
}

TEST_F(ItemDesk, EditingTabsFromCellToCellAndMarksBlocks)
{
    TForm1 form;
    ShowAndSettle(form);
    TypeIntoCell(form.StringGrid1, Column(ArticleField::barcode), 3, "abc", Qt::Key_Tab);
    QWidget* editor = QApplication::focusWidget();  // Tab opened the next cell's editor
    QTest::keyClicks(editor, "def");
    QTest::keyClick(editor, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::barcode), 3), "abc");
    EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::description), 3), "def");
    EXPECT_TRUE(form.StringGrid1.Widget()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(form.StringGrid1.View()->currentIndex().column(), Column(ArticleField::price));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // leaves the third cell alone
    EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::price), 3), "");

    // A click and a shift-click mark the block between them.
    QTableView* view = form.StringGrid1.View();
    auto centre = [view](int col, int row) {
        return view->visualRect(view->model()->index(row - 1, col)).center();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(Column(ArticleField::description), 5));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      centre(Column(ArticleField::oilEquivalent), 7));
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 9);
}

// --- Entering the grid: headers and load ---------------------------------------------------

TEST_F(ItemDesk, WithoutADataFileAnEmptyOneIsCreated)
{
    TForm1 form;
    ShowAndSettle(form);

    const Texts headers = {" Strichcode Nr", " Bezeichnung", " Preis", " Erdoel\xE4quivalent",
                           " UBP", " Reserve", " Extraaktionen"};
    EXPECT_EQ(RowOf(form.StringGrid1, 0), headers);
    EXPECT_EQ(form.StringGrid1.View()->model()->headerData(3, Qt::Horizontal).toString(),
              QString::fromUtf8(" Erdoel\u00e4quivalent"));
    EXPECT_TRUE(boxes_.texts.empty());
    ASSERT_TRUE(fs::is_regular_file(drive_.DataFile()));
    EXPECT_EQ(fs::file_size(drive_.DataFile()), 0u);
    for (int row = 1; row <= 100; ++row)
        EXPECT_EQ(RowOf(form.StringGrid1, row), Texts{});
}

TEST_F(ItemDesk, EveryRecordGoesIntoItsRow)
{
    struct Case {
        const char* name;
        std::string bytes;
        int loaded;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no record", "", 0, {}},
        {"five records", FileOf(5), 5, {}},
        {"a hundred: the last one in the hidden row", FileOf(100), 100, {}},
        {"120 records: the first 100, the rest not read", FileOf(120), 100, {}},
        {"five records and 20 more bytes", FileOf(5) + std::string(20, 'z'), 5, {PastEnd}},
        {"100 records and 20 more bytes, which are not read", FileOf(100) + std::string(20, 'z'),
         100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive_.WriteDataFile(c.bytes);
        boxes_.texts.clear();
        TForm1 form;
        ShowAndSettle(form);

        EXPECT_EQ(boxes_.texts, c.boxes);
        EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::barcode), 0), " Strichcode Nr");
        for (int row = 1; row <= c.loaded; ++row)
            ASSERT_EQ(RowOf(form.StringGrid1, row), Numbered(row)) << "row " << row;
        EXPECT_EQ(RowOf(form.StringGrid1, c.loaded + 1), Texts{});
        EXPECT_EQ(RowOf(form.StringGrid1, 120), Texts{});
        EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), c.bytes), "");  // loading writes nothing
    }
}

// A huge file (a gigabyte, mostly a hole, ending in part of a record) is read up to its
// hundredth record and no further: no wait, no memory spent on rows nobody sees, no error.
TEST_F(ItemDesk, AHugeFileIsReadUpToTheHundredthRecord)
{
    drive_.WriteDataFile(FileOf(101));
    fs::resize_file(drive_.DataFile(), (std::uintmax_t{1} << 30) + 55);
    TForm1 form;
    ShowAndSettle(form);

    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(RowOf(form.StringGrid1, 100), Numbered(100));
    EXPECT_EQ(RowOf(form.StringGrid1, 101), Texts{});

    ClickSave(form);
    std::vector<std::pair<int, Texts>> rows;
    for (int k = 1; k <= 100; ++k)
        rows.push_back({k, Numbered(k)});
    EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), Saved(rows, false)), "");
}

// Rows after the last record keep what they hold: a shorter file clears nothing.
TEST_F(ItemDesk, ReloadLeavesTheRowsAfterTheLastRecord)
{
    drive_.WriteDataFile(FileOf(5));
    TForm1 form;
    ShowAndSettle(form);

    struct Case {
        const char* name;
        std::string bytes;
        int fromFile;
    };
    for (const Case& c : {Case{"an empty file", "", 0}, Case{"two records", FileOf(2), 2}}) {
        SCOPED_TRACE(c.name);
        SetRow(form.StringGrid1, 1, Texts{"alt"});  // the program's own texts are no edit
        drive_.WriteDataFile(c.bytes);
        ReenterGrid(form);
        EXPECT_EQ(RowOf(form.StringGrid1, 1), c.fromFile >= 1 ? Numbered(1) : Texts{"alt"});
        for (int row = 3; row <= 5; ++row)
            EXPECT_EQ(RowOf(form.StringGrid1, row), Numbered(row));
    }
}

// --- Saving byte for byte ------------------------------------------------------------------

TEST_F(ItemDesk, SavesWriteAHundredRecordsWithTheFillerRule)
{
    const Texts typed = {"40063813330001", "K\xE4se mit L\xF6" "chern aus dem Allg\xE4u, 200 g",
                         "2.49", "0.95", "12", "", "Rabatt 10 % bis Samstag!"};
    struct Case {
        const char* name;
        std::string before;  // the data file at start; "-" for none
        bool zeroFillerFirst;
    };
    const Case cases[] = {
        {"first save after a start without a data file", "-", true},
        {"first save after loading an empty file", "", true},
        {"first save after loading a record", FileOf(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        if (c.before != "-")
            drive.WriteDataFile(c.before);
        TForm1 form;
        ShowAndSettle(form);
        ASSERT_TRUE(boxes_.texts.empty());

        TypeIntoCell(form.StringGrid1, Column(ArticleField::barcode), 2, typed[0], Qt::Key_Tab);
        QWidget* editor = QApplication::focusWidget();
        TypeKeys(editor, QString::fromLatin1(typed[1].c_str()));
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
        for (auto f = static_cast<std::size_t>(ArticleField::price); f < ArticleFieldCount; ++f)
            if (!typed[f].empty())
                TypeIntoCell(form.StringGrid1, Column(static_cast<ArticleField>(f)), 2, typed[f]);
        ASSERT_EQ(RowOf(form.StringGrid1, 2), typed);  // the grid holds any length
        ClickSave(form);

        std::vector<std::pair<int, Texts>> rows = {{2, typed}};
        if (!c.before.empty() && c.before != "-")
            rows.push_back({1, Numbered(1)});
        const std::string first = Saved(rows, c.zeroFillerFirst);
        EXPECT_EQ(FirstDifference(drive.ReadDataFile(), first), "");
        EXPECT_TRUE(boxes_.texts.empty());

        // A second save has space filler everywhere.
        ClickSave(form);
        EXPECT_EQ(FirstDifference(drive.ReadDataFile(), Saved(rows, false)), "");
    }
}

// Pressing the button takes the focus from the grid, which ends the edit under way.
TEST_F(ItemDesk, TheButtonSavesTheTextStillBeingTyped)
{
    TForm1 form;
    ShowAndSettle(form);
    TypeIntoCell(form.StringGrid1, Column(ArticleField::oilEquivalent), 1, "0.35", Qt::Key_unknown);
    ClickSave(form);
    EXPECT_EQ(QApplication::focusWidget(), form.Button1.Widget());
    EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), Saved({{1, {"", "", "", "0.35"}}}, true)), "");
}

// The keyboard clicks the focused button as the mouse does: Return and Enter as Space.
TEST_F(ItemDesk, ReturnEnterAndSpaceOnTheFocusedButtonSave)
{
    TForm1 form;
    ShowAndSettle(form);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const std::string typed = "Taste " + std::to_string(key);
        TypeIntoCell(form.StringGrid1, Column(ArticleField::description), 1, typed);
        LeaveGrid(form);
        QTest::keyClick(form.Button1.Widget(), key);
        Settle();
        EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), Saved({{1, {"", typed}}}, key == Qt::Key_Return)), "");
        ClickInto(form.StringGrid1.Widget());
    }
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(ItemDesk, HiddenRowsAreSavedUpToTheHundredth)
{
    drive_.WriteDataFile(FileOf(120));
    TForm1 form;
    ShowAndSettle(form);
    ClickSave(form);

    std::vector<std::pair<int, Texts>> rows;
    for (int k = 1; k <= 100; ++k)
        rows.push_back({k, Numbered(k)});
    EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), Saved(rows, false)), "");  // records 101 to 120 are gone
}

// --- Reload or keep what was typed ---------------------------------------------------------

TEST_F(ItemDesk, EnteringTheGridReloadsOnlyWithoutUnsavedEdits)
{
    struct Case {
        const char* name;
        void (*between)(TForm1&, const TempDrive&);  // after typing, before entering again
        std::string barcode2;                         // what row 2 shows then
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"typed, not saved: kept", [](TForm1&, const TempDrive&) {}, "40000000100021", {}},
        {"typed and saved: reloaded as stored, cut to the capacity",
         [](TForm1& f, const TempDrive&) { ClickSave(f); }, "4000000010002", {}},
        {"typed, the save refused: kept, and no second attempt to load",
         [](TForm1& f, const TempDrive& d) {
             MakeReadOnly(d.DataFile());
             ClickSave(f);
         },
         "40000000100021", {Refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        drive.WriteDataFile(FileOf(2));
        boxes_.texts.clear();
        TForm1 form;
        ShowAndSettle(form);
        TypeIntoCell(form.StringGrid1, Column(ArticleField::barcode), 1, "getippt");
        TypeIntoCell(form.StringGrid1, Column(ArticleField::barcode), 2, "40000000100021");
        ASSERT_TRUE(form.StringGrid1.Edited());
        c.between(form, drive);

        ReenterGrid(form);
        EXPECT_EQ(boxes_.texts, c.boxes);
        EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::barcode), 1), "getippt");
        EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::barcode), 2), c.barcode2);
        EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::description), 2), "Artikel 2");
    }
}

TEST_F(ItemDesk, WithoutEditsEveryEntryLoadsTheFileAgain)
{
    drive_.WriteDataFile(FileOf(3));
    TForm1 form;
    ShowAndSettle(form);
    drive_.WriteDataFile(FileOf(2) + RecordBytes({"von aussen"}, ' '));  // saved elsewhere
    ReenterGrid(form);
    EXPECT_EQ(RowOf(form.StringGrid1, 3), Texts{"von aussen"});

    // A failed load does not stop the next entry: it runs whole again, headers first.
    drive_.WriteDataFile(std::string(30, 'z'));
    ReenterGrid(form);
    ASSERT_EQ(boxes_.texts, std::vector<std::string>{PastEnd});
    form.StringGrid1.SetCell(Column(ArticleField::barcode), 0, "");
    drive_.WriteDataFile(FileOf(3));
    ReenterGrid(form);
    EXPECT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::barcode), 0), " Strichcode Nr");
    EXPECT_EQ(RowOf(form.StringGrid1, 3), Numbered(3));
}

// --- Failures ------------------------------------------------------------------------------

TEST_F(ItemDesk, FailedLoadsShowTheirMessage)
{
    struct Case {
        const char* name;
        void (*prepare)(const TempDrive&);
        std::string box;
        bool fileAfter;  // whether c:\plimsoria\Datensatz.txt exists afterwards
        bool folderAfter;
    };
    const Case cases[] = {
        {"missing folder", [](const TempDrive& d) { fs::remove_all(d.Folder()); }, BadName, false,
         false},
        {"missing folder, a Datensatz.txt in the current folder",
         [](const TempDrive& d) {
             fs::remove_all(d.Folder());
             WriteAll("datensatz.TXT", FileOf(1));
         },
         BadName, false, false},
        {"a Datensatz.txt only in the current folder",
         [](const TempDrive&) { WriteAll("DATENSATZ.txt", FileOf(1)); }, NotFound, false, true},
        {"read-only data file",
         [](const TempDrive& d) {
             d.WriteDataFile(FileOf(2));
             MakeReadOnly(d.DataFile());
         },
         Refused, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        const fs::path work = drive.Root() / "arbeit";
        fs::create_directory(work);
        fs::current_path(work);
        c.prepare(drive);
        boxes_.texts.clear();
        TForm1 form;
        ShowAndSettle(form);

        EXPECT_EQ(boxes_.texts, std::vector<std::string>{c.box});
        EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::extraActions), 0), " Extraaktionen");
        EXPECT_EQ(RowOf(form.StringGrid1, 1), Texts{});
        EXPECT_EQ(fs::exists(drive.DataFile()), c.fileAfter);
        EXPECT_EQ(fs::exists(drive.Folder()), c.folderAfter);
        fs::current_path(drive_.Root() / "arbeit");
    }
}

TEST_F(ItemDesk, AFileOnlyInTheCurrentFolderIsCreatedByTheNextSave)
{
    WriteAll("Datensatz.txt", FileOf(1));
    TForm1 form;
    ShowAndSettle(form);
    ASSERT_EQ(boxes_.texts, std::vector<std::string>{NotFound});
    ASSERT_FALSE(fs::exists(drive_.DataFile()));

    SetRow(form.StringGrid1, 1, Texts{"1"});
    ClickSave(form);
    EXPECT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), Saved({{1, Texts{"1"}}}, true)), "");
    EXPECT_EQ(fs::file_size("Datensatz.txt"), RecordSize);  // the one in the current folder stays
}

TEST_F(ItemDesk, RefusedSavesLeaveTheFileAsItWas)
{
    struct Case {
        const char* name;
        void (*prepare)(const TempDrive&);
        std::string box;
    };
    const Case cases[] = {
        {"read-only data file", [](const TempDrive& d) { MakeReadOnly(d.DataFile()); }, Refused},
        {"folder gone", [](const TempDrive& d) { fs::remove_all(d.Folder()); }, BadName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        drive.WriteDataFile(FileOf(3));
        TForm1 form;
        ShowAndSettle(form);
        TypeIntoCell(form.StringGrid1, Column(ArticleField::description), 1, "neu");
        c.prepare(drive);
        boxes_.texts.clear();
        ClickSave(form);

        EXPECT_EQ(boxes_.texts, std::vector<std::string>{c.box});
        EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::description), 1), "neu");
        if (fs::exists(drive.Folder())) {
            EXPECT_EQ(Names(drive.Folder()), std::set<std::string>{"Datensatz.txt"});
            EXPECT_EQ(FirstDifference(drive.ReadDataFile(), FileOf(3)), "");
            EXPECT_EQ(ModeOf(drive.DataFile()), 0444u);
        } else {
            EXPECT_EQ(Names(drive.Root()), std::set<std::string>{});  // nothing created
        }
    }
}

// While the window is open, another user swaps the data file for a link to a file of root's
// in a folder that all may write to: the save of root's itemdesk is refused, the file the
// link points to stays as it was, and what was typed stays in the grid.
TEST_F(ItemDesk, ASaveThroughAnotherUsersLinkIsRefused)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    fs::permissions(drive_.Root(), static_cast<fs::perms>(0755));
    const fs::path rootsFile = drive_.Root() / ".bashrc";
    WriteAll(rootsFile, "alias ll='ls -l'\n");
    drive_.WriteDataFile(FileOf(3));
    TForm1 form;
    ShowAndSettle(form);
    TypeIntoCell(form.StringGrid1, Column(ArticleField::description), 1, "neu");
    fs::permissions(drive_.Folder(), static_cast<fs::perms>(0777));
    ASSERT_TRUE(RunAsSecondUser({"ln", "-sfn", rootsFile.string(), drive_.DataFile().string()}));

    ClickSave(form);

    EXPECT_EQ(boxes_.texts, std::vector<std::string>{Refused});
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
    EXPECT_TRUE(ReadAll(rootsFile) == "alias ll='ls -l'\n")
        << "the save wrote root's file";
    EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::description), 1), "neu");
    EXPECT_TRUE(form.StringGrid1.Edited());
}

// --- A save never destroys the file --------------------------------------------------------

TEST_F(ItemDesk, SaveKeepsTheFilesNameCaseAndPermissionBits)
{
    fs::rename(drive_.Folder(), drive_.Root() / "PlimSoria");
    const fs::path file = drive_.Root() / "PlimSoria" / "DATENSATZ.TXT";
    WriteAll(file, FileOf(2));
    fs::permissions(file, static_cast<fs::perms>(0640));
    TForm1 form;
    ShowAndSettle(form);
    ASSERT_EQ(RowOf(form.StringGrid1, 2), Numbered(2));

    TypeIntoCell(form.StringGrid1, Column(ArticleField::barcode), 3, "333");
    ClickSave(form);

    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(Names(drive_.Root() / "PlimSoria"), std::set<std::string>{"DATENSATZ.TXT"});
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_EQ(fs::file_size(file), SavedFileSize);
    EXPECT_EQ(ReadAll(file).substr(2 * RecordSize, RecordSize), RecordBytes({"333"}, ' '));
}

// A full device, two real ways: a tmpfs of a few pages runs out of space (ENOSPC); the
// file size limit of the process stops the temporary file (EFBIG). Both are a full disk.
struct FullDevice {
    const char* name;
    // Writes the old data file and leaves room for less than new contents of 11000 bytes;
    // false where the machine does not allow it.
    bool (*fill)(const TempDrive&, const std::string& old);
    void (*free)(const TempDrive&);
};

void PrintTo(const FullDevice& device, std::ostream* out) { *out << device.name; }

bool SmallTmpfs(const TempDrive& d, const std::string& old)
{
    // 8 pages: the old file takes 3, the ballast 3, so the new contents find only 2.
    if (::mount("tmpfs", d.Folder().c_str(), "tmpfs", 0, "size=32k") != 0)
        return false;
    d.WriteDataFile(old);
    WriteAll(d.Folder() / "ballast", std::string(3 * 4096, 'b'));
    return true;
}

rlimit savedLimit;

bool FileSizeLimit(const TempDrive& d, const std::string& old)
{
    d.WriteDataFile(old);
    std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed program
    rlimit limit = savedLimit;
    limit.rlim_cur = 8192;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

class ItemDeskFullDevice : public ItemDesk, public ::testing::WithParamInterface<FullDevice> {
protected:
    void TearDown() override
    {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit);
        ::umount2(drive_.Folder().c_str(), MNT_DETACH);
        ItemDesk::TearDown();
    }
};

TEST_P(ItemDeskFullDevice, SaveOntoAFullDeviceLeavesTheOldFileWhole)
{
    ::getrlimit(RLIMIT_FSIZE, &savedLimit);
    if (!GetParam().fill(drive_, FileOf(100)))
        GTEST_SKIP() << GetParam().name << " is not possible here";
    const std::set<std::string> names = Names(drive_.Folder());
    TForm1 form;
    ShowAndSettle(form);
    TypeIntoCell(form.StringGrid1, Column(ArticleField::description), 1, "ge\xE4ndert");
    ClickSave(form);

    EXPECT_EQ(boxes_.texts, std::vector<std::string>{DiskFull});
    EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), FileOf(100)), "");
    EXPECT_EQ(Names(drive_.Folder()), names);  // no temporary file left
    EXPECT_EQ(form.StringGrid1.Cell(Column(ArticleField::description), 1), "ge\xE4ndert");
    EXPECT_TRUE(form.StringGrid1.Edited());

    // With room again, a new click writes all 100 records.
    GetParam().free(drive_);
    ClickSave(form);
    EXPECT_EQ(boxes_.texts.size(), 1u);
    std::vector<std::pair<int, Texts>> rows;
    for (int k = 1; k <= 100; ++k)
        rows.push_back({k, Numbered(k)});
    rows[0].second[1] = "ge\xE4ndert";
    // Record 1's filler is whatever the failed save left in RecordBuffer; readers skip
    // filler, so its texts are what counts.
    const std::string bytes = drive_.ReadDataFile();
    ASSERT_EQ(bytes.size(), SavedFileSize);
    EXPECT_EQ(FirstDifference(bytes.substr(RecordSize), Saved(rows, false).substr(RecordSize)), "");
    ReenterGrid(form);
    EXPECT_EQ(RowOf(form.StringGrid1, 1), rows[0].second);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ItemDeskFullDevice,
    ::testing::Values(FullDevice{"tmpfs", SmallTmpfs,
                                 [](const TempDrive& d) { fs::remove(d.Folder() / "ballast"); }},
                      FullDevice{"file_size_limit", FileSizeLimit,
                                 [](const TempDrive&) { ::setrlimit(RLIMIT_FSIZE, &savedLimit); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The till's reading sequence, over and over, while the window saves again and again.
TEST_F(ItemDesk, TillLoadingDuringSavesSeesAHundredRecordsOfOneSave)
{
    drive_.WriteDataFile(FileOf(100));
    TForm1 form;
    ShowAndSettle(form);

    auto saveAll = [&form](const std::string& price) {
        for (int row = 1; row <= 100; ++row)
            form.StringGrid1.SetCell(Column(ArticleField::price), row, price);
        ClickSave(form);
    };
    saveAll("Stand 0");  // from here on every record of a save has the same price

    std::atomic<bool> saving{true};
    std::atomic<int> loads{0};
    std::mutex mutex;
    std::vector<std::string> faults;
    std::thread till([&] {
        while (saving) {
            ++loads;
            ArticleFile DataFile;
            std::set<std::string> versions;
            int count = 0;
            try {
                ReadEachRecord(DataFile, [&](const ArticleRecord& record) {
                    versions.insert(record.price.Text());
                    ++count;
                });
            } catch (const IoError& error) {
                std::lock_guard lock(mutex);
                faults.push_back(error.what());
                continue;
            }
            if (count != 100 || versions.size() != 1) {
                std::lock_guard lock(mutex);
                faults.push_back(std::to_string(count) + " records of " + std::to_string(versions.size())
                                 + " saves");
            }
        }
    });

    // Enough saves that loads fall into them, whatever the two threads' pace.
    for (int save = 1; save <= 60 || (loads < 30 && save <= 5000); ++save)
        saveAll("Stand " + std::to_string(save));
    saving = false;
    till.join();

    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// --- Closing -------------------------------------------------------------------------------

TEST_F(ItemDesk, ClosingWithUnsavedEditsAsks)
{
    struct Case {
        const char* name;
        bool edit;
        TModalResult answer;
        bool readOnly;
        bool asked, closed, saved;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no edits: closes at once", false, TModalResult::mrCancel, false, false, true, false, {}},
        {"Ja: saves and closes", true, TModalResult::mrYes, false, true, true, true, {}},
        {"Nein: closes without saving", true, TModalResult::mrNo, false, true, true, false, {}},
        {"Abbrechen: stays open", true, TModalResult::mrCancel, false, true, false, false, {}},
        {"Ja, the save refused: stays open", true, TModalResult::mrYes, true, true, false, false,
         {Refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        drive.WriteDataFile(FileOf(1));
        questions_.clear();
        boxes_.texts.clear();
        Answer(c.answer);
        TForm1 form;
        ShowAndSettle(form);
        if (c.edit)
            TypeIntoCell(form.StringGrid1, Column(ArticleField::barcode), 1, "neu");
        if (c.readOnly)
            MakeReadOnly(drive.DataFile());

        EXPECT_EQ(form.Widget()->close(), c.closed);
        Settle();
        EXPECT_EQ(questions_, c.asked ? std::vector<std::string>{Question} : std::vector<std::string>{});
        EXPECT_EQ(form.Widget()->isVisible(), !c.closed);
        EXPECT_EQ(boxes_.texts, c.boxes);
        Texts typed = Numbered(1);
        typed[0] = "neu";
        EXPECT_EQ(FirstDifference(drive.ReadDataFile(), c.saved ? Saved({{1, typed}}, false) : FileOf(1)), "");
    }
}

// What is still in a cell's editor counts as typed, and Ja saves it.
TEST_F(ItemDesk, ClosingSavesTheTextStillBeingTyped)
{
    Answer(TModalResult::mrYes);
    TForm1 form;
    ShowAndSettle(form);
    TypeIntoCell(form.StringGrid1, Column(ArticleField::description), 1, "halb fertig", Qt::Key_unknown);
    ASSERT_FALSE(form.StringGrid1.Edited());

    EXPECT_TRUE(form.Widget()->close());
    EXPECT_EQ(questions_, std::vector<std::string>{Question});
    EXPECT_EQ(FirstDifference(drive_.ReadDataFile(), Saved({{1, {"", "halb fertig"}}}, true)), "");
}

// The question box itself, shown for real and answered with a click.
TEST_F(ItemDesk, QuestionBoxOffersJaNeinAbbrechen)
{
    TForm1 form;
    ShowAndSettle(form);
    TypeIntoCell(form.StringGrid1, Column(ArticleField::barcode), 1, "x");

    QStringList buttons;
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {  // not up yet: look again once the box's own loop runs
            QTimer::singleShot(0, answer);
            return;
        }
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    };
    QTimer::singleShot(0, answer);
    EXPECT_TRUE(form.Widget()->close());

    EXPECT_EQ(text, QString::fromUtf8("Sollen die \u00c4nderungen gespeichert werden?"));
    EXPECT_EQ(caption.toStdString(), Application->Title());
    EXPECT_EQ(icon, QMessageBox::Question);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Ja", "&Nein", "Abbrechen"}));
    EXPECT_EQ(fs::file_size(drive_.DataFile()), 0u);
}

}  // namespace
