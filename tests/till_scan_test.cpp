// Scanning and quantity correction, typed into the real entry field one character at a
// time as a keyboard-wedge scanner does.
#include "TillForm.h"
#include "Printers.h"
#include "SaleColumns.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/TillStart.h"
#include "support/TempDrive.h"

#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace fs = std::filesystem;

using Till::TForm1;

namespace {

// Barcodes of the test table; each names its oil equivalent.
const std::string Milk = "4000000000035";     // 0.35
const std::string Bread = "4000000000250";    // 2.5
const std::string Charcoal = "4000000001275"; // 12.75
const std::string HeatingOil = "4000000015000";  // 150
const std::string Tyre = "4000000001000";     // 10
const std::string Apples = "4000000000037";   // 0.37
const std::string Voucher = "4000000000000";  // empty oil text
const std::string Deposit = "4000000000001";  // "viel", not a number
const std::string Fridge = "4000000123450";   // 1234.5
const std::string Boiler = "4000000617280";   // 6172.8
// Thirteen digits like the others, so it is looked up, but TestTable has no article for it.
const std::string Unknown = "4999999999999";
const std::string Tanker = "4000000000038";   // 1E38: its kilometres overflow a six-byte real
const std::string Pipeline = "4000000000208";  // 2E8: its kilometres exceed 32 bits
// The thresholds of the labels' alignment: 10, 100, 1000, 10000 km, and 100 l.
const std::string Canister = "4000000000050";  // 0.5
const std::string Barrel = "4000000000500";    // 5
const std::string Drum = "4000000005000";      // 50
const std::string Tank = "4000000010000";      // 100
const std::string Silo = "4000000050000";      // 500

// The order matters: matches are counted from 1, so Bread, the second entry, must give
// MatchedArticle 2 in the state test below. New articles belong at the end. Umlauts are written as
// single Latin-1 bytes, the encoding Type also uses when it turns steps into key presses.
std::vector<ArticleRecord> TestTable()
{
    return {
        Article(Milk, "Vollmilch 1 l", "0.35"),
        Article(Bread, "Roggenbrot", "2.5"),
        Article(Charcoal, "Grillkohle", "12.75"),
        Article(HeatingOil, "Heiz\xF6l 100 l", "150"),
        Article(Tyre, "Ersatzreifen", "10"),
        Article(Apples, "\xC4pfel", "0.37"),
        Article(Voucher, "Gutschein", ""),
        Article(Deposit, "Pfand", "viel"),
        Article(Fridge, "K\xFChlschrank", "1234.5"),
        Article(Boiler, "Heizkessel", "6172.8"),
        Article(Tanker, "Tanker", "1E38"),
        Article(Pipeline, "Pipeline", "2E8"),
        Article(Canister, "Kanister", "0.5"),
        Article(Barrel, "Fass", "5"),
        Article(Drum, "Trommel", "50"),
        Article(Tank, "Tank", "100"),
        Article(Silo, "Silo", "500"),
    };
}

using Row = std::vector<std::string>;  // the four cells of a grid row

const std::string OilCaption = "Total Erdoelaequivalent = ";
// The blanks before the equals sign bring this prefix to the same 26 characters as OilCaption. The
// expected totals carry their own leading blanks, so a lost blank in either part fails the
// comparison.
const std::string KmCaption = "Total km mit 5-L Auto   = ";

// Typing steps: text is typed character by character; these stand for other keys.
const std::string Backspace = "<Backspace>";
// The rest of the step after this prefix goes in as one insertion, so the field changes once and
// jumps over the lengths in between. The prefix alone inserts nothing.
const std::string PastePrefix = "<Paste>";

// Only the rows listed are compared, and a total left as nullopt is not looked at. The errors and
// the field's final text are always compared, so their defaults demand that no box appeared and
// that the field was emptied.
struct ScanCase {
    const char* name;
    std::vector<std::string> typed;
    std::map<int, Row> rows;
    std::optional<std::string> oilTotal;  // what Label1 shows after its fixed part
    std::optional<std::string> kmTotal;
    std::vector<std::string> errors = {};
    std::string fieldAfter = "";
};

// Holds what a till needs around it: a drive for the data file, a printer and a collector for
// error boxes. The form itself is a local of each test and is therefore destroyed before these
// members.
class TillScan : public ::testing::Test {
protected:
    // A started till on the given table, with the focus in the entry field.
    std::unique_ptr<TForm1> StartTill(const std::vector<ArticleRecord>& table)
    {
        // The leading colons are needed: without them the name would find this member, which takes
        // one argument, and hide the free function.
        return ::StartTill(drive_, table);
    }

    static void Type(TForm1& form, const std::vector<std::string>& steps)
    {
        // Steps work on the live control, so the form's handlers run during typing. A typed
        // barcode passes through every length from 1 to 13, while a pasted one arrives at 13 in a
        // single change.
        QLineEdit* field = form.Edit1.LineEdit();
        for (const std::string& step : steps) {
            if (step == Backspace)
                QTest::keyClick(field, Qt::Key_Backspace);
            else if (step.starts_with(PastePrefix))
                field->insert(QString::fromLatin1(step.substr(PastePrefix.size())));
            else
                QTest::keyClicks(field, QString::fromLatin1(step));
        }
    }

    static Row RowOf(const TForm1& form, int row)
    {
        Row cells;
        // Cell takes the column first and the row second, the reverse of how a Row reads. It also
        // answers for rows below the visible ones, which the 22-line test relies on.
        for (int col = 0; col < SaleColumnCount; ++col)
            cells.push_back(form.StringGrid1.Cell(col, row));
        return cells;
    }

    TempDrive drive_;
    // Built from drive_, so it must stay declared after it; members are initialised in the order
    // of their declaration.
    PdfPrinter pdf_{drive_.Root() / "receipts"};
    ErrorBoxes boxes_;
};

const Row Empty = {"", "", "", ""};

// One litre counts as 20 km, so 2.5 gives 50. Nine times 0.35 is expected as 3.149 and 62, not
// 3.15 and 63: the values follow the till's arithmetic, not the exact product. A second correction
// takes back the first: 7.5 - 7.5 + 5 = 5. After a typed and deleted character only the single
// amount is taken back: 7.5 - 2.5 + 5 = 10. The literal "\xDC" "berlauf" is split because b and e
// are hex digits and would be read into the escape.
const ScanCase ScanCases[] = {
    {"0.35 scanned", {Milk}, {{1, {"1", "Vollmilch 1 l", "0.35", "7"}}}, "  0.3", "    7"},
    {"0.35 corrected to 9", {Milk, "x9"}, {{1, {"9", "Vollmilch 1 l", "3.149", "62"}}}, "  3.1",
     "   62"},
    {"0.35 corrected to 9, then to 1", {Milk, "x9", "x1"},
     {{1, {"1", "Vollmilch 1 l", "0.349", "7"}}}, std::nullopt, std::nullopt},
    {"2.5 scanned", {Bread}, {{1, {"1", "Roggenbrot", "2.5", "50"}}}, "  2.5", "   50"},
    {"2.5 corrected to 3", {Bread, "x3"}, {{1, {"3", "Roggenbrot", "7.5", "150"}}}, "  7.5",
     "  150"},
    {"12.75 alone", {Charcoal}, {{1, {"1", "Grillkohle", "12.75", "255"}}}, " 12.7", "  255"},
    {"150 alone", {HeatingOil}, {{1, {"1", "Heiz\xF6l 100 l", "150", "3000"}}}, "150", " 3000"},
    {"10 alone", {Tyre}, {{1, {"1", "Ersatzreifen", "10", "200"}}}, " 10", "  200"},
    // Each threshold itself already takes the wider text.
    {"exactly 10 km", {Canister}, {{1, {"1", "Kanister", "0.5", "10"}}}, "  0.5", "   10"},
    {"exactly 100 km", {Barrel}, {{1, {"1", "Fass", "5", "100"}}}, "  5", "  100"},
    {"exactly 1000 km", {Drum}, {{1, {"1", "Trommel", "50", "1000"}}}, " 50", " 1000"},
    {"exactly 10000 km", {Silo}, {{1, {"1", "Silo", "500", "10000"}}}, "500", "10000"},
    {"exactly 100 l", {Tank}, {{1, {"1", "Tank", "100", "2000"}}}, "100", " 2000"},
    {"0.37 alone", {Apples}, {{1, {"1", "\xC4pfel", "0.37", "7"}}}, std::nullopt, std::nullopt},
    {"quantity 0 takes the line out of the totals", {Bread, "x0"},
     {{1, {"0", "Roggenbrot", "0", "0"}}}, "  0", "    0"},
    {"a second correction takes back the first", {Bread, "x3", "x2"},
     {{1, {"2", "Roggenbrot", "5", "100"}}}, "  5", "  100"},
    {"a typed and deleted character starts the corrections afresh",
     {Bread, "x3", "a", Backspace, "x2"}, {{1, {"2", "Roggenbrot", "5", "100"}}}, " 10", "  200"},
    {"an unknown barcode advances to a row that stays empty", {Bread, Unknown},
     {{1, {"1", "Roggenbrot", "2.5", "50"}}, {2, Empty}}, "  2.5", "   50"},
    {"a correction of an unknown barcode's row only writes the quantity", {Unknown, "x5"},
     {{1, {"5", "", "", ""}}}, std::nullopt, std::nullopt},
    {"upper-case X is no correction", {Bread, "X9"}, {{1, {"1", "Roggenbrot", "2.5", "50"}}},
     "  2.5", "   50", {}, "X9"},
    {"a pasted barcode in correction mode is not looked up", {Bread, "x3", PastePrefix + Milk},
     {{1, {"3", "Roggenbrot", "7.5", "150"}}, {2, Empty}}, "  7.5", "  150", {}, Milk},
    {"typed after the paste is cleared, it is looked up",
     {Bread, "x3", PastePrefix + Milk, "<Paste>", "a", Backspace},
     {{1, {"3", "Roggenbrot", "7.5", "150"}}}, "  7.5", "  150", {}, Milk},
    {"an empty oil equivalent stops the entry with the field still full", {Bread, Voucher},
     {{1, {"1", "Roggenbrot", "2.5", "50"}}, {2, {"1", "Gutschein", "", ""}}}, "  2.5", "   50",
     {"'' ist kein g\xFCltiger Flie\xDF" "kommawert."}, Voucher},
    {"a non-numeric oil equivalent likewise", {Deposit}, {{1, {"1", "Pfand", "viel", ""}}},
     std::nullopt, std::nullopt, {"'viel' ist kein g\xFCltiger Flie\xDF" "kommawert."}, Deposit},
    {"a quantity that is no digit stays in the cell", {Bread, "xa"},
     {{1, {"a", "Roggenbrot", "2.5", "50"}}}, "  2.5", "   50",
     {"'a' ist kein g\xFCltiger Integerwert."}},
    {"1234.5 is cut to five characters", {Fridge}, {{1, {"1", "K\xFChlschrank", "1234.5", "24690"}}},
     "1234.", "24690"},
    {"123456 km are cut to five characters", {Boiler},
     {{1, {"1", "Heizkessel", "6172.8", "12345"}}}, "6172.", "12345"},
    {"kilometres too large for a six-byte real", {Tanker}, {{1, {"1", "Tanker", "1E38", ""}}},
     std::nullopt, std::nullopt, {"\xDC" "berlauf bei Flie\xDF" "kommaoperation."}, Tanker},
    {"kilometres beyond 32 bits", {Pipeline}, {{1, {"1", "Pipeline", "2E8", ""}}}, std::nullopt,
     std::nullopt, {"Fehler bei Flie\xDF" "kommaoperation."}, Pipeline},
    {"14 to 26 characters look nothing up", {PastePrefix + Milk + "4", "567890123456"},
     {{1, Empty}}, std::nullopt, std::nullopt, {}, Milk + "4567890123456"},
};

// Adds the case parameter to TillScan. Each case runs on a new fixture object, so no sale, error
// box or data file carries over to the next.
class TillScanCases : public TillScan, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(TillScanCases, LinesAndTotals)
{
    const ScanCase& c = GetParam();
    auto form = StartTill(TestTable());
    Type(*form, c.typed);

    // A row must be listed with Empty to prove that it stayed blank; a row left out of the case
    // proves nothing.
    for (const auto& [row, cells] : c.rows)
        EXPECT_EQ(RowOf(*form, row), cells) << "row " << row;
    if (c.oilTotal) {
        EXPECT_EQ(form->Label1.Caption(), OilCaption + *c.oilTotal);
    }
    if (c.kmTotal) {
        EXPECT_EQ(form->Label2.Caption(), KmCaption + *c.kmTotal);
    }
    // Comparing the whole list catches a surplus box, a missing one and a wrong order alike.
    EXPECT_EQ(boxes_.texts, c.errors);
    EXPECT_EQ(form->Edit1.Text(), c.fieldAfter);
}

INSTANTIATE_TEST_SUITE_P(Typed, TillScanCases, ::testing::ValuesIn(ScanCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "0.35
                             // scanned" becomes "0_35_scanned". Case names must still differ after
                             // this replacement, because duplicate names are rejected.
                             std::string name;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can have.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(TillScan, CompleteEntryLeavesTheStateOfItsNestedClearing)
{
    auto form = StartTill(TestTable());
    Type(*form, {Bread});
    // A reference, not a copy: the checks after the next Type calls read the state as it is then.
    const SaleState& s = form->SaleStateForTests();
    EXPECT_EQ(s.CurrentRow, 1);
    EXPECT_EQ(s.LineCount, 1);
    // Counted from 1, so this is Bread, the second entry of TestTable.
    EXPECT_EQ(s.MatchedArticle, 2);
    EXPECT_EQ(s.EntryLength, 0);  // the clearing ran the handler once more
    EXPECT_TRUE(s.EntryStarted);
    EXPECT_TRUE(s.FirstCorrection);
    EXPECT_FALSE(s.CorrectionMode);

    Type(*form, {"x3"});
    EXPECT_EQ(s.Quantity, 3);
    EXPECT_FALSE(s.FirstCorrection);
    EXPECT_TRUE(s.CorrectionMode);  // until the next one-character text
    // Compared in raw form, so that a difference lost when the number is printed would still show.
    EXPECT_EQ(s.PreviousLineOil.Raw(), s.LineOil.Raw());
    // The field is empty again after x3, so this digit makes a text of one character, which ends
    // the correction mode.
    Type(*form, {"4"});
    EXPECT_FALSE(s.CorrectionMode);
}

TEST_F(TillScan, EveryEqualEntryFillsTheSameRowInTableOrder)
{
    std::vector<ArticleRecord> table = TestTable();
    // Shares Bread's barcode but comes last. Both entries write to row 1, so the later one stays
    // visible with 1 l and 20 km, while the totals take both: 2.5 + 1 = 3.5 l and 50 + 20 = 70 km.
    table.push_back(Article(Bread, "Roggenbrot gro\xDF", "1"));
    auto form = StartTill(table);
    Type(*form, {Bread});

    EXPECT_EQ(RowOf(*form, 1), (Row{"1", "Roggenbrot gro\xDF", "1", "20"}));
    EXPECT_EQ(form->Label1.Caption(), OilCaption + "  3.5");
    EXPECT_EQ(form->Label2.Caption(), KmCaption + "   70");
    EXPECT_EQ(form->SaleStateForTests().LineCount, 2);
    EXPECT_EQ(form->SaleStateForTests().MatchedArticle, static_cast<int>(table.size()));
}

TEST_F(TillScan, AnEmptyTableFindsNothing)
{
    auto form = StartTill({});
    Type(*form, {Milk});
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 1);
    // The value is 1 even though nothing matched, so it is no sign of a hit by itself; LineCount
    // staying 0 is. The current row advances all the same.
    EXPECT_EQ(form->SaleStateForTests().MatchedArticle, 1);
    EXPECT_EQ(form->SaleStateForTests().LineCount, 0);
    EXPECT_EQ(RowOf(*form, 1), Empty);
    EXPECT_EQ(form->Label1.Caption(), "");
    EXPECT_EQ(form->Edit1.Text(), "");
}

TEST_F(TillScan, LinesBeyondTheVisibleRowsAreHeldAndCounted)
{
    auto form = StartTill(TestTable());
    // One line more than the 21 rows the view has, so the last one exists only in the grid's
    // cells. Twenty-two tyres make 220 l and 4400 km.
    for (int i = 0; i < 22; ++i)
        Type(*form, {Tyre});
    EXPECT_EQ(RowOf(*form, 22), (Row{"1", "Ersatzreifen", "10", "200"}));
    EXPECT_EQ(form->StringGrid1.View()->model()->rowCount(), 21);
    EXPECT_EQ(form->Label1.Caption(), OilCaption + "220");
    EXPECT_EQ(form->Label2.Caption(), KmCaption + " 4400");

    Type(*form, {"x2"});  // the 22nd line is the current one
    EXPECT_EQ(RowOf(*form, 22), (Row{"2", "Ersatzreifen", "20", "400"}));
    // The single tyre is replaced by two: 220 - 10 + 20 = 230.
    EXPECT_EQ(form->Label1.Caption(), OilCaption + "230");
}

TEST_F(TillScan, AFailedEntryIsLookedUpAgainWhenBroughtBackTo13Characters)
{
    auto form = StartTill(TestTable());
    // The voucher fails at 13 characters and stays in the field. The 7 makes 14, which looks
    // nothing up, and Backspace returns to 13 and starts the same lookup again. Each attempt takes
    // a row of its own and shows a box, hence two of both.
    Type(*form, {Voucher, "7", Backspace});
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 2);
    EXPECT_EQ(boxes_.texts.size(), 2u);
    EXPECT_EQ(form->Edit1.Text(), Voucher);
}

// Before the first line of a sale a correction has no line to work on.
TEST_F(TillScan, ACorrectionBeforeTheFirstLineChangesNothing)
{
    auto form = StartTill(TestTable());
    Type(*form, {"x5"});
    // Row 0 is both the header row and the value of CurrentRow before the first line, so a
    // correction written there would overwrite this heading.
    EXPECT_EQ(form->StringGrid1.Cell(QuantityColumn, 0), "Anzahl");
    EXPECT_EQ(form->Edit1.Text(), "");
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(form->Label1.Caption(), "");
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
}

TEST_F(TillScan, TheFieldRefusesCharactersBeyond26)
{
    auto form = StartTill(TestTable());
    // The paste puts in 14 characters at once and so skips 13, the length that triggers a lookup.
    // Twelve more fill the field to 26, and the final 9 has no room. CurrentRow therefore stays 0.
    Type(*form, {PastePrefix + "40000000000354", "000000000035", "9"});
    EXPECT_EQ(form->Edit1.Text().size(), 26u);
    EXPECT_EQ(form->SaleStateForTests().CurrentRow, 0);
}

}  // namespace
