#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "widgets/grid_order.h"

namespace lumrask::widgets {

// The cells of a TStringGrid, addressed (column, row) over the whole grid, fixed cells
// included. As a table model it offers only the non-fixed cells: model (r, c) is grid cell
// (c + 1, r + 1). Written texts are kept as GBK and decoded when shown; the few cells a user
// edits are kept as typed, so that nothing is lost before they are read back.
//
// The data rows may be shown sorted by a column: every cell is then addressed by the row it is
// shown in, except column 0's, the numbers, which stay in the shown order. Behind that, each
// row keeps the place it was written at (its stored row), to which the unsorted order returns.
class TStringGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // A data row's cells as kept, column 0 left out; its stored row, to put it back at.
    struct Cell {
        std::string bytes;
        std::optional<QString> edit;
    };
    struct Row {
        int stored = 0;
        std::vector<Cell> cells;  // columns 1 ..
    };

    explicit TStringGridModel(QObject* parent);

    int gridCols() const { return cols_; }
    int gridRows() const { return rows_; }
    void setGridSize(int cols, int rows);

    std::string bytes(int col, int row) const;
    QString text(int col, int row) const;
    void setBytes(int col, int row, std::string_view gbk);
    void setText(int col, int row, const QString& text);

    TGridSort sort() const { return sort_; }
    void setSort(TGridSort sort);
    // The stored row a shown data row holds, and back.
    int storedRow(int row) const;
    int shownRow(int stored) const;
    // Takes the stored data rows out, those below moving up, and returns them in stored order;
    // putRows puts them back at their stored rows, and the rows shown are sorted again.
    std::vector<Row> takeRows(std::vector<int> storedRows);
    void putRows(const std::vector<Row>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    static uint64_t key(int col, int row) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32) |
               static_cast<uint32_t>(row);
    }
    const std::string* storedCell(int col, int row) const;
    std::string& slot(int col, int row);
    void changed(int col, int row);
    int stored(int col, int row) const { return col == 0 || row <= 0 ? row : storedRow(row); }
    void applySort();
    void allChanged();

    std::vector<std::vector<std::string>> columns_;
    std::unordered_map<uint64_t, QString> edits_;  // by stored row
    TGridSort sort_;
    std::vector<int> order_;  // the stored row of each shown data row; empty: as stored
    int cols_ = 1;
    int rows_ = 1;
};

}  // namespace lumrask::widgets
