// The entry field's change handler: complete barcode entries and quantity corrections.
#include "TillForm.h"

#include "Alignment.h"
#include "NumberText.h"
#include "SaleColumns.h"
#include "TextOps.h"

namespace Till {

void TForm1::Edit1Change()
{
    EntryStarted = true;
    const std::string text = Edit1.Text();
    EntryLength = static_cast<std::int32_t>(text.size());

    if (EntryLength == 1) {
        CorrectionMode = text == "x";  // byte for byte: "X" is an ordinary character
        return;
    }
    if (!CorrectionMode) {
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
    CurrentRow = CurrentRow + 1;
    MatchedArticle = 1;
    // Every equal entry fills the same row, in table order; the pass never stops early.
    const std::int32_t count = ArticleCount;
    for (std::int32_t r = 1; r <= count; ++r) {
        const ArticleEntry& article = ArticleTable[r];
        if (article.barcode != barcode)
            continue;
        StringGrid1.SetCell(QuantityColumn, CurrentRow, "1");
        StringGrid1.SetCell(ArticleColumn, CurrentRow, article.description.Text());
        StringGrid1.SetCell(OilColumn, CurrentRow, article.oilEquivalent.Text());
        LineKm = InWorkingRange(ParseReal(article.oilEquivalent.View()) * 20);
        LineKmText = Head(IntText(TruncToInt(LineKm.Value())), 5);
        StringGrid1.SetCell(KmColumn, CurrentRow, LineKmText.Text());
        MatchedArticle = r;
        TotalOil = InWorkingRange(TotalOil.Value() + ParseReal(article.oilEquivalent.View()));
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
    StringGrid1.SetCell(QuantityColumn, CurrentRow, text.substr(1, 1));
    Edit1.SetText("");
    if (StringGrid1.Cell(ArticleColumn, CurrentRow).empty())
        return;  // the row has no article

    Quantity = ParseInt(StringGrid1.Cell(QuantityColumn, CurrentRow));
    UnitOil = ParseReal(ArticleTable[MatchedArticle].oilEquivalent.View());
    if (FirstCorrection)
        PreviousLineOil = UnitOil;
    FirstCorrection = false;
    LineOil = InWorkingRange(UnitOil.Value() * Quantity);
    TotalOil = InWorkingRange(InWorkingRange(TotalOil.Value() - PreviousLineOil.Value()) + LineOil.Value());
    MakeTotalOilText();
    LineOilText = Head(RealText(LineOil.Value()), 5);
    LineKm = InWorkingRange(LineOil.Value() * 20);
    LineKmText = Head(IntText(TruncToInt(LineKm.Value())), 5);
    MakeTotalKmText();
    StringGrid1.SetCell(OilColumn, CurrentRow, LineOilText.Text());
    StringGrid1.SetCell(KmColumn, CurrentRow, LineKmText.Text());
    ShowTotals();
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
    TotalKm = InWorkingRange(TotalOil.Value() * 20);
    TotalKmText = Head(IntText(TruncToInt(TotalKm.Value())), 5);
    TotalKmText = RightAlignedInFive(TotalKmText.View(), TotalKm.Value());
}

void TForm1::ShowTotals()
{
    Label1.SetCaption("Total Erdoelaequivalent = " + TotalOilText.Text());
    Label2.SetCaption("Total km mit 5-L Auto   = " + TotalKmText.Text());
}

}  // namespace Till
