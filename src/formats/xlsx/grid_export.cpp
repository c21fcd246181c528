/*
 * Copies a grid of GBK strings into a spreadsheet through automation calls and words the outcome
 * for the user. The extent to export is settled first from the sheet's own capacities; then
 * formats are set, values assigned and columns fitted, in that order, because later steps build on
 * earlier ones. A failure to start gives result 1, while errors after that leave as exceptions.
 * The text function takes the result and the extent written, and compares that extent with the
 * grid to tell a full export from a partial one.
 */
#include "formats/xlsx/grid_export.h"

#include "base/error.h"
#include "formats/xlsx/automation.h"
#include "text/qt_strings.h"

namespace lumrask {

using automation::ObjectRef;

CellGrid::CellGrid(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<size_t>(cols) * static_cast<size_t>(rows)) {}

std::string CellGrid::Cells(int col, int row) const {
    // A position outside the grid reads as empty text, and setCells drops a write there, so
    // callers need no bounds check of their own.
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
    // The cast makes the product a size_t, so a large grid does not overflow int. In a grid of 3
    // columns, column 1 of row 2 is cell 2 * 3 + 1 = 7.
    return cells_[static_cast<size_t>(row) * cols_ + col];
}

void CellGrid::setCells(int col, int row, std::string_view gbk) {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return;
    cells_[static_cast<size_t>(row) * cols_ + col] = gbk;
}

const std::array<std::string, 256> ExcelColumnNames = [] {
    std::array<std::string, 256> names;
    for (int k = 0; k < 256; ++k) {
        // The first 26 names have one letter, so the leading letter of the rest starts one group
        // late, hence the - 1. For k = 26 this gives "AA"; for k = 255, 255 / 26 = 9 gives 'I' and
        // 255 % 26 = 21 gives 'V'.
        names[k] = k < 26 ? std::string(1, char('A' + k))
                          : std::string{char('A' + k / 26 - 1), char('A' + k % 26)};
    }
    return names;
}();

namespace {

std::u16string toUtf16(std::string_view gbk) { return decodeGbk(gbk).toStdU16String(); }

// The grid's count, or one less than the sheet's capacity when the grid does not fit.
int32_t exportedCount(int gridCount, int32_t capacity) {
    // A grid of exactly 1048576 rows already counts as not fitting and gives 1048575; one of
    // 1048575 rows goes in whole.
    return gridCount >= capacity ? capacity - 1 : gridCount;
}

}  // namespace

ExportExtent ExportedExtent(const ExportGrid& grid, int32_t sheetRows, int32_t sheetCols) {
    return {exportedCount(grid.RowCount(), sheetRows), exportedCount(grid.ColCount(), sheetCols)};
}

int32_t ExportGridToExcel(const ExportGrid& grid, std::string title, ExportExtent* written) {
    ObjectRef app;
    ObjectRef workbook;
    ObjectRef sheet;
    try {
        // Only the steps up to the active sheet are inside the try, so an Error from the calls
        // below reaches the caller instead of becoming result 1.
        app = automation::CreateOleObject("Excel.Application");
        app.put("Visible", true);
        workbook = app.get("Workbooks").toObject("Workbooks").call("Add").toObject("Add");
        sheet = workbook.get("ActiveSheet").toObject("ActiveSheet");
    } catch (const Error&) {
        return 1;
    }

    if (!title.empty()) sheet.put("Name", toUtf16(title));

    const int32_t sheetRows = sheet.get("Rows").toObject("Rows").get("Count").toInt32("Count");
    const int32_t sheetCols =
        sheet.get("Columns").toObject("Columns").get("Count").toInt32("Count");

    const auto [rows, cols] = ExportedExtent(grid, sheetRows, sheetCols);
    // Beyond column IV there are no names to address; the results grid has three columns.
    if (cols > static_cast<int32_t>(ExcelColumnNames.size())) {
        throwTooLarge("A grid of " + std::to_string(cols) + " columns");
    }
    // A grid without cells has no ranges to address; the sheet stays empty.
    if (rows >= 1 && cols >= 1) {
        const std::string& lastCol = ExcelColumnNames[cols - 1];
        // With 3 columns and 10 rows the ranges are A1:C1, A1:A10 and A1:C10.
        const std::u16string headingRange = toUtf16("A1:" + lastCol + "1");
        const std::u16string numberingRange = toUtf16("A1:A" + std::to_string(rows));
        const std::u16string blockRange = toUtf16("A1:" + lastCol + std::to_string(rows));

        const auto range = [&sheet](const std::u16string& address) {
            return sheet.get("Range", {address}).toObject("Range");
        };
        range(headingRange).get("Font").toObject("Font").put("Bold", true);
        range(headingRange).put("HorizontalAlignment", int32_t{3});
        range(numberingRange).get("Font").toObject("Font").put("Bold", true);
        range(blockRange).get("Borders").toObject("Borders").put("LineStyle", int32_t{1});
        // Excel takes a text that reads as a number for one, which the counts and figures are
        // to be; a keyword is text whatever it looks like ("2024", "1e5").
        if (cols > kKeywordColumn) {
            const std::string& keywordCol = ExcelColumnNames[kKeywordColumn];
            // This has to come before the values: SheetModel::setValue looks at the format at the
            // moment of assignment, and a "@" set later would not turn a number back into text.
            range(toUtf16(keywordCol + "1:" + keywordCol + std::to_string(rows)))
                .put("NumberFormatLocal", u"@");
        }

        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                const std::u16string text = toUtf16(grid.Cells(c, r));
                // The grid is addressed (column, row) from 0, the sheet (row, column) from 1, so
                // the indices swap as well as shift.
                sheet.get("Cells", {r + 1, c + 1}).toObject("Cells").put("Value", text);
            }
        }
        // Fitting measures the texts present at the time of the call, so it follows the loop.
        range(blockRange).get("Columns").toObject("Columns").call("AutoFit");
    }

    sheet.release();
    workbook.release();
    // The workbook file is written when the application's last reference goes. Releasing it here
    // puts that before *written is filled and 0 is returned.
    app.release();
    if (written) *written = {rows, cols};
    return 0;
}

QString ExportResultText(int32_t result, const ExportGrid& grid, const ExportExtent& written) {
    switch (result) {
        case 0:
            if (written.rows < grid.RowCount() || written.cols < grid.ColCount()) {
                QString left;
                if (written.rows < grid.RowCount()) {
                    left = QStringLiteral("%1行").arg(grid.RowCount() - written.rows);
                }
                if (written.cols < grid.ColCount()) {
                    if (!left.isEmpty()) left += QStringLiteral("和");
                    left += QStringLiteral("%1列").arg(grid.ColCount() - written.cols);
                }
                // Each arg call fills the lowest numbered place left, so the order is rows,
                // columns, remainder. A grid of 1048576 rows and 3 columns reports 1048575 rows, 3
                // columns and "1行" left out.
                return QStringLiteral("只导出了%1行%2列数据到Excel，工作表容不下其余的%3！")
                    .arg(written.rows)
                    .arg(written.cols)
                    .arg(left);
            }
            return QStringLiteral("导出了%1行%2列数据到Excel，导出完毕！")
                .arg(grid.RowCount())
                .arg(grid.ColCount());
        case 1:
            return QStringLiteral("启动Excel出错，可能沒有安裝Excel！");
        default:
            return QStringLiteral("未知错误，发生意外！");
    }
}

}  // namespace lumrask
