#pragma once

#include <QTableView>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "extract/results_layout.h"
#include "widgets/grid_order.h"
#include "widgets/string_grid_model.h"

namespace lumrask::widgets {

// How a cell is being painted, for a drawing callback.
struct TGridDrawState {
    bool fixed = false;
    bool selected = false;
    bool focused = false;
};

// A block of cells, both corners included, in grid coordinates (column, row).
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

// A grid of text cells addressed (column, row) from 0, with one fixed heading row and one fixed
// numbering column that never scroll and cannot be edited. Cells hold GBK bytes, shown decoded;
// an edit keeps the text as typed and reads back as GBK. A cell keeps its text whatever
// RowCount is, so rows can be filled before the grid is made long enough to show them.
//
// A click on a heading says so (HeadingClicked); the grid sorts only when told (setSort). Rows
// can be hidden by a filter on one column, and taken out and put back, for an undo.
//
// Only the visible cells are ever painted: the data cells are a model over the cell store, the
// fixed row and column are the view's two headers, and cell (0, 0) is its corner.
class TStringGrid : public QTableView, public CellSink {
    Q_OBJECT

  public:
    // Called for every painted cell after the standard drawing (background, then the text 2
    // pixels in from the left and top edges). The painter is clipped to the cell, its pen is the
    // cell's text colour and its background brush the cell's background.
    using TDrawCellEvent = std::function<void(QPainter& canvas, int col, int row, const QRect& rect,
                                              TGridDrawState state)>;

    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;
    static constexpr int kGridLineWidth = 1;

    explicit TStringGrid(QWidget* parent);
    ~TStringGrid() override;

    int ColCount() const { return colCount_; }
    void setColCount(int count);
    int RowCount() const { return rowCount_; }
    void setRowCount(int count);

    int DefaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void setColWidths(int col, int width);

    // GBK bytes: what was written, or the user's edit encoded.
    std::string Cells(int col, int row) const;
    void setCells(int col, int row, std::string_view gbk) override;
    // The text as shown.
    QString CellText(int col, int row) const;
    // Writes a cell as the user's in-place editor does.
    void setCellText(int col, int row, const QString& text);

    TGridRect Selection() const;
    void setSelection(const TGridRect& block);
    // The selected block as spreadsheets paste it: cells by tabs, rows by CR LF.
    QString SelectionText() const;

    // Where a visible cell stands in the grid widget, its grid lines left out.
    QRect CellRect(int col, int row) const;

    TDrawCellEvent OnDrawCell;
    using QTableView::edit;  // beside the override below

    // The data rows shown sorted by a column, or in the order they were written; the cells are
    // addressed as shown, column 0 included, which keeps the numbers in the shown order.
    TGridSort Sort() const;
    void setSort(TGridSort sort);
    // The row a shown data row was written at, and back, for what must find it again whatever
    // the order shown.
    int StoredRow(int row) const;
    int ShownRow(int storedRow) const;

    // Takes the data rows written at the stored rows out, those below moving up; PutRows puts
    // them back where they were written, shown in the order of the sort.
    using TRow = TStringGridModel::Row;
    std::vector<TRow> TakeRows(std::vector<int> storedRows);
    void PutRows(const std::vector<TRow>& rows);

    // Hides the data rows whose cell in the column does not contain the text (letters of any
    // case); an empty text shows them all. It holds for the rows written, sorted or put back
    // later too.
    void setFilter(int col, const QString& text);
    QString Filter() const { return filter_; }
    // The data rows the filter leaves shown.
    int ShownRowCount() const;

    // The width the column's widest text needs, its margins included, and its heading's sort mark.
    static constexpr int kSortMarkRoom = 11;
    int ContentWidth(int col) const;

    // Paints one cell the standard way and runs OnDrawCell; the headers and the cell delegate
    // come here.
    void paintCell(QPainter& painter, const QRect& rect, int col, int row,
                   TGridDrawState state) const;

  signals:
    // A click on the heading of a column of data (not a drag of its border).
    void HeadingClicked(int col);
    // An in-place edit that ended with the cell changed: the stored row's text before and after.
    // Escape ends one with the cell as it was before, and says nothing.
    void CellEdited(int col, int storedRow, const QString& before, const QString& after);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    void cellChanged(int col, int row);
    void applyFilter();

    TStringGridModel* model_;
    QWidget* corner_ = nullptr;
    int colCount_ = 5;
    int rowCount_ = 5;
    int rowHeight_ = kDefaultRowHeight;
    int filterCol_ = 1;
    QString filter_;
    bool filtered_ = false;  // some rows may be hidden
    // The cell being edited in place, by stored row, and its text before the edit.
    struct Editing {
        int col = 0;
        int storedRow = 0;
        QString before;
    };
    std::optional<Editing> editing_;
};

}  // namespace lumrask::widgets
