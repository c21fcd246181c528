#pragma once

#include <string>
#include <string_view>

#include "extract/result_table.h"

namespace lumrask {

// Where the results layout writes: a grid of GBK cells addressed (column, row) from 0.
class CellSink {
  public:
    virtual void setCells(int col, int row, std::string_view gbk) = 0;

  protected:
    ~CellSink() = default;
};

// The results grid, as the results window shows it and the spreadsheet export writes it:
// headings "编号", "关键词", "数量"; then one row per hit, its number with kRowNumberSuffix, its
// keyword and its count; a numbered empty row when nothing was found.
inline constexpr int kResultsColumns = 3;
// The keywords' column, in this grid and in the recommended view's.
inline constexpr int kKeywordColumn = 1;
inline constexpr std::string_view kRowNumberSuffix = ".";

void writeResultsHeadings(CellSink& grid);
// Keywords and counts only: the results window numbers its rows itself, each time it is shown.
void writeResultsBody(CellSink& grid, const ResultTable& table);
int resultsRowCount(const ResultTable& table);
// Writes each data row's number (rows 1 .. rowCount - 1) and the suffix into the column.
void numberRows(CellSink& grid, int rowCount, std::string_view suffix, int column);
// Everything above.
void fillResultsGrid(CellSink& grid, const ResultTable& table);

// The sheet the results are exported to, GBK.
std::string resultsSheetTitle();

}  // namespace lumrask
