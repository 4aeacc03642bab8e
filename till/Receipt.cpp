// "Total": the customer's receipt, then a clear grid for the next sale.
#include "Form1.h"

#include "NumberText.h"
#include "TextOps.h"

#include <algorithm>

namespace {

// The organisation behind the till, as its receipts name it.
const char OrganisationName[] = "Tessaroplan Mirrendorff";
const char OrganisationStreet[] = "Quellgasse 12";
const char OrganisationTown[] = "9999 Nirgendwil";
const char OrganisationPhone[] = "Tel. 000 000 00 00";
const char OrganisationWeb[] = "www.tessaroplan.invalid";

// Rows a reset clears at the least: the ones a customer sees first.
constexpr std::int32_t ClearedRowsAtLeast = 19;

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
                                    std::string("anz  Artikel                        EA     km5"),
                                    std::string(" ")}) {
        ReceiptChannel.Write(line);
        ReceiptChannel.LineEnd();
    }
}

void TForm1::WriteItemLine(std::int32_t row)
{
    // A row without article or kilometres is no sale line: an unknown barcode's row, or an
    // article whose oil equivalent is not a number.
    if (StringGrid1.Cell(1, row).empty() || StringGrid1.Cell(3, row).empty())
        return;

    ReceiptQuantityText = Head(StringGrid1.Cell(0, row) + " ", 1);
    ReceiptArticleText = Head(StringGrid1.Cell(1, row) + std::string(30, ' '), 30);

    // Oil: below 100 the ones digit, the point and one decimal, the point fourth of five.
    ReceiptOilText = Head(StringGrid1.Cell(2, row) + "    ", 5);
    ReceiptDotPos = Find(".", ReceiptOilText.View());
    ReceiptOil = ParseReal(StringGrid1.Cell(2, row));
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

    // Kilometres, right-aligned in five characters.
    ReceiptKmText = Head(StringGrid1.Cell(3, row) + "     ", 5);
    ReceiptKm = ParseInt(StringGrid1.Cell(3, row));
    const std::string kmText = ReceiptKmText.Text();
    if (ReceiptKm < 10)
        ReceiptKmText = Head("    " + Mid(kmText, 1, 1), 5);
    else if (ReceiptKm < 100)
        ReceiptKmText = Head("   " + Mid(kmText, 1, 2), 5);
    else if (ReceiptKm < 1000)
        ReceiptKmText = Head("  " + Mid(kmText, 1, 3), 5);
    else if (ReceiptKm < 10000)
        ReceiptKmText = Head(" " + Mid(kmText, 1, 4), 5);

    ReceiptChannel.Write(ReceiptQuantityText.Text() + "  ");
    ReceiptChannel.Write(ReceiptArticleText.Text() + "  ");
    ReceiptChannel.Write(ReceiptOilText.Text() + "  ");
    ReceiptChannel.Write(ReceiptKmText.Text());
    ReceiptChannel.LineEnd();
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
    for (std::int32_t row = 0; row <= std::max(ClearedRowsAtLeast, lastRow); ++row)
        for (int col = 0; col <= 3; ++col)
            StringGrid1.SetCell(col, row, "");
    WriteHeaders();
    Label1.SetCaption("");
    Label2.SetCaption("");
    TotalOil = 0;
    LineCount = 0;
    CurrentRow = 0;
}
