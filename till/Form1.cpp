/*
 * Builds the till window, loads the article file and turns typed text into sale lines with running
 * totals. Entering the grid writes the header texts, fills the article table and resets the sale.
 * After that, text in the edit field is either a 13-character barcode, which opens a new grid row,
 * or an "x" plus one character, which changes the quantity of the current row. Both paths update
 * TotalOil, from which the two label texts are made. CurrentRow and MatchedArticle carry the
 * current line from the barcode path to the correction path.
 */
#include "Form1.h"

#include "ArticleFile.h"
#include "Printers.h"
#include "NumberText.h"
#include "TextOps.h"

namespace {

TFont WithHeight(const TFont& font, int height)
{
    TFont result = font;
    result.height = height;
    return result;
}

}  // namespace

// The handlers set below capture this, so the form has to stay at its address for as long as its
// controls can call them.
TForm1::TForm1()
    : StringGrid1(*this), Edit1(*this), Label1(*this), Button1(*this), Label2(*this), Image1(*this)
{
    const TFont windowFont{.name = "MS Sans Serif", .height = 16, .bold = true};
    SetFont(windowFont);
    SetCaption("Kassenscanner");
    SetBounds(255, 325, 1024, 768);
    SetColor(TColor::clNavy);

    Image1.SetBounds(0, 0, 1017, 105);
    Image1.LoadPicture(":/till/banner.png");

    StringGrid1.SetBounds(24, 128, 568, 569);
    StringGrid1.SetFont({.name = "Arial", .height = 13, .bold = true});
    StringGrid1.SetColCount(4);
    StringGrid1.SetRowCount(22);
    StringGrid1.SetColWidths({50, 210, 140, 158});
    // The widths add up to 558, which fits the grid's 568.
    StringGrid1.SetDefaultRowHeight(24);
    StringGrid1.SetOptions({});  // grid lines only: no editing, no range selection
    StringGrid1.SetCursor(TCursor::crNo);
    StringGrid1.OnEnter = [this] { StringGrid1Enter(); };

    Edit1.SetBounds(688, 128, 225, 28);
    Edit1.SetMaxLength(26);
    Edit1.OnChange = [this] { Edit1Change(); };

    Button1.SetBounds(720, 208, 161, 57);
    Button1.SetCaption("Total");
    Button1.SetFont({.name = "MS Sans Serif", .height = 24, .bold = true, .color = TColor::clRed});

    for (TLabel* label : {&Label1, &Label2}) {
        label->SetColor(TColor::clAqua);
        label->SetFont(WithHeight(windowFont, 19));
    }
    Label1.SetBounds(608, 632, 393, 33);
    Label2.SetBounds(608, 664, 393, 33);
}

void TForm1::StringGrid1Enter()
{
    // Once the first entry was typed the sale owns the grid: no new dialog, no reload.
    if (EntryStarted)
        return;

    TPrintDialog PrintDialog(StringGrid1);
    PrintDialog.Execute();  // confirmed or cancelled, the till gets ready the same way

    StringGrid1.SetCell(0, 0, "Anzahl");
    StringGrid1.SetCell(1, 0, "Artikel");
    StringGrid1.SetCell(2, 0, "Erdoelaequivalent L");
    StringGrid1.SetCell(3, 0, "km mit 5-L Auto");

    LoadArticleTable();

    // Must follow the load, which uses CurrentRow as its record counter and leaves it past the
    // last record. From 0, the first barcode lands in row 1, below the headers.
    CurrentRow = 0;
    TotalOil = 0;
    LineCount = 0;
}

void TForm1::LoadArticleTable()
{
    ArticleFile DataFile(DataFilePath);
    DataFile.OpenExisting();
    DataFile.CheckIo();
    CurrentRow = 1;
    for (;;) {
        // The result is kept first so that CheckIo runs before the loop relies on it.
        const bool atEnd = DataFile.AtEnd();
        DataFile.CheckIo();
        // The table holds 100 articles; a longer file cannot come from the data-entry program.
        if (atEnd || CurrentRow > ArticleEntries::Capacity)
            break;
        // Records count from 0 in the file and entries from 1 in the table: entry 1 comes from
        // record 0, entry 100 from record 99.
        DataFile.SeekRecord(CurrentRow - 1);
        DataFile.CheckIo();
        DataFile.ReadRecord(LoadBuffer);
        DataFile.CheckIo();

        ArticleEntry& entry = ArticleTable[CurrentRow];
        entry.barcode = Head(LoadBuffer.barcode.Text(), 30);
        entry.description = Head(LoadBuffer.description.Text(), 30);
        entry.price = Head(LoadBuffer.price.Text(), 30);
        entry.oilEquivalent = Head(LoadBuffer.oilEquivalent.Text(), 30);
        entry.ubp = Head(LoadBuffer.ubp.Text(), 30);
        entry.reserve = Head(LoadBuffer.reserve.Text(), 30);
        entry.extraActions = Head(LoadBuffer.extraActions.Text(), 30);
        // Set after the fields are copied, so a load that breaks off midway counts complete
        // entries only.
        ArticleCount = CurrentRow;

        CurrentRow = CurrentRow + 1;
    }
    DataFile.CloseFile();
    DataFile.CheckIo();
}

void TForm1::Edit1Change()
{
    EntryStarted = true;
    const std::string text = Edit1.Text();
    EntryLength = static_cast<std::int32_t>(text.size());

    // The first character picks the mode, which then holds until the text is again one character
    // long.
    if (EntryLength == 1) {
        CorrectionMode = text == "x";  // byte for byte: "X" is an ordinary character
        return;
    }
    if (!CorrectionMode) {
        // Typing outside correction mode re-arms this, so the next correction starts from the
        // line's original amount.
        FirstCorrection = true;
        if (EntryLength == 13)
            CompleteEntry(text);
        return;
    }
    if (EntryLength == 2)
        Correction(text);
}

void TForm1::CompleteEntry(const std::string& barcode)
{
    // The row is used up even if no article matches; it then gets no article text here.
    CurrentRow = CurrentRow + 1;
    MatchedArticle = 1;
    // Every equal entry fills the same row, in table order; the pass never stops early.
    const std::int32_t count = ArticleCount;
    for (std::int32_t r = 1; r <= count; ++r) {
        const ArticleEntry& article = ArticleTable[r];
        if (article.barcode != barcode)
            continue;
        StringGrid1.SetCell(0, CurrentRow, "1");
        StringGrid1.SetCell(1, CurrentRow, article.description.Text());
        StringGrid1.SetCell(2, CurrentRow, article.oilEquivalent.Text());
        // An oil equivalent of 1.5 gives 30 km; fractions of a kilometre are cut off, not rounded.
        LineKm = Checked(ParseReal(article.oilEquivalent.View()) * 20);
        LineKmText = Head(IntText(TruncToInt(LineKm.Value())), 5);
        StringGrid1.SetCell(3, CurrentRow, LineKmText.Text());
        // With equal entries the last one stays, the same one whose texts the row ends up showing.
        MatchedArticle = r;
        TotalOil = Checked(TotalOil.Value() + ParseReal(article.oilEquivalent.View()));
        MakeTotalOilText();
        MakeTotalKmText();
        ShowTotals();
        LineCount = LineCount + 1;
    }
    Edit1.SetText("");
}

void TForm1::Correction(const std::string& text)
{
    // Before the first line of a sale there is nothing to correct: the header row and the
    // table entry 0, which names no article, stay untouched.
    if (CurrentRow == 0) {
        Edit1.SetText("");
        return;
    }
    // For "x3" this is "3", so a quantity is a single character.
    StringGrid1.SetCell(0, CurrentRow, text.substr(1, 1));
    Edit1.SetText("");
    if (StringGrid1.Cell(1, CurrentRow).empty())
        return;  // the row has no article

    Quantity = ParseInt(StringGrid1.Cell(0, CurrentRow));
    UnitOil = ParseReal(ArticleTable[MatchedArticle].oilEquivalent.View());
    // A new line was added with quantity 1, so its share of the total is still the unit amount.
    if (FirstCorrection)
        PreviousLineOil = UnitOil;
    FirstCorrection = false;
    LineOil = Checked(UnitOil.Value() * Quantity);
    // Swaps the line's old share for the new one. With a total of 2.0 and a unit of 0.5, "x3"
    // gives 2.0 - 0.5 + 1.5 = 3.0; a following "x2" gives 3.0 - 1.5 + 1.0 = 2.5.
    TotalOil = Checked(Checked(TotalOil.Value() - PreviousLineOil.Value()) + LineOil.Value());
    MakeTotalOilText();
    LineOilText = Head(RealText(LineOil.Value()), 5);
    LineKm = Checked(LineOil.Value() * 20);
    LineKmText = Head(IntText(TruncToInt(LineKm.Value())), 5);
    MakeTotalKmText();
    StringGrid1.SetCell(2, CurrentRow, LineOilText.Text());
    StringGrid1.SetCell(3, CurrentRow, LineKmText.Text());
    ShowTotals();
    // Kept for the next correction of this row, which has to take out this amount and not the unit
    // amount.
    PreviousLineOil = LineOil;
}

// Five characters, right-aligned by the size of the value: the "=" signs of both labels
// stand one under the other and the digits line up.
void TForm1::MakeTotalOilText()
{
    TotalOilText = Head(RealText(TotalOil.Value()), 5);
    const long double total = TotalOil.Value();
    if (total < 10)
        TotalOilText = "  " + Head(TotalOilText.View(), 3);
    else if (total < 100)
        TotalOilText = " " + Head(TotalOilText.View(), 4);
}

void TForm1::MakeTotalKmText()
{
    // Derived from the oil total, not from the rows' cut-off figures: two lines of 0.49 L show 9
    // km each, but the total is 19.
    TotalKm = Checked(TotalOil.Value() * 20);
    TotalKmText = Head(IntText(TruncToInt(TotalKm.Value())), 5);
    // The value picks the padding: 340 km gets two blanks before its three digits, and from 10000
    // on the text fills all five places.
    const long double km = TotalKm.Value();
    if (km < 10)
        TotalKmText = "    " + Head(TotalKmText.View(), 1);
    else if (km < 100)
        TotalKmText = "   " + Head(TotalKmText.View(), 2);
    else if (km < 1000)
        TotalKmText = "  " + Head(TotalKmText.View(), 3);
    else if (km < 10000)
        TotalKmText = " " + Head(TotalKmText.View(), 4);
}

// Shows the texts as they stand, so both Make functions must have run since TotalOil last changed.
void TForm1::ShowTotals()
{
    Label1.SetCaption("Total Erdoelaequivalent = " + TotalOilText.Text());
    Label2.SetCaption("Total km mit 5-L Auto   = " + TotalKmText.Text());
}
