#pragma once

#include <QTableView>
#include <functional>
#include <string>
#include <string_view>

#include "extract/results_layout.h"

namespace lumrask::widgets {

class TStringGridModel;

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

    // Paints one cell the standard way and runs OnDrawCell; the headers and the cell delegate
    // come here.
    void paintCell(QPainter& painter, const QRect& rect, int col, int row,
                   TGridDrawState state) const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void cellChanged(int col, int row);

    TStringGridModel* model_;
    QWidget* corner_ = nullptr;
    int colCount_ = 5;
    int rowCount_ = 5;
    int rowHeight_ = kDefaultRowHeight;
};

}  // namespace lumrask::widgets
