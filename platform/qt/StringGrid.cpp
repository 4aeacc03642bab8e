/*
 * Shows a store of texts in a Qt table view and lets the user edit them in place. Program writes
 * and finished edits both go through Model::Set, which stores the text and tells the view what to
 * redraw; only edits also raise the edited flag. Grid rows count from the header, table rows from
 * the first row below it, so the two differ by one throughout.
 */
#include "StringGrid.h"

#include "CellStore.h"
#include "QtText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

// Shows rows 1 to RowCount - 1 as table rows and row 0 as the header, which stays in
// place while the rows scroll, as a fixed row does.
class TStringGrid::Model : public QAbstractTableModel {
public:
    CellStore cells;
    int cols = 5;
    int rows = 5;
    bool editing = false;
    bool edited = false;

    // Five rows give four below the header; one row or none gives 0, never a negative count.
    int rowCountShown() const { return rows > 1 ? rows - 1 : 0; }

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a cell, and cells in a table have no children.
        return parent.isValid() ? 0 : rowCountShown();
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : cols;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // Table row 0 is grid row 1. The edit role gets the same text, so an editor opens with the
        // cell's present content.
        return ToQString(cells.Get(index.column(), index.row() + 1));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return ToQString(cells.Get(section, 0));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The view asks here before it opens an editor, so edit triggers alone do not make a cell
        // editable.
        if (editing && index.isValid())
            result |= Qt::ItemIsEditable;
        return result;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // Only the view's in-place editor comes this way; the program uses Set.
        std::string text = FromQString(value.toString());
        // Opening a cell and leaving it unchanged does not count as an edit. The comparison is
        // made after conversion, so it sees the text as it would be stored.
        if (text != cells.Get(index.column(), index.row() + 1)) {
            Set(index.column(), index.row() + 1, text);
            edited = true;
        }
        return true;
    }

    void Set(int col, int row, const std::string& text)
    {
        // Stored before the range checks, so a text outside the shown columns or rows is kept and
        // appears once the grid grows.
        cells.Set(col, row, text);
        if (col < 0 || col >= cols)
            return;
        // Header texts have a signal of their own. A change to column 2, row 3 is reported as
        // table row 2, column 2.
        if (row == 0)
            emit headerDataChanged(Qt::Horizontal, col, col);
        else if (row < rows) {
            const QModelIndex changed = index(row - 1, col);
            emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
        }
    }

    void Reshape(int colCount, int rowCount)
    {
        // The reset makes the view drop its selection and current cell and read everything anew.
        // The stored texts stay, so shrinking the grid and enlarging it again brings them back.
        beginResetModel();
        cols = colCount;
        rows = rowCount;
        endResetModel();
    }
};

namespace {

// The table view with a way to end an edit from outside, which QTableView keeps protected.
class GridView : public QTableView {
public:
    void EndEdit()
    {
        // Without an open editor there is nothing to commit, and the call does nothing.
        if (state() != EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            // Committing comes first, since closing alone would discard the typed text. The commit
            // reaches Model::setData, so Edited() is up to date only after this. NoHint keeps the
            // view from opening an editor in another cell.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

}  // namespace

TStringGrid::TStringGrid(TForm& owner)
    : TControl(owner, new GridView), model_(std::make_unique<Model>())
{
    QTableView* view = View();
    view->setModel(model_.get());
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Fixed stops the user from dragging columns; widths set by the program still apply.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionsClickable(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setWordWrap(false);
    // A text too wide for its cell is cut off, without an ellipsis.
    view->setTextElideMode(Qt::ElideNone);
    view->setFocusPolicy(Qt::StrongFocus);
    // Replaces Qt's own defaults, such as Tab moving between cells, with those of Options.
    SetOptions({});
}

TStringGrid::~TStringGrid()
{
    // The model is destroyed before the base class and its widget, so the view must let go of it
    // first.
    View()->setModel(nullptr);
}

QTableView* TStringGrid::View() const { return static_cast<QTableView*>(Widget()); }

std::string TStringGrid::Cell(int col, int row) const { return model_->cells.Get(col, row); }

void TStringGrid::SetCell(int col, int row, const std::string& text) { model_->Set(col, row, text); }

void TStringGrid::SetColCount(int count) { model_->Reshape(count, model_->rows); }

void TStringGrid::SetRowCount(int count) { model_->Reshape(model_->cols, count); }

void TStringGrid::SetColWidths(const std::vector<int>& widths)
{
    // Columns beyond the list keep their width, and Qt ignores widths for columns that do not
    // exist yet, so the column count is set first.
    for (std::size_t c = 0; c < widths.size(); ++c)
        View()->setColumnWidth(static_cast<int>(c), widths[c]);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    View()->verticalHeader()->setDefaultSectionSize(height);
    // Qt's minimum depends on style and font and could exceed a small height; 1 lets the requested
    // one stand.
    View()->verticalHeader()->setMinimumSectionSize(1);
    View()->horizontalHeader()->setFixedHeight(height);
}

bool TStringGrid::Edited() const { return model_->edited; }

void TStringGrid::ClearEdited() { model_->edited = false; }

void TStringGrid::EndEdit() { static_cast<GridView*>(View())->EndEdit(); }

void TStringGrid::SetOptions(const Options& options)
{
    QTableView* view = View();
    // Must agree with the triggers below: the flag permits editing, the triggers start it.
    model_->editing = options.editing;
    // Typing, F2, a double click or a click on the current cell start an edit; merely
    // moving to a cell does not, as the original grid's editor is not always shown.
    constexpr auto inPlace = QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked;
    view->setEditTriggers(options.editing ? inPlace : QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(options.tabs);
    view->setSelectionMode(options.rangeSelect ? QAbstractItemView::ContiguousSelection
                                               : QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setShowGrid(true);
}
