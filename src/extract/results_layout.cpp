/*
 * Lays a result table out as GBK cells: headings in row 0, hit i in row i + 1. Row numbers are a
 * separate pass over one column, so the body can be written without them.
 */
#include "extract/results_layout.h"

#include "text/qt_strings.h"

namespace lumrask {

void writeResultsHeadings(CellSink& grid) {
    grid.setCells(0, 0, encodeGbk(u"编号"));
    grid.setCells(1, 0, encodeGbk(u"关键词"));
    grid.setCells(2, 0, encodeGbk(u"数量"));
}

void writeResultsBody(CellSink& grid, const ResultTable& table) {
    for (int32_t i = 0; i < table.used; ++i) {
        const DotInfo& hit = table.hits[static_cast<size_t>(i)];
        grid.setCells(1, i + 1, hit.KeyWord);
        grid.setCells(2, i + 1, std::to_string(hit.Count));
    }
}

// The heading row is counted: 3 hits give 4 rows, and 0 hits give 2, so numberRows still numbers
// the one empty row.
int resultsRowCount(const ResultTable& table) { return table.used > 0 ? table.used + 1 : 2; }

void numberRows(CellSink& grid, int rowCount, std::string_view suffix, int column) {
    std::string number;
    for (int row = 1; row < rowCount; ++row) {
        number = std::to_string(row);
        number += suffix;
        grid.setCells(column, row, number);
    }
}

void fillResultsGrid(CellSink& grid, const ResultTable& table) {
    writeResultsHeadings(grid);
    writeResultsBody(grid, table);
    numberRows(grid, resultsRowCount(table), kRowNumberSuffix, 0);
}

std::string resultsSheetTitle() { return encodeGbk(u"文件明细"); }

}  // namespace lumrask
