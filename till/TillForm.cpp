#include "TillForm.h"

#include "ArticleFile.h"
#include "PrintDialog.h"
#include "SaleColumns.h"

namespace Till {
namespace {

TFont WithHeight(const TFont& font, int height)
{
    TFont result = font;
    result.height = height;
    return result;
}

}  // namespace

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
    StringGrid1.SetColCount(SaleColumnCount);
    StringGrid1.SetRowCount(22);
    StringGrid1.SetColWidths({50, 210, 140, 158});
    StringGrid1.SetDefaultRowHeight(24);
    StringGrid1.SetOptions({});  // grid lines only: no editing, no range selection
    StringGrid1.SetCursor(TCursor::crNo);
    StringGrid1.OnEnter = [this] { StringGrid1Enter(); };

    Edit1.SetBounds(688, 128, 225, 28);
    Edit1.SetMaxLength(26);
    Edit1.OnChange = [this] { Edit1Change(); };
    Edit1.PrepareGlyphs("0123456789x");  // barcodes and corrections: the first scan is not slower

    Button1.SetBounds(720, 208, 161, 57);
    Button1.SetCaption("Total");
    Button1.OnClick = [this] { Button1Click(); };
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

    WriteHeaders();
    LoadArticleTable();

    CurrentRow = 0;
    TotalOil = 0;
    LineCount = 0;
}

void TForm1::WriteHeaders()
{
    StringGrid1.SetCell(QuantityColumn, 0, "Anzahl");
    StringGrid1.SetCell(ArticleColumn, 0, "Artikel");
    StringGrid1.SetCell(OilColumn, 0, "Erdoelaequivalent L");
    StringGrid1.SetCell(KmColumn, 0, "km mit 5-L Auto");
}

void TForm1::LoadArticleTable()
{
    ArticleFile DataFile(DataFilePath);
    DataFile.OpenExisting();
    DataFile.CheckIo();
    CurrentRow = 1;
    for (;;) {
        const bool atEnd = DataFile.AtEnd();
        DataFile.CheckIo();
        // The table holds 100 articles; a longer file cannot come from the data-entry program.
        if (atEnd || CurrentRow > ArticleEntries::Capacity)
            break;
        DataFile.SeekRecord(CurrentRow - 1);
        DataFile.CheckIo();
        DataFile.ReadRecord(LoadBuffer);
        DataFile.CheckIo();

        // Each field keeps the first 30 characters, which every field of the file fits in.
        ForEachFieldPair(ArticleTable[CurrentRow], LoadBuffer,
                         [](ArticleField, auto& entryField, const auto& recordField) {
                             entryField = recordField.View();
                         });
        ArticleCount = CurrentRow;

        CurrentRow = CurrentRow + 1;
    }
    DataFile.CloseFile();
    DataFile.CheckIo();
}

}  // namespace Till
