// "Total": the receipt's exact lines, read from the channel and from the PDF it printed,
// and the reset that follows.
#include "DecimalMark.h"
#include "TillForm.h"
#include "Printers.h"
#include "SaleColumns.h"
#include "support/GuiTest.h"
#include "support/FilesOnDisk.h"
#include "support/PdfPrinter.h"
#include "support/ScanWhilePrinting.h"
#include "support/TillStart.h"
#include "support/Pdf.h"
#include "support/TempDrive.h"

#include <QKeySequence>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

using Till::TForm1;

namespace {

using Lines = std::vector<std::string>;

// Nine lines, so the first item of a receipt lies at index 9, which some tests below write as a
// bare number. A blank line is a single space, not an empty string.
const Lines Heading = {
    "       *** Tessaroplan Mirrendorff ***",
    " ",
    "Quellgasse 12",
    "9999 Nirgendwil",
    "Tel. 000 000 00 00",
    " ",
    "EA = Erdoelaequivalent,  km5 = Distanz 5l-Auto",
    "anz  Artikel                        EA     km5",
    " ",
};
const std::string WebLine = "          *** www.tessaroplan.invalid ***";

// The foot adds six lines to the items, the 6 in the size checks below. The captions must be read
// from the labels before the click on "Total", because the reset empties them.
Lines Receipt(const Lines& items, const std::string& oilCaption, const std::string& kmCaption)
{
    Lines lines = Heading;
    lines.insert(lines.end(), items.begin(), items.end());
    lines.insert(lines.end(), {" ", oilCaption + " L", kmCaption + " km", " ", " ", WebLine});
    return lines;
}

// Article k of the test table has barcode 40000000000kk.
std::string Code(int k)
{
    std::string digits = std::to_string(k);
    // Pads to 13 digits and turns the first zero into a 4: for k = 12, eleven zeros become
    // 40000000000, and 12 follows.
    return std::string(13 - digits.size(), '0').replace(0, 1, "4") + digits;
}

// Gives each test its own drive, PDF printer and record of error boxes, so files and messages of
// one test do not count in another.
class TillReceipt : public ::testing::Test {
protected:
    // The decimal mark outlives a test, so it is put back here, where a failed ASSERT cannot skip
    // it.
    void TearDown() override { SetDecimalMark('.'); }

    // A till on a table whose article k has the k-th oil equivalent.
    std::unique_ptr<TForm1> StartTill(const std::vector<std::string>& oils)
    {
        std::vector<ArticleRecord> table;
        for (std::size_t k = 1; k <= oils.size(); ++k)
            table.push_back(Article(Code(static_cast<int>(k)), "Artikel " + std::to_string(k), oils[k - 1]));
        // The leading :: is needed: without it the name would find this member and not the shared
        // helper.
        return ::StartTill(drive_, table);
    }

    // Types the text and no Return after it: 13 digits are enough to enter a row, and "x2" typed
    // afterwards changes the quantity of the latest row.
    static void Scan(TForm1& form, const std::string& typed)
    {
        QTest::keyClicks(form.Edit1.LineEdit(), QString::fromLatin1(typed));
    }

    static void ClickTotal(TForm1& form)
    {
        QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
        // Runs the events that the click left behind, so the checks see the till after printing
        // and reset.
        Settle();
    }

    std::vector<fs::path> Pdfs() const { return pdf_.Files(); }

    // The order counts: the printer's folder lies inside the drive, so the drive must be built
    // first and go last.
    TempDrive drive_;
    PdfPrinter pdf_{drive_.Root() / "receipts"};
    ErrorBoxes boxes_;
};

TEST_F(TillReceipt, WorkedValuesPrintInTheirColumns)
{
    const std::vector<std::string> oils = {"0.35", "0.125", "9.99",  "12.75", "5",
                                           "12",   "123.4", "150",   "1234.5", ".5",
                                           "0.01", "2.125", "49.975", "50",    "617.25"};
    auto form = StartTill(oils);
    for (std::size_t k = 1; k <= oils.size(); ++k)
        Scan(*form, Code(static_cast<int>(k)));
    Scan(*form, "x2");  // a corrected quantity prints as corrected
    // Taken while the sale still stands; after the click both labels are empty.
    const std::string oilCaption = form->Label1.Caption();
    const std::string kmCaption = form->Label2.Caption();
    ClickTotal(*form);

    // The article is padded to 30 characters, so the oil column starts at index 1 + 2 + 30 + 2 =
    // 35. It is five wide, and so is the kilometre column after two more spaces.
    auto item = [](const std::string& q, int k, const std::string& oil, const std::string& km) {
        std::string article = "Artikel " + std::to_string(k);
        article.resize(30, ' ');
        return q + "  " + article + "  " + oil + "  " + km;
    };
    // Both columns cut and do not round: 9.99 shows as 9.9, and its 199.8 km as 199. Whole numbers
    // leave the places of the point and the decimal blank, and 1234.5 fills the five places with
    // "1234.". The last row is 2 x 617.25 = 1234.5, so it prints like article 9 but with quantity
    // 2.
    const Lines expected = Receipt(
        {item("1", 1, "  0.3", "    7"), item("1", 2, "  0.1", "    2"),
         item("1", 3, "  9.9", "  199"), item("1", 4, " 12.7", "  255"),
         item("1", 5, "  5  ", "  100"), item("1", 6, " 12  ", "  240"),
         item("1", 7, "123.4", " 2468"), item("1", 8, "150  ", " 3000"),
         item("1", 9, "1234.", "24690"), item("1", 10, "  .5 ", "   10"),
         item("1", 11, "  0.0", "    0"), item("1", 12, "  2.1", "   42"),
         item("1", 13, " 49.9", "  999"), item("1", 14, " 50  ", " 1000"),
         item("2", 15, "1234.", "24690")},
        oilCaption, kmCaption);
    EXPECT_TRUE(boxes_.texts.empty());
    ASSERT_EQ(form->ReceiptChannelForTests().Pages().size(), 1u);
    EXPECT_EQ(form->ReceiptChannelForTests().Pages()[0], expected);

    // The PDF says the same, one receipt per file.
    ASSERT_EQ(Pdfs().size(), 1u);
    EXPECT_EQ(Pdfs()[0].filename(), "Beleg-0001.pdf");
    EXPECT_EQ(PdfTextLines(Pdfs()[0]), Normalised(expected));
}

// Tab leads from the entry field to "Total", and the keyboard clicks it as the mouse does.
TEST_F(TillReceipt, ReturnEnterAndSpaceOnTheFocusedTotalPrint)
{
    auto form = StartTill({"2.5"});
    std::size_t printed = 0;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        Scan(*form, Code(1));
        QTest::keyClick(form->Edit1.LineEdit(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->Button1.Widget());
        QTest::keyClick(form->Button1.Widget(), key);
        Settle();
        // Files add up over the rounds, so each key must bring exactly one more: a key that
        // clicked twice would show here.
        EXPECT_EQ(Pdfs().size(), ++printed);
        // The channel keeps the latest receipt, so page 0 has 9 + 1 + 6 = 16 lines in each round.
        EXPECT_EQ(form->ReceiptChannelForTests().Pages().at(0).size(), Heading.size() + 1 + 6);
        EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
        // Back to the entry field, from which the Tab of the next round has to start.
        ClickInto(form->Edit1.Widget());
    }
    EXPECT_TRUE(boxes_.texts.empty());
}

// The longest description the data file holds, from the file through the grid onto the
// receipt and into its PDF, every character of it.
TEST_F(TillReceipt, AThirtyCharacterDescriptionGoesThroughWhole)
{
    // The umlaut is one byte here, so size() counts characters: 30, the full capacity of the
    // field. In UTF-8 the text would take 31 bytes.
    const std::string description = "Sonnenblumen\xF6l kaltgepresst 1l";
    ASSERT_EQ(description.size(), 30u);
    auto form = ::StartTill(drive_, {Article(Code(1), description, "2.5")});
    Scan(*form, Code(1));
    EXPECT_EQ(form->StringGrid1.Cell(ArticleColumn, 1), description);
    const std::string oilCaption = form->Label1.Caption();
    const std::string kmCaption = form->Label2.Caption();
    ClickTotal(*form);

    // Four spaces are the gap of two and the padding of "  2.5"; five are the next gap and the
    // padding of "   50".
    const Lines expected = Receipt({"1  " + description + "    2.5     50"}, oilCaption, kmCaption);
    ASSERT_EQ(form->ReceiptChannelForTests().Pages().size(), 1u);
    EXPECT_EQ(form->ReceiptChannelForTests().Pages()[0], expected);
    ASSERT_EQ(Pdfs().size(), 1u);
    EXPECT_EQ(PdfTextLines(Pdfs()[0]), Normalised(expected));
}

TEST_F(TillReceipt, AnEmptySalePrintsHeadingAndFootAlone)
{
    auto form = StartTill({"2.5"});
    ClickTotal(*form);
    ClickTotal(*form);
    // Without rows the receipt is 9 + 6 = 15 lines, and the totals shrink to " L" and " km". Page
    // 0 is that of the second click, which prints again although nothing was scanned.
    EXPECT_EQ(form->ReceiptChannelForTests().Pages()[0], Receipt({}, "", ""));
    EXPECT_EQ(Pdfs().size(), 2u);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(TillReceipt, TheResetClearsEveryRowOfTheSaleAndWritesTheHeadersBack)
{
    auto form = StartTill({"10"});
    for (int i = 0; i < 25; ++i)
        Scan(*form, Code(1));
    ClickTotal(*form);

    // All 9 + 25 + 6 = 40 lines stand on one page.
    EXPECT_EQ(form->ReceiptChannelForTests().Pages()[0].size(), Heading.size() + 25 + 6);
    // Starts at row 1, because row 0 holds the headers, which are checked on their own below.
    for (int row = 1; row <= 25; ++row)
        for (int col = 0; col < SaleColumnCount; ++col)
            EXPECT_EQ(form->StringGrid1.Cell(col, row), "") << col << "," << row;
    EXPECT_EQ(form->StringGrid1.Cell(QuantityColumn, 0), "Anzahl");
    EXPECT_EQ(form->StringGrid1.Cell(KmColumn, 0), "km mit 5-L Auto");
    EXPECT_EQ(form->Label1.Caption(), "");
    EXPECT_EQ(form->Label2.Caption(), "");
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
    EXPECT_EQ(form->SaleStateForTests().LineCount, 0);
    EXPECT_TRUE(form->SaleStateForTests().TotalOil.IsZero());

    Scan(*form, Code(1));  // the next customer starts at row 1
    EXPECT_EQ(form->StringGrid1.Cell(ArticleColumn, 1), "Artikel 1");
    // 10 and not 260: the 25 rows of the sale before no longer count.
    EXPECT_EQ(form->Label1.Caption(), "Total Erdoelaequivalent =  10");
}

TEST_F(TillReceipt, RowsWithoutArticleOrKilometresAreNoSaleLines)
{
    auto form = StartTill({"2.5", "viel", "5"});
    Scan(*form, Code(1));
    Scan(*form, "4999999999999");  // unknown
    Scan(*form, Code(2));           // its oil equivalent is no number
    // Empties the entry field of whatever the failed scans left there, so that the next code is
    // not typed onto it.
    QTest::keyClick(form->Edit1.LineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->Edit1.LineEdit(), Qt::Key_Delete);
    Scan(*form, Code(3));
    // Drops the messages of the scans, so the check below sees those of the printing alone.
    boxes_.texts.clear();
    ClickTotal(*form);

    EXPECT_TRUE(boxes_.texts.empty());
    const Lines& lines = form->ReceiptChannelForTests().Pages()[0];
    // Four scans, but 9 + 2 + 6 lines: neither the unknown code nor the article without a number
    // is printed.
    ASSERT_EQ(lines.size(), Heading.size() + 2 + 6);
    EXPECT_EQ(lines[9].substr(0, 14), "1  Artikel 1  ");
    EXPECT_EQ(lines[10].substr(0, 14), "1  Artikel 3  ");
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
}

TEST_F(TillReceipt, AFailedReceiptKeepsTheSaleAndTheNextClickPrints)
{
    auto form = StartTill({"0.35"});
    Scan(*form, Code(1));
    // The grid still holds "0.35" with a point, which is no number once the mark is a comma, so
    // the receipt fails at this row after the job was opened.
    SetDecimalMark(',');  // the regional settings changed under the sale
    ClickTotal(*form);

    EXPECT_EQ(boxes_.texts, Lines{"'0.35' ist kein g\xFCltiger Flie\xDF" "kommawert."});
    EXPECT_TRUE(Pdfs().empty());
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 1);
    EXPECT_EQ(form->StringGrid1.Cell(ArticleColumn, 1), "Artikel 1");
    EXPECT_NE(form->Label1.Caption(), "");

    // With the old mark the same row converts again, and the sale can be printed without a new
    // scan.
    SetDecimalMark('.');
    ClickTotal(*form);
    EXPECT_EQ(boxes_.texts.size(), 1u);  // no "Das Drucken ist im Gang"
    EXPECT_EQ(Pdfs().size(), 1u);
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
}

// A receipt that fails at its opening or on its first line keeps the whole sale and its row.
TEST_F(TillReceipt, AReceiptFailingEarlyKeepsEveryLineForTheNext)
{
    // The fault is brought about after the scans and mended before the second click, so the sale
    // itself is entered under normal conditions.
    struct Case {
        const char* name;
        std::function<void()> fault, mend;
        std::string message;
    };
    const fs::path folder = pdf_.Folder();
    const Case cases[] = {
        {"at the opening: a file is where the printer's folder was",
         [&] {
             // remove takes a folder only when it is empty, so this case must stay ahead of those
             // that print into it.
             fs::remove(folder);
             WriteAll(folder, "x");
         },
         [&] {
             fs::remove(folder);
             fs::create_directory(folder);
         },
         "Ausgew\xE4hlter Drucker ist ung\xFCltig."},
        {"on its first row: the decimal mark changed", [] { SetDecimalMark(','); }, [] { SetDecimalMark('.'); },
         "'0.35' ist kein g\xFCltiger Flie\xDF" "kommawert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.texts.clear();
        // A new form for each case, on the same drive and printer, so no row of the case before is
        // left.
        auto form = StartTill({"0.35", "2.5", "12.75"});
        Scan(*form, Code(1));
        Scan(*form, Code(2));
        Scan(*form, Code(3));
        c.fault();
        ClickTotal(*form);
        EXPECT_EQ(boxes_.texts, Lines{c.message});
        EXPECT_EQ(form->SaleStateForTests().CurrentRow, 3);

        c.mend();
        ClickTotal(*form);
        // Still the one message of the first click: the second went through without any.
        EXPECT_EQ(boxes_.texts.size(), 1u);
        ASSERT_EQ(form->ReceiptChannelForTests().Pages().size(), 1u);
        const Lines& lines = form->ReceiptChannelForTests().Pages()[0];
        // 9 + 3 + 6 lines: the failed attempt neither used up a row nor left lines of its own on
        // the page.
        ASSERT_EQ(lines.size(), Heading.size() + 3 + 6);
        EXPECT_EQ(lines[Heading.size()].substr(0, 12), "1  Artikel 1");
        EXPECT_EQ(lines[Heading.size() + 2].substr(0, 12), "1  Artikel 3");
    }
}

TEST_F(TillReceipt, AReceiptThatCannotBeStoredWholeKeepsTheSale)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    auto form = StartTill({"0.35", "2.5"});
    Scan(*form, Code(1));
    Scan(*form, Code(2));
    // Mounted only after the scans and over the printer's folder, so the folder is there and the
    // job can start, but its file does not fit.
    ASSERT_EQ(::mount("tmpfs", pdf_.Folder().c_str(), "tmpfs", 0, "size=4k"), 0);  // one page
    ClickTotal(*form);
    ::umount2(pdf_.Folder().c_str(), MNT_DETACH);

    EXPECT_EQ(boxes_.texts, Lines{"Kapazit\xE4t der Diskette/Festplatte ersch\xF6pft."});
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 2);
    EXPECT_EQ(form->StringGrid1.Cell(ArticleColumn, 2), "Artikel 2");
    // The mount is gone, so this sees the folder beneath it, into which the next click prints.
    EXPECT_TRUE(Pdfs().empty());
    ClickTotal(*form);
    EXPECT_EQ(Pdfs().size(), 1u);
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
}

// While the pages go to the printer the window handles its events, a second click too.
TEST_F(TillReceipt, AClickWhileTheReceiptPrintsFindsThePrinterBusy)
{
    auto form = StartTill({"2.5"});
    Scan(*form, Code(1));
    // Queued, this click waits until events are next handled, which the direct call below does
    // while its pages go out. So it arrives in the middle of the first receipt.
    QMetaObject::invokeMethod(form->Button1.Widget(), "click", Qt::QueuedConnection);
    form->Button1Click();

    EXPECT_EQ(boxes_.texts, Lines{"Das Drucken ist im Gang."});
    EXPECT_EQ(Pdfs().size(), 1u);
    // The refused click must leave the running job's page alone: 9 + 1 + 6 lines, with nothing
    // added or lost.
    EXPECT_EQ(form->ReceiptChannelForTests().Pages().at(0).size(), Heading.size() + 1 + 6);
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
    EXPECT_EQ(form->StringGrid1.Cell(ArticleColumn, 1), "");
    ClickTotal(*form);  // and afterwards the printer is free
    EXPECT_EQ(Pdfs().size(), 2u);
}

// A scan typed while the receipt goes to the printer is no line of the sale being printed and
// cleared: it waits for the reset and starts the next sale. A second click meanwhile still
// finds the printer busy.
TEST_F(TillReceipt, AScanTypedWhileTheReceiptPrintsStartsTheNextSale)
{
    auto item = [](int k, const std::string& oil, const std::string& km) {
        std::string article = "Artikel " + std::to_string(k);
        article.resize(30, ' ');
        return "1  " + article + "  " + oil + "  " + km;
    };
    for (const bool clickedAgain : {false, true}) {
        SCOPED_TRACE(clickedAgain ? "after a second click" : "alone");
        boxes_.texts.clear();
        // The folder keeps the files of the first round, so the counts below are relative to this
        // one.
        const std::size_t receiptsBefore = Pdfs().size();
        auto form = StartTill({"2.5", "0.35"});
        Scan(*form, Code(1));
        const std::string firstOil = form->Label1.Caption();
        const std::string firstKm = form->Label2.Caption();

        ClickTotalAndScanWhileItPrints(*form, Code(2), clickedAgain);
        EXPECT_EQ(boxes_.texts, clickedAgain ? Lines{"Das Drucken ist im Gang."} : Lines{});
        ASSERT_EQ(Pdfs().size(), receiptsBefore + 1);
        const Lines first = Receipt({item(1, "  2.5", "   50")}, firstOil, firstKm);
        // Relies on the list having its newest file last.
        EXPECT_EQ(PdfTextLines(Pdfs().back()), Normalised(first));
        EXPECT_EQ(form->StringGrid1.Cell(ArticleColumn, 1), "Artikel 2");
        EXPECT_EQ(form->SaleStateForTests().CurrentRow, 1);
        EXPECT_EQ(form->SaleStateForTests().LineCount, 1);
        // 0.35 cut to one decimal. Had the first sale's 2.5 stayed in the total, it would be 2.85.
        EXPECT_EQ(form->Label1.Caption(), "Total Erdoelaequivalent =   0.3");
        // The scan was taken in whole, with no digit left over from the time of printing.
        EXPECT_EQ(form->Edit1.Text(), "");

        // Read anew, since the labels now show the totals of the second sale.
        const std::string nextOil = form->Label1.Caption();
        const std::string nextKm = form->Label2.Caption();
        ClickTotal(*form);
        ASSERT_EQ(Pdfs().size(), receiptsBefore + 2);
        const Lines next = Receipt({item(2, "  0.3", "    7")}, nextOil, nextKm);
        EXPECT_EQ(form->ReceiptChannelForTests().Pages().at(0), next);
        EXPECT_EQ(PdfTextLines(Pdfs().back()), Normalised(next));
    }
}

TEST_F(TillReceipt, ACommaAsDecimalMarkFindsNoPointInTheOilColumn)
{
    // Set before the till starts, because the table below is written with commas and has to be
    // read as numbers.
    SetDecimalMark(',');
    auto form = StartTill({"0,35", "12,75"});
    Scan(*form, Code(1));
    Scan(*form, Code(2));
    ClickTotal(*form);
    const Lines& lines = form->ReceiptChannelForTests().Pages()[0];
    // The column looks for a point and finds none, so it prints the digits before the comma as a
    // whole number, with blanks behind. The kilometres still come from the full value: 0.35 x 20 =
    // 7, and 12.75 x 20 = 255 in the next line.
    EXPECT_EQ(lines[9].substr(35), "  0  " "  " "    7");
    EXPECT_EQ(lines[10].substr(35), " 12  " "  " "  255");
}

TEST_F(TillReceipt, AnotherPrinterThatIsGoneCannotBeOpened)
{
    auto form = StartTill({"2.5"});
    Scan(*form, Code(1));
    // Nothing has been printed yet, so the folder is empty and can be removed. The printer was
    // chosen at start-up, so the loss shows first when the job is opened.
    fs::remove(pdf_.Folder());  // the chosen "PDF-Datei" printer's folder is gone: a file is there
    WriteAll(pdf_.Folder(), "x");
    ClickTotal(*form);
    EXPECT_EQ(boxes_.texts, Lines{"Ausgew\xE4hlter Drucker ist ung\xFCltig."});
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 1);
    EXPECT_EQ(form->StringGrid1.Cell(ArticleColumn, 1), "Artikel 1");
}

}  // namespace
