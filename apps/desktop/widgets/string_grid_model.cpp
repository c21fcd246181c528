/*
 * Stores cells by column in two places: columns_ holds the GBK bytes written, and edits_ the texts
 * typed, which win where both could answer. The grid's size limits what the view sees, not what is
 * stored. While a sort is on, order_ maps each shown data row to the row it was written at; cell
 * access translates through it, whereas taking and putting back rows work on stored rows. Changes
 * of size rebuild the order, so setGridSize must follow any change in the stored rows.
 */
#include "widgets/string_grid_model.h"

#include <algorithm>

#include "text/qt_strings.h"

namespace lumrask::widgets {

TStringGridModel::TStringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TStringGridModel::setGridSize(int cols, int rows) {
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    const int oldCols = std::max(cols_ - 1, 0);
    const int newCols = cols - 1;
    if (newCols > oldCols) {
        // Qt wants the range announced before the count changes and closed after it. The view's
        // counts leave out the fixed row and column: growing from 5 to 8 columns inserts indexes 4
        // to 6. Shrinking keeps the cells' texts in the store.
        beginInsertColumns({}, oldCols, newCols - 1);
        cols_ = cols;
        endInsertColumns();
    } else if (newCols < oldCols) {
        beginRemoveColumns({}, newCols, oldCols - 1);
        cols_ = cols;
        endRemoveColumns();
    }
    cols_ = cols;
    const int oldRows = std::max(rows_ - 1, 0);
    const int newRows = rows - 1;
    if (newRows > oldRows) {
        beginInsertRows({}, oldRows, newRows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (newRows < oldRows) {
        beginRemoveRows({}, newRows, oldRows - 1);
        rows_ = rows;
        endRemoveRows();
    }
    rows_ = rows;
    // The order must cover the new number of rows, so it is worked out afresh.
    if (sort_.direction != TSortDirection::None) applySort();
}

const std::string* TStringGridModel::storedCell(int col, int row) const {
    if (col < 0 || row < 0 || static_cast<size_t>(col) >= columns_.size()) return nullptr;
    const auto& column = columns_[col];
    return static_cast<size_t>(row) < column.size() ? &column[row] : nullptr;
}

// Grows the store to reach the cell. Both numbers must be 0 or more, and the reference holds only
// until the store grows again.
std::string& TStringGridModel::slot(int col, int row) {
    if (columns_.size() <= static_cast<size_t>(col)) columns_.resize(col + 1);
    auto& column = columns_[col];
    if (column.size() <= static_cast<size_t>(row)) column.resize(row + 1);
    return column[row];
}

std::string TStringGridModel::bytes(int col, int row) const {
    row = stored(col, row);
    if (!edits_.empty()) {
        const auto edit = edits_.find(key(col, row));
        if (edit != edits_.end()) return encodeGbk(edit->second);
    }
    const std::string* cell = storedCell(col, row);
    return cell ? *cell : std::string();
}

QString TStringGridModel::text(int col, int row) const {
    row = stored(col, row);
    if (!edits_.empty()) {
        const auto edit = edits_.find(key(col, row));
        if (edit != edits_.end()) return edit->second;
    }
    const std::string* cell = storedCell(col, row);
    return cell && !cell->empty() ? decodeGbk(*cell) : QString();
}

void TStringGridModel::setBytes(int col, int row, std::string_view gbk) {
    if (col < 0 || row < 0) return;
    const int at = stored(col, row);
    // A typed text left behind would hide the bytes written now.
    if (!edits_.empty()) edits_.erase(key(col, at));
    slot(col, at).assign(gbk);
    changed(col, row);
}

void TStringGridModel::setText(int col, int row, const QString& text) {
    if (col < 0 || row < 0) return;
    const int at = stored(col, row);
    // The typed text is now the cell's one content; the emptied slot keeps the cell's place in its
    // column.
    slot(col, at).clear();
    edits_[key(col, at)] = text;
    changed(col, row);
}

void TStringGridModel::changed(int col, int row) {
    // Fixed cells and cells outside the grid have no model index to announce.
    if (col < 1 || row < 1 || col >= cols_ || row >= rows_) return;
    const QModelIndex cell = index(row - 1, col - 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

int TStringGridModel::storedRow(int row) const {
    // With order_ {3, 1, 2}, shown row 1 was written at 3, and shownRow(3) gives 1. The heading
    // and rows past the order stand for themselves.
    return order_.empty() || row < 1 || row > static_cast<int>(order_.size()) ? row
                                                                              : order_[row - 1];
}

int TStringGridModel::shownRow(int stored) const {
    if (order_.empty()) return stored;
    const auto at = std::find(order_.begin(), order_.end(), stored);
    return at == order_.end() ? stored : static_cast<int>(at - order_.begin()) + 1;
}

void TStringGridModel::setSort(TGridSort sort) {
    sort_ = sort;
    applySort();
}

void TStringGridModel::applySort() {
    // Cleared first so that bytes() reads the rows as stored; through the old order the new one
    // would refer to the wrong rows.
    order_.clear();
    if (sort_.direction != TSortDirection::None) {
        std::vector<std::string> cells;
        cells.reserve(rows_ > 0 ? rows_ - 1 : 0);
        for (int row = 1; row < rows_; ++row) cells.push_back(bytes(sort_.column, row));
        order_ = sortedOrder(cells, sort_.direction);
        // The sort counts from 0 and data rows from 1: {2, 0, 1} becomes {3, 1, 2}.
        for (int& row : order_) ++row;
    }
    allChanged();
}

void TStringGridModel::allChanged() {
    if (rows_ > 1 && cols_ > 1)
        emit dataChanged(index(0, 0), index(rows_ - 2, cols_ - 2), {Qt::DisplayRole, Qt::EditRole});
}

std::vector<TStringGridModel::Row> TStringGridModel::takeRows(std::vector<int> storedRows) {
    std::sort(storedRows.begin(), storedRows.end());
    storedRows.erase(std::unique(storedRows.begin(), storedRows.end()), storedRows.end());
    // What is left is ascending, without duplicates and inside the grid, as the searches below and
    // putRows need.
    std::erase_if(storedRows, [this](int row) { return row < 1 || row >= rows_; });
    std::vector<Row> taken;
    for (const int stored : storedRows) {
        Row& out = taken.emplace_back();
        out.stored = stored;
        for (int col = 1; col < cols_; ++col) {
            const auto edit = edits_.find(key(col, stored));
            const std::string* cell = storedCell(col, stored);
            out.cells.push_back(
                {cell ? *cell : std::string(),
                 edit == edits_.end() ? std::nullopt : std::optional<QString>(edit->second)});
        }
    }
    if (taken.empty()) return taken;
    const std::vector<int>& gone = storedRows;
    // From the last row to the first, so that an erased row does not shift those still to go.
    // Column 0 keeps its numbers.
    for (auto row = gone.rbegin(); row != gone.rend(); ++row) {
        for (size_t col = 1; col < columns_.size(); ++col) {
            auto& column = columns_[col];
            if (static_cast<size_t>(*row) < column.size()) column.erase(column.begin() + *row);
        }
    }
    // The stored rows below each taken one move up by the number taken above them.
    std::unordered_map<uint64_t, QString> edits;
    // Edits are keyed by column in the upper 32 bits and row in the lower, so they must be moved
    // by hand. With rows 2 and 5 gone, an edit at 3 moves to 2 and one at 7 to 5.
    for (auto& [cell, text] : edits_) {
        const int col = static_cast<int>(cell >> 32);
        const int row = static_cast<int>(static_cast<uint32_t>(cell));
        if (col == 0) {
            edits.emplace(cell, std::move(text));
        } else if (!std::binary_search(gone.begin(), gone.end(), row)) {
            const auto above = std::lower_bound(gone.begin(), gone.end(), row) - gone.begin();
            edits.emplace(key(col, row - static_cast<int>(above)), std::move(text));
        }
    }
    edits_ = std::move(edits);
    setGridSize(cols_, rows_ - static_cast<int>(taken.size()));
    // Unsorted, the view has merely lost rows at its end, though texts moved up throughout; with a
    // sort on, setGridSize has announced the change already.
    if (sort_.direction == TSortDirection::None) allChanged();
    return taken;
}

void TStringGridModel::putRows(const std::vector<Row>& rows) {
    // Each row needs a cell for every data column the grid has now, so the columns may not have
    // grown since takeRows.
    for (const Row& row : rows) {  // in stored order: each goes where it was
        std::unordered_map<uint64_t, QString> edits;
        for (auto& [cell, text] : edits_) {
            const int col = static_cast<int>(cell >> 32);
            const int at = static_cast<int>(static_cast<uint32_t>(cell));
            edits.emplace(key(col, col > 0 && at >= row.stored ? at + 1 : at), std::move(text));
        }
        edits_ = std::move(edits);
        for (int col = 1; col < cols_; ++col) {
            slot(col, std::max(row.stored - 1, 0));  // the column reaches the row's place
            auto& column = columns_[col];
            const Cell& cell = row.cells[static_cast<size_t>(col - 1)];
            // The insertion moves the bytes below down by one, as the loop above did for the
            // edits. An edited cell gets an empty slot, and its text goes back into edits_.
            column.insert(column.begin() + row.stored, cell.edit ? std::string() : cell.bytes);
            if (cell.edit) edits_[key(col, row.stored)] = *cell.edit;
        }
    }
    setGridSize(cols_, rows_ + static_cast<int>(rows.size()));
    if (sort_.direction == TSortDirection::None) allChanged();
}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_ - 1;
}

int TStringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_ - 1;
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return text(index.column() + 1, index.row() + 1);
}

bool TStringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const QString typed = value.toString();
    // An unchanged text is not written, so a cell opened and closed without a change keeps its
    // original bytes instead of a text to be encoded again.
    if (typed == text(col, row)) return true;
    setText(col, row, typed);
    return true;
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace lumrask::widgets
