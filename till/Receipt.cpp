// "Total": the customer's receipt, then a clear grid for the next sale.
#include "TillForm.h"

#include "Alignment.h"
#include "NumberText.h"
#include "SaleColumns.h"
#include "TextOps.h"

#include <algorithm>

namespace Till {
namespace {

// The organisation behind the till, as its receipts name it.
const char OrganisationName[] = "Tessaroplan Mirrendorff";
const char OrganisationStreet[] = "Quellgasse 12";
const char OrganisationTown[] = "9999 Nirgendwil";
const char OrganisationPhone[] = "Tel. 000 000 00 00";
const char OrganisationWeb[] = "www.tessaroplan.invalid";

// The last row a reset always clears, so that the rows a customer sees first are empty
// however short the sale was.
constexpr std::int32_t LastRowAlwaysCleared = 19;

}  // namespace

void TForm1::Button1Click()
{
    // The sale's lines are rows 1 to CurrentRow; a failed receipt leaves the sale and the
    // till ready for the next click, with nothing half-printed.
    const std::int32_t lastRow = CurrentRow;
    try {
        CurrentRow = 1;
        ReceiptChannel.Bind();
        ReceiptChannel.Open();
        WriteReceiptHeading();
        while (CurrentRow <= lastRow) {
            WriteItemLine(CurrentRow);
            CurrentRow = CurrentRow + 1;
        }
        WriteReceiptFoot();
        ReceiptChannel.Close();
    } catch (...) {
        ReceiptChannel.Discard();
        CurrentRow = lastRow;
        throw;
    }
    ClearSale(lastRow);
}

void TForm1::WriteReceiptHeading()
{
    for (const std::string& line : {std::string("       *** ") + OrganisationName + " ***",
                                    std::string(" "),
                                    std::string(OrganisationStreet),
                                    std::string(OrganisationTown),
                                    std::string(OrganisationPhone),
                                    std::string(" "),
                                    std::string("EA = Erdoelaequivalent,  km5 = Distanz 5l-Auto"),
                                    // Its words stand over the item lines' fields (quantity 1,
                                    // article 30, oil 5 and km 5 characters, two blanks between):
                                    // a field of another width needs its word moved.
                                    std::string("anz  Artikel                        EA     km5"),
                                    std::string(" ")}) {
        ReceiptChannel.Write(line);
        ReceiptChannel.LineEnd();
    }
}

// A row without article or kilometres is no sale line: an unknown barcode's row, or an
// article whose oil equivalent is not a number.
bool TForm1::IsSaleLine(std::int32_t row) const
{
    return !StringGrid1.Cell(ArticleColumn, row).empty() && !StringGrid1.Cell(KmColumn, row).empty();
}

void TForm1::WriteItemLine(std::int32_t row)
{
    if (!IsSaleLine(row))
        return;
    ReceiptQuantityText = Head(StringGrid1.Cell(QuantityColumn, row) + " ", 1);
    ReceiptArticleText = Head(StringGrid1.Cell(ArticleColumn, row) + std::string(30, ' '), 30);
    MakeReceiptOilText(row);
    MakeReceiptKmText(row);

    ReceiptChannel.Write(ReceiptQuantityText.Text() + "  ");
    ReceiptChannel.Write(ReceiptArticleText.Text() + "  ");
    ReceiptChannel.Write(ReceiptOilText.Text() + "  ");
    ReceiptChannel.Write(ReceiptKmText.Text());
    ReceiptChannel.LineEnd();
}

// Oil: below 100 the ones digit, the point and one decimal, the point fourth of five. The
// receipt looks for a literal "." on purpose, whatever the decimal mark: with "," as the
// mark a value below 100 prints as its whole part, as this receipt has always printed it.
void TForm1::MakeReceiptOilText(std::int32_t row)
{
    ReceiptOilText = Head(StringGrid1.Cell(OilColumn, row) + "    ", 5);
    ReceiptDotPos = Find(".", ReceiptOilText.View());
    ReceiptOil = ParseReal(StringGrid1.Cell(OilColumn, row));
    const std::string oilText = ReceiptOilText.Text();
    const long double oil = ReceiptOil.Value();
    if (ReceiptDotPos > 0) {
        if (oil < 10)
            ReceiptOilText = Head("  " + Mid(oilText, ReceiptDotPos - 1, 3), 5);
        else if (oil < 100)
            ReceiptOilText = Head(" " + Mid(oilText, ReceiptDotPos - 2, 4), 5);
    } else {
        if (oil < 10)
            ReceiptOilText = Head("  " + Mid(oilText, 1, 1) + "  ", 5);
        else if (oil < 100)
            ReceiptOilText = Head(" " + Mid(oilText, 1, 2) + "  ", 5);
    }
}

// Kilometres, right-aligned in five characters.
void TForm1::MakeReceiptKmText(std::int32_t row)
{
    ReceiptKmText = Head(StringGrid1.Cell(KmColumn, row) + "     ", 5);
    ReceiptKm = ParseInt(StringGrid1.Cell(KmColumn, row));
    ReceiptKmText = Head(RightAlignedInFive(ReceiptKmText.View(), ReceiptKm), 5);
}

void TForm1::WriteReceiptFoot()
{
    ReceiptChannel.Write(" ");
    ReceiptChannel.LineEnd();
    ReceiptChannel.Write(Label1.Caption() + " L");
    ReceiptChannel.LineEnd();
    ReceiptChannel.Write(Label2.Caption() + " km");
    ReceiptChannel.LineEnd();
    for (int blank = 0; blank < 2; ++blank) {
        ReceiptChannel.Write(" ");
        ReceiptChannel.LineEnd();
    }
    ReceiptChannel.Write(std::string(10, ' ') + "*** " + OrganisationWeb + " ***");
    ReceiptChannel.LineEnd();
}

void TForm1::ClearSale(std::int32_t lastRow)
{
    // Every row the sale wrote, the hidden ones too, so the next customer starts clean.
    for (std::int32_t row = 0; row <= std::max(LastRowAlwaysCleared, lastRow); ++row)
        for (int col = 0; col < SaleColumnCount; ++col)
            StringGrid1.SetCell(col, row, "");
    WriteHeaders();
    Label1.SetCaption("");
    Label2.SetCaption("");
    TotalOil = 0;
    LineCount = 0;
    CurrentRow = 0;
}

}  // namespace Till
