#pragma once

#include <string>

#include "formats/xlsx/grid_export.h"
#include "widgets/string_grid.h"

namespace lumrask {

// A string grid as the spreadsheet export reads it: its cells as they stand, edits included; its
// first `columns` columns when given, those the sheet's layout has.
class StringGridExportView : public ExportGrid {
  public:
    explicit StringGridExportView(const widgets::TStringGrid& grid, int columns = -1)
        : grid_(grid), columns_(columns < 0 ? grid.ColCount() : columns) {}

    int ColCount() const override { return columns_; }
    int RowCount() const override { return grid_.RowCount(); }
    std::string Cells(int col, int row) const override { return grid_.Cells(col, row); }

  private:
    const widgets::TStringGrid& grid_;
    int columns_;
};

// Where the desktop program's workbooks go: LUMRASK_WORKBOOK_DIR when set, else a "Lumrask"
// folder in the user's documents. Fails when HOME names no folder.
std::string workbookFolder();

}  // namespace lumrask
