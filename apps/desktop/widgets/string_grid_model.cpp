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
}

const std::string* TStringGridModel::stored(int col, int row) const {
    if (col < 0 || row < 0 || static_cast<size_t>(col) >= columns_.size()) return nullptr;
    const auto& column = columns_[col];
    return static_cast<size_t>(row) < column.size() ? &column[row] : nullptr;
}

std::string& TStringGridModel::slot(int col, int row) {
    if (columns_.size() <= static_cast<size_t>(col)) columns_.resize(col + 1);
    auto& column = columns_[col];
    if (column.size() <= static_cast<size_t>(row)) column.resize(row + 1);
    return column[row];
}

std::string TStringGridModel::bytes(int col, int row) const {
    if (!edits_.empty()) {
        const auto edit = edits_.find(key(col, row));
        if (edit != edits_.end()) return encodeGbk(edit->second);
    }
    const std::string* cell = stored(col, row);
    return cell ? *cell : std::string();
}

QString TStringGridModel::text(int col, int row) const {
    if (!edits_.empty()) {
        const auto edit = edits_.find(key(col, row));
        if (edit != edits_.end()) return edit->second;
    }
    const std::string* cell = stored(col, row);
    return cell && !cell->empty() ? decodeGbk(*cell) : QString();
}

void TStringGridModel::setBytes(int col, int row, std::string_view gbk) {
    if (col < 0 || row < 0) return;
    if (!edits_.empty()) edits_.erase(key(col, row));
    slot(col, row).assign(gbk);
    changed(col, row);
}

void TStringGridModel::setText(int col, int row, const QString& text) {
    if (col < 0 || row < 0) return;
    slot(col, row).clear();
    edits_[key(col, row)] = text;
    changed(col, row);
}

void TStringGridModel::changed(int col, int row) {
    if (col < 1 || row < 1 || col >= cols_ || row >= rows_) return;
    const QModelIndex cell = index(row - 1, col - 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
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
    if (typed == text(col, row)) return true;
    setText(col, row, typed);
    return true;
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace lumrask::widgets
