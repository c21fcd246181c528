// ExportGridToExcel against a recording "Excel.Application": every call and every release, in
// order.

#include "formats/xlsx/grid_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "formats/xlsx/automation.h"
#include "text/gbk.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

using automation::AutomationObject;
using automation::InvokeKind;
using automation::ObjectRef;
using automation::Variant;

// The text of a value as it appears in the log, in UTF-8, so that the expected calls can be
// written as plain strings. A kind not handled here shows up as "?" and fails the comparison.
std::string describe(const Variant& value) {
    if (value.isBool()) return value.toBool("") ? "true" : "false";
    if (value.isInt()) return std::to_string(value.toInt32(""));
    if (value.isString()) return QString::fromStdU16String(value.toString("")).toStdString();
    return "?";
}

// Shared by the fixture and all recorders of a test. The recorders hold a reference to it, so it
// has to outlive each of them.
struct Recording {
    std::vector<std::string> log;
    // Compared with the whole entry, arguments and value included, so a single one of many similar
    // calls can be chosen.
    std::optional<std::string> failAt;  // the call, as logged, that fails
    int32_t sheetRows = 1048576;
    int32_t sheetCols = 16384;
    // Switched off for the huge grids, where three million cells would each add several entries.
    bool logCells = true;  // off: the cell calls are only counted
    int64_t cellWrites = 0;
    std::string lastCell;
    // Goes up with each recorder made and down with each one destroyed, so it must be 0 at the
    // end.
    int live = 0;
};

// Logs "Object.get Member(args)", "Object.put Member = value", "Object.call Member" and
// "release Object"; an object is named after the call that made it.
class Recorder : public AutomationObject {
  public:
    // Counted from the constructor on, so a recorder that nobody releases is noticed even if it is
    // never called.
    Recorder(Recording& rec, std::string name) : rec_(rec), name_(std::move(name)) { ++rec_.live; }

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        std::string call(member);
        // The arguments of a get become part of the name of the object it returns, which keeps
        // "Cells(2,1)" and "Cells(2,2)" apart in the log. Arguments of a method call are not
        // logged.
        if (kind == InvokeKind::PropertyGet && !args.empty()) {
            call += "(";
            for (size_t i = 0; i < args.size(); ++i) {
                if (i > 0) call += ",";
                call += describe(args[i]);
            }
            call += ")";
        }
        const char* verb = kind == InvokeKind::PropertyGet   ? "get "
                           : kind == InvokeKind::PropertyPut ? "put "
                                                             : "call ";
        std::string entry = name_ + "." + verb + call;
        if (kind == InvokeKind::PropertyPut) entry += " = " + describe(args[0]);
        // Matches both halves of writing a cell: fetching it from the sheet, where the call has
        // the name, and setting its value, where the object has it.
        const bool cell = name_.starts_with("Cells(") || call.starts_with("Cells(");
        if (cell && !rec_.logCells) {
            // Overwritten by each fetch, so at the end it names the last cell reached.
            if (kind == InvokeKind::PropertyGet) rec_.lastCell = call;
            if (kind == InvokeKind::PropertyPut) ++rec_.cellWrites;
        } else {
            rec_.log.push_back(entry);
        }
        // Fails after logging: the failing call is itself in the log, and whatever follows it is
        // what the export did in response.
        if (rec_.failAt == entry) throw Error("Call failed: " + entry);
        // Two objects are asked for a count, Rows and Columns, and the answer is the size of the
        // sheet set by the test.
        if (member == "Count") return name_ == "Rows" ? rec_.sheetRows : rec_.sheetCols;
        if (kind == InvokeKind::PropertyPut) return {};
        // The new object is named after the call and not after its parent: "Add" is the workbook
        // that Workbooks.Add returned. Each method call returns one as well, so AutoFit also has a
        // release in the log.
        return ObjectRef(new Recorder(rec_, call));
    }

  protected:
    // Protected, as a recorder goes away with its last reference and not by a delete from outside.
    ~Recorder() override { --rec_.live; }
    void Released() override {
        // The releases of cells are left out together with their calls when those are only
        // counted.
        if (rec_.logCells || !name_.starts_with("Cells(")) rec_.log.push_back("release " + name_);
    }

  private:
    Recording& rec_;
    std::string name_;
};

class GridExport : public testing::Test {
  protected:
    // The factory runs each time the export creates an "Excel.Application". It logs the attempt
    // first, so a creation that fails is in the log too.
    GridExport()
        : registration_("Excel.Application", [this] {
              rec_.log.push_back("create Excel.Application");
              if (rec_.failAt == "create Excel.Application") throw Error("Invalid class string");
              return ObjectRef(new Recorder(rec_, "Application"));
          }) {}
    // Runs after the test body, when its references are gone; the recording is still there to be
    // read.
    ~GridExport() override { EXPECT_EQ(rec_.live, 0) << "an object was never released"; }

    // Declared before the registration, and so made before it and destroyed after it: the factory
    // uses the recording.
    Recording rec_;
    automation::ServerRegistration registration_;
};

// The results grid as the extraction commands leave it, with n keywords.
CellGrid resultsGrid(int n) {
    ResultTable table;
    // Counts fall from 100, one for each keyword: k0 has 100, k1 has 99.
    for (int i = 0; i < n; ++i) table.append(std::string("k").append(std::to_string(i)), 100 - i);
    CellGrid grid(kResultsColumns, resultsRowCount(table));
    fillResultsGrid(grid, table);
    return grid;
}

std::vector<std::string> startCalls() {
    // Workbooks is released as soon as it has returned the new workbook, while the application,
    // the workbook and the sheet are kept to the end.
    return {"create Excel.Application",  "Application.put Visible = true",
            "Application.get Workbooks", "Workbooks.call Add",
            "release Workbooks",         "Add.get ActiveSheet"};
}

// The keywords' column alone is text-formatted, so that the counts go in as numbers.
std::vector<std::string> capacityAndFormatCalls(const std::string& heading,
                                                const std::string& numbering,
                                                const std::string& block,
                                                const std::string& keywords) {
    // The four ranges as the log spells them: heading row, numbering column, whole block and
    // keyword column.
    const std::string h = "Range(" + heading + ")";
    const std::string n = "Range(" + numbering + ")";
    const std::string b = "Range(" + block + ")";
    const std::string k = "Range(" + keywords + ")";
    // The size of the sheet is asked for first, since the ranges depend on it. The heading range
    // is fetched twice, once for the font and once for the alignment, and each object is released
    // before the next range is fetched. Text format must be set before the cells are written, or
    // keywords that look like numbers would already have been converted.
    return {"ActiveSheet.get Rows",
            "Rows.get Count",
            "release Rows",
            "ActiveSheet.get Columns",
            "Columns.get Count",
            "release Columns",
            "ActiveSheet.get " + h,
            h + ".get Font",
            "Font.put Bold = true",
            "release Font",
            "release " + h,
            "ActiveSheet.get " + h,
            h + ".put HorizontalAlignment = 3",
            "release " + h,
            "ActiveSheet.get " + n,
            n + ".get Font",
            "Font.put Bold = true",
            "release Font",
            "release " + n,
            "ActiveSheet.get " + b,
            b + ".get Borders",
            "Borders.put LineStyle = 1",
            "release Borders",
            "release " + b,
            "ActiveSheet.get " + k,
            k + ".put NumberFormatLocal = @",
            "release " + k};
}

// The columns fitted once the cells are written.
std::vector<std::string> fitCalls(const std::string& block) {
    const std::string b = "Range(" + block + ")";
    // The recorder answers AutoFit with an object too, hence its release before those of the
    // columns and the range.
    return {"ActiveSheet.get " + b, b + ".get Columns", "Columns.call AutoFit",
            "release AutoFit",      "release Columns",  "release " + b};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<std::string> fillCalls(const ExportGrid& grid) {
    std::vector<std::string> calls;
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.ColCount(); ++c) {
            // Row by row. The grid counts from 0 with the column first, the sheet from 1 with the
            // row first: grid cell (0, 1) is Cells(2,1).
            const std::string cell =
                "Cells(" + std::to_string(r + 1) + "," + std::to_string(c + 1) + ")";
            append(calls,
                   {"ActiveSheet.get " + cell, cell + ".put Value = " + gbkToUtf8(grid.Cells(c, r)),
                    "release " + cell});
        }
    }
    return calls;
}

// The three objects held throughout, released in the opposite order to that in which they were
// obtained. The same three follow an error.
const std::vector<std::string> kEndCalls = {"release ActiveSheet", "release Add",
                                            "release Application"};

TEST_F(GridExport, WritesTheResultsGridInTheOrderGiven) {
    struct Case {
        const char* name;
        int keywords;
        std::string title;
        // In the order that capacityAndFormatCalls takes them: heading, numbering, block,
        // keywords.
        std::vector<std::string> ranges;
    };
    // 25 keywords and the headings make 26 rows. A grid without keywords still has a row below the
    // headings, so its ranges end in row 2, the same as with one keyword.
    for (const Case& c : std::vector<Case>{
             {"26 rows", 25, "文件明细", {"A1:C1", "A1:A26", "A1:C26", "B1:B26"}},
             {"no keyword found", 0, "文件明细", {"A1:C1", "A1:A2", "A1:C2", "B1:B2"}},
             {"empty title", 1, "", {"A1:C1", "A1:A2", "A1:C2", "B1:B2"}},
         }) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's recording, so each has to start with an empty log.
        rec_.log.clear();
        const CellGrid grid = resultsGrid(c.keywords);
        ExportExtent written;
        ASSERT_EQ(ExportGridToExcel(grid, encodeGbk(QString::fromStdString(c.title)), &written), 0);

        std::vector<std::string> expected = startCalls();
        // An empty title sets no name at all, and the sheet keeps the one it has.
        if (!c.title.empty()) expected.push_back("ActiveSheet.put Name = " + c.title);
        append(expected,
               capacityAndFormatCalls(c.ranges[0], c.ranges[1], c.ranges[2], c.ranges[3]));
        append(expected, fillCalls(grid));
        append(expected, fitCalls(c.ranges[2]));
        append(expected, kEndCalls);
        // The whole log is compared, so an extra call, a missing release or a changed order fails
        // as well.
        EXPECT_EQ(rec_.log, expected);
        EXPECT_EQ(written.rows, grid.RowCount());
        EXPECT_EQ(written.cols, 3);
        EXPECT_EQ(ExportResultText(0, grid, written).toStdString(),
                  "导出了" + std::to_string(grid.RowCount()) + "行3列数据到Excel，导出完毕！");
    }
}

// Reports a size without holding cells.
class HugeGrid : public ExportGrid {
  public:
    HugeGrid(int cols, int rows) : cols_(cols), rows_(rows) {}
    int ColCount() const override { return cols_; }
    int RowCount() const override { return rows_; }
    // The text is computed from the position, so a grid of two million rows takes no memory.
    std::string Cells(int col, int row) const override {
        return std::to_string(col) + "/" + std::to_string(row);
    }

  private:
    int cols_, rows_;
};

// The message says what was written and how much was left out.
TEST_F(GridExport, AGridAtLeastAsLargeAsTheSheetStopsOneShortOfIt) {
    struct Case {
        // The size of the grid against that of the sheet. The export writes at most one row and
        // one column less than the sheet has.
        int gridCols, gridRows, sheetCols, sheetRows;
        std::vector<std::string> ranges;
        std::string lastCell;
        std::string message;
    };
    rec_.logCells = false;
    // For example, 2000000 rows into a sheet of 65536 write 65535 and leave out 1934465. A grid of
    // 3 columns in a sheet of 3 writes 2, so the block ends at column B. The last case is the
    // other side of the limit: 1048575 rows in a sheet of 1048576 fit completely.
    for (const Case& c : std::vector<Case>{
             {3,
              1048576,
              16384,
              1048576,
              {"A1:C1", "A1:A1048575", "A1:C1048575", "B1:B1048575"},
              "Cells(1048575,3)",
              "只导出了1048575行3列数据到Excel，工作表容不下其余的1行！"},
             {3,
              2000000,
              16384,
              65536,
              {"A1:C1", "A1:A65535", "A1:C65535", "B1:B65535"},
              "Cells(65535,3)",
              "只导出了65535行3列数据到Excel，工作表容不下其余的1934465行！"},
             {3,
              10,
              3,
              1048576,
              {"A1:B1", "A1:A10", "A1:B10", "B1:B10"},
              "Cells(10,2)",
              "只导出了10行2列数据到Excel，工作表容不下其余的1列！"},
             {3,
              65536,
              3,
              65536,
              {"A1:B1", "A1:A65535", "A1:B65535", "B1:B65535"},
              "Cells(65535,2)",
              "只导出了65535行2列数据到Excel，工作表容不下其余的1行和1列！"},
             {3,
              1048575,
              16384,
              1048576,
              {"A1:C1", "A1:A1048575", "A1:C1048575", "B1:B1048575"},
              "Cells(1048575,3)",
              "导出了1048575行3列数据到Excel，导出完毕！"},
         }) {
        SCOPED_TRACE(c.gridRows);
        rec_.log.clear();
        // The counter is reset together with the log, as it would otherwise add up over the cases.
        rec_.cellWrites = 0;
        rec_.sheetCols = c.sheetCols;
        rec_.sheetRows = c.sheetRows;
        const HugeGrid grid(c.gridCols, c.gridRows);
        ExportExtent written;
        ASSERT_EQ(ExportGridToExcel(grid, encodeGbk(u"文件明细"), &written), 0);

        std::vector<std::string> expected = startCalls();
        expected.push_back("ActiveSheet.put Name = 文件明细");
        append(expected,
               capacityAndFormatCalls(c.ranges[0], c.ranges[1], c.ranges[2], c.ranges[3]));
        // No calls for the cells stand between the formats and the fitting here, as they are only
        // counted.
        append(expected, fitCalls(c.ranges[2]));
        append(expected, kEndCalls);
        EXPECT_EQ(rec_.log, expected);
        const int64_t rows = std::min(c.gridRows, c.sheetRows - 1);
        const int64_t cols = std::min(c.gridCols, c.sheetCols - 1);
        // The product needs 64 bits in general; the largest one here is 1048575 * 3 = 3145725.
        EXPECT_EQ(rec_.cellWrites, rows * cols);
        // With the right number of writes, the last one in the lower right corner shows that the
        // loops ended where they should.
        EXPECT_EQ(rec_.lastCell, c.lastCell);
        EXPECT_EQ(written.rows, rows);
        EXPECT_EQ(written.cols, cols);
        EXPECT_EQ(ExportResultText(0, grid, written).toStdString(), c.message);
    }
}

TEST_F(GridExport, AFailingStartStepEndsTheExportWithResultOne) {
    const std::vector<std::string> start = startCalls();
    // start[4] is left out because it is the release of Workbooks, which is not a call that can be
    // made to fail.
    for (const std::string& step : {start[0], start[1], start[2], start[3], start[5]}) {
        SCOPED_TRACE(step);
        rec_.log.clear();
        rec_.failAt = step;
        // All these steps come before the sheet is in hand, and a failure in one of them is turned
        // into the result instead of being thrown.
        EXPECT_EQ(ExportGridToExcel(resultsGrid(25), encodeGbk(u"文件明细")), 1);

        // Up to the failing call, then only the releases of what had been obtained.
        const auto failed = std::find(rec_.log.begin(), rec_.log.end(), step);
        // Stops the test if the step was never reached, as the iterators below would otherwise go
        // past the end.
        ASSERT_NE(failed, rec_.log.end());
        // The log up to the failing call must be the beginning of the normal start, so no step was
        // skipped or tried twice.
        EXPECT_EQ(std::vector<std::string>(rec_.log.begin(), failed + 1),
                  std::vector<std::string>(start.begin(),
                                           std::find(start.begin(), start.end(), step) + 1));
        for (auto it = failed + 1; it != rec_.log.end(); ++it)
            EXPECT_TRUE(it->starts_with("release ")) << *it;
    }
    EXPECT_EQ(ExportResultText(1, resultsGrid(0), {}).toStdString(),
              "启动Excel出错，可能沒有安裝Excel！");
    // Any code without a text of its own, here 7, gets the general message.
    EXPECT_EQ(ExportResultText(7, resultsGrid(0), {}).toStdString(), "未知错误，发生意外！");
}

TEST_F(GridExport, ALaterFailureIsThrownAndReleasesEverything) {
    struct Case {
        std::string step;
        std::vector<std::string> releases;
    };
    // A failure at the name finds only the three lasting objects in hand. One in the middle of a
    // cell has that cell as well, and it goes first. Cells(2,1) is the number of the first
    // keyword, "1.".
    for (const Case& c : std::vector<Case>{
             {"ActiveSheet.put Name = 文件明细", kEndCalls},
             {"Cells(2,1).put Value = 1.",
              {"release Cells(2,1)", "release ActiveSheet", "release Add", "release Application"}},
         }) {
        SCOPED_TRACE(c.step);
        rec_.log.clear();
        rec_.failAt = c.step;
        try {
            ExportGridToExcel(resultsGrid(25), encodeGbk(u"文件明细"));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // The message arrives unchanged, so the caller can tell which call failed.
            EXPECT_EQ(std::string(e.what()), "Call failed: " + c.step);
        }
        const auto failed = std::find(rec_.log.begin(), rec_.log.end(), c.step);
        ASSERT_NE(failed, rec_.log.end());
        // Nothing but releases follows, so no further cell is written and no column is fitted
        // after the error.
        EXPECT_EQ(std::vector<std::string>(failed + 1, rec_.log.end()), c.releases);
    }
}

// Counted from 0: after Z at 25 the letters start again as pairs. The last, IV, is column 9 * 26 +
// 22 = 256 counted from 1, and so has index 255.
TEST(ExcelColumnNames, RunFromAToIV) {
    EXPECT_EQ(ExcelColumnNames[0], "A");
    EXPECT_EQ(ExcelColumnNames[25], "Z");
    EXPECT_EQ(ExcelColumnNames[26], "AA");
    EXPECT_EQ(ExcelColumnNames[51], "AZ");
    EXPECT_EQ(ExcelColumnNames[52], "BA");
    EXPECT_EQ(ExcelColumnNames[255], "IV");
}

}  // namespace
}  // namespace lumrask
