#pragma once

#include "ArticleRecord.h"
#include "Form.h"
#include "StdCtrls.h"
#include "StringGrid.h"

#include <cstdint>

namespace Itemdesk {

// The grid shows one article a row, its fields in file order, one column each.
constexpr int Column(ArticleField field) { return static_cast<int>(field); }
constexpr int ColumnCount = static_cast<int>(ArticleFieldCount);

// The data-entry window "Dateneingabe zu Plimsoria": the article grid and its two handlers.
class TForm1 : public TForm {
public:
    TForm1();

    // The picture comes first: the grid, made after it, lies over its lowest two rows.
    TImage Image1;
    TStringGrid StringGrid1;
    TButton Button1;

    void StringGrid1Enter();
    void Button1Click();
    bool FormCloseQuery();

private:
    void RecordBufferToRow();
    void RowToRecordBuffer();
    void BlankRecordBuffer();

    // The record and row of the running load or save.
    std::int32_t RecordNumber = 0;
    // Every record passes through here. It starts as zero bytes; the blanking after each
    // record decides the filler bytes of every later record written.
    ArticleRecord RecordBuffer{};
};

}  // namespace Itemdesk
