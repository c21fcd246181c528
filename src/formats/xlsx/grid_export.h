#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/results_layout.h"

namespace lumrask {

// What the spreadsheet export reads of a string grid: its size and each cell's text as GBK
// bytes, addressed (column, row) from 0.
class ExportGrid {
  public:
    virtual ~ExportGrid() = default;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual std::string Cells(int col, int row) const = 0;
};

// A plain grid of cells, for callers without a window.
class CellGrid : public ExportGrid, public CellSink {
  public:
    CellGrid(int cols, int rows);

    int ColCount() const override { return cols_; }
    int RowCount() const override { return rows_; }
    std::string Cells(int col, int row) const override;
    void setCells(int col, int row, std::string_view gbk) override;

  private:
    int cols_;
    int rows_;
    std::vector<std::string> cells_;  // row by row
};

// The names of sheet columns 1 to 256 in A1 notation: "A" ... "Z", "AA" ... "IV".
extern const std::array<std::string, 256> ExcelColumnNames;

// How many rows and columns of a grid go into a sheet.
struct ExportExtent {
    int32_t rows = 0;
    int32_t cols = 0;
};

// The part of the grid that a sheet of the given capacities takes: all of it, but one less
// than a capacity the grid reaches.
ExportExtent ExportedExtent(const ExportGrid& grid, int32_t sheetRows, int32_t sheetCols);

// Writes the grid into the active sheet of a new workbook of "Excel.Application", named title
// (GBK; empty keeps the default name), with the heading row bold and centred, the numbering
// column bold, every cell outlined and written as a string, the keywords' column
// text-formatted so that Excel takes the other columns' numbers as numbers, and the columns
// fitted to their content. Returns 0 when
// done, with what was written in *written when given, and 1 when Excel could not be started or
// give a sheet; a later failure is thrown.
int32_t ExportGridToExcel(const ExportGrid& grid, std::string title,
                          ExportExtent* written = nullptr);

// What the export command tells the user for a result of ExportGridToExcel: a success reports
// the grid's own counts, or, when the sheet could not take them all, what was written and how
// much was left out.
QString ExportResultText(int32_t result, const ExportGrid& grid, const ExportExtent& written);

}  // namespace lumrask
