#pragma once

#include "Form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTableView;

// A grid of texts by column and row. Row 0 is the fixed header row; rows at and beyond
// the row count are held and read back but not shown.
class TStringGrid : public TControl {
public:
    struct Options {
        bool editing = false;      // cells can be edited in place
        bool tabs = false;         // Tab moves from cell to cell instead of leaving the grid
        bool rangeSelect = false;  // a block of cells can be marked
    };

    explicit TStringGrid(TForm& owner);
    ~TStringGrid() override;

    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);

    void SetColCount(int count);
    void SetRowCount(int count);
    void SetColWidths(const std::vector<int>& widths);
    void SetDefaultRowHeight(int height);
    void SetOptions(const Options& options);

    // True once the user has changed a cell's text in place since the last ClearEdited;
    // texts the program sets do not count.
    bool Edited() const;
    void ClearEdited();
    // Ends an in-place edit under way and keeps its text in the cell, as leaving the grid does.
    void EndEdit();

    QTableView* View() const;

    class Model;

private:
    std::unique_ptr<Model> model_;
};
