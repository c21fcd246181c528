#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumrask::widgets {

// The cells of a TStringGrid, addressed (column, row) over the whole grid, fixed cells
// included. As a table model it offers only the non-fixed cells: model (r, c) is grid cell
// (c + 1, r + 1). Written texts are kept as GBK and decoded when shown; the few cells a user
// edits are kept as typed, so that nothing is lost before they are read back.
class TStringGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit TStringGridModel(QObject* parent);

    int gridCols() const { return cols_; }
    int gridRows() const { return rows_; }
    void setGridSize(int cols, int rows);

    std::string bytes(int col, int row) const;
    QString text(int col, int row) const;
    void setBytes(int col, int row, std::string_view gbk);
    void setText(int col, int row, const QString& text);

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
    const std::string* stored(int col, int row) const;
    std::string& slot(int col, int row);
    void changed(int col, int row);

    std::vector<std::vector<std::string>> columns_;
    std::unordered_map<uint64_t, QString> edits_;
    int cols_ = 1;
    int rows_ = 1;
};

}  // namespace lumrask::widgets
