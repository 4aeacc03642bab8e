#include "Form1.h"

#include "Application.h"
#include "ArticleFile.h"
#include "Files.h"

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
    StringGrid1.SetColCount(7);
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

    StringGrid1.SetCell(0, 0, " Strichcode Nr");
    StringGrid1.SetCell(1, 0, " Bezeichnung");
    StringGrid1.SetCell(2, 0, " Preis");
    StringGrid1.SetCell(3, 0, " Erdoel\xE4quivalent");
    StringGrid1.SetCell(4, 0, " UBP");
    StringGrid1.SetCell(5, 0, " Reserve");
    StringGrid1.SetCell(6, 0, " Extraaktionen");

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
        if (atEnd)
            break;
        DataFile.SeekRecord(RecordNumber - 1);
        DataFile.CheckIo();
        DataFile.ReadRecord(RecordBuffer);
        DataFile.CheckIo();
        RecordBufferToRow();  // records 100 and beyond go into rows the grid does not show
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
    while (RecordNumber <= RecordsSaved) {  // rows 1 to 99 and the hidden row 100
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
    StringGrid1.SetCell(0, RecordNumber, RecordBuffer.barcode.Text());
    StringGrid1.SetCell(1, RecordNumber, RecordBuffer.description.Text());
    StringGrid1.SetCell(2, RecordNumber, RecordBuffer.price.Text());
    StringGrid1.SetCell(3, RecordNumber, RecordBuffer.oilEquivalent.Text());
    StringGrid1.SetCell(4, RecordNumber, RecordBuffer.ubp.Text());
    StringGrid1.SetCell(5, RecordNumber, RecordBuffer.reserve.Text());
    StringGrid1.SetCell(6, RecordNumber, RecordBuffer.extraActions.Text());
}

// Each field keeps the first characters that fit; its filler bytes stay as they were.
void TForm1::RowToRecordBuffer()
{
    RecordBuffer.barcode = StringGrid1.Cell(0, RecordNumber);
    RecordBuffer.description = StringGrid1.Cell(1, RecordNumber);
    RecordBuffer.price = StringGrid1.Cell(2, RecordNumber);
    RecordBuffer.oilEquivalent = StringGrid1.Cell(3, RecordNumber);
    RecordBuffer.ubp = StringGrid1.Cell(4, RecordNumber);
    RecordBuffer.reserve = StringGrid1.Cell(5, RecordNumber);
    RecordBuffer.extraActions = StringGrid1.Cell(6, RecordNumber);
}

void TForm1::BlankRecordBuffer() { FillWithSpaces(RecordBuffer); }
