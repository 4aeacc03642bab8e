#include "ItemdeskForm.h"

#include "Application.h"
#include "ArticleFile.h"
#include "Files.h"

#include <array>

namespace Itemdesk {
namespace {

// The header of each field's column, in file order.
constexpr std::array<const char*, ArticleFieldCount> ColumnHeaders = {
    " Strichcode Nr", " Bezeichnung", " Preis", " Erdoel\xE4quivalent",
    " UBP", " Reserve", " Extraaktionen",
};

}  // namespace

TForm1::TForm1() : Image1(*this), StringGrid1(*this), Button1(*this)
{
    SetFont({.name = "MS Sans Serif", .height = 11});
    SetCaption("Dateneingabe zu Plimsoria");
    SetBounds(0, 0, 1024, 768);
    SetColor(TColor::clLime);

    Image1.SetBounds(0, 0, 1017, 50);
    Image1.LoadPicture(":/itemdesk/banner.png");

    StringGrid1.SetBounds(0, 48, 1017, 641);
    StringGrid1.SetFont({.name = "Courier", .height = 16});
    StringGrid1.SetColCount(ColumnCount);
    StringGrid1.SetRowCount(100);
    StringGrid1.SetColWidths({123, 276, 120, 117, 117, 118, 117});
    StringGrid1.SetDefaultRowHeight(24);
    StringGrid1.SetOptions({.editing = true, .tabs = true, .rangeSelect = true});
    StringGrid1.OnEnter = [this] { StringGrid1Enter(); };

    Button1.SetBounds(752, 696, 185, 25);
    Button1.SetCaption("Eingaben abschliessen");
    Button1.OnClick = [this] { Button1Click(); };

    OnCloseQuery = [this] { return FormCloseQuery(); };
}

void TForm1::StringGrid1Enter()
{
    // A reload would throw away what was typed since the last load or save.
    if (StringGrid1.Edited())
        return;

    for (std::size_t f = 0; f < ArticleFieldCount; ++f)
        StringGrid1.SetCell(Column(static_cast<ArticleField>(f)), 0, ColumnHeaders[f]);

    // Where the file was found does not matter: the load always uses the data path.
    const bool found = Files::FileExists("Datensatz.txt") || Files::FileExists(DataFilePath);

    ArticleFile DataFile(DataFilePath);
    if (!found) {
        DataFile.CreateEmpty();
        DataFile.CheckIo();
        DataFile.CloseFile();
        DataFile.CheckIo();
        return;
    }

    DataFile.OpenExisting();
    DataFile.CheckIo();
    RecordNumber = 1;
    for (;;) {
        const bool atEnd = DataFile.AtEnd();
        DataFile.CheckIo();
        // Rows after the hundredth are neither shown nor saved, so a longer file, which
        // this program never writes, is read no further, as the till reads it.
        if (atEnd || RecordNumber > SavedRecordCount)
            break;
        DataFile.SeekRecord(RecordNumber - 1);
        DataFile.CheckIo();
        DataFile.ReadRecord(RecordBuffer);
        DataFile.CheckIo();
        RecordBufferToRow();  // record 100 goes into the row the grid does not show
        BlankRecordBuffer();
        RecordNumber = RecordNumber + 1;
    }
    DataFile.CloseFile();
    DataFile.CheckIo();
}

void TForm1::Button1Click()
{
    // The records go to new contents that replace the file only once all 100 are on disk;
    // a failure drops them with DataFile and leaves the file as it was.
    ArticleFile DataFile(DataFilePath);
    DataFile.CreateReplacement();
    DataFile.CheckIo();
    RecordNumber = 1;
    while (RecordNumber <= SavedRecordCount) {  // rows 1 to 99 and the hidden row 100
        RowToRecordBuffer();
        DataFile.WriteRecord(RecordBuffer);
        DataFile.CheckIo();
        BlankRecordBuffer();
        RecordNumber = RecordNumber + 1;
    }
    DataFile.CloseFile();
    DataFile.CheckIo();

    StringGrid1.ClearEdited();
}

bool TForm1::FormCloseQuery()
{
    StringGrid1.EndEdit();  // a text still in the cell's editor counts as typed
    if (!StringGrid1.Edited())
        return true;
    switch (Application->AskYesNoCancel("Sollen die \xC4nderungen gespeichert werden?")) {
    case TModalResult::mrYes:
        Button1Click();  // a failed save raises its error here, and the window stays open
        return true;
    case TModalResult::mrNo:
        return true;
    case TModalResult::mrCancel:
        return false;
    }
    return false;
}

void TForm1::RecordBufferToRow()
{
    ForEachField(RecordBuffer, [this](ArticleField field, const auto& text) {
        StringGrid1.SetCell(Column(field), RecordNumber, text.Text());
    });
}

// Each field keeps the first characters that fit; its filler bytes stay as they were.
void TForm1::RowToRecordBuffer()
{
    ForEachField(RecordBuffer, [this](ArticleField field, auto& text) {
        text = StringGrid1.Cell(Column(field), RecordNumber);
    });
}

void TForm1::BlankRecordBuffer() { FillWithSpaces(RecordBuffer); }

}  // namespace Itemdesk
