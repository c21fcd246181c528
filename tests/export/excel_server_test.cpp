// Our own "Excel.Application": what it refuses, where its workbooks go, and what a workbook
// holds when read back by openpyxl.

#include "formats/xlsx/excel_server.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "formats/xlsx/grid_export.h"
#include "formats/xlsx/sheet_model.h"
#include "support/temp_dir_test.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

namespace fs = std::filesystem;
using automation::ObjectRef;

// Bare names in sorted order, as a directory iterator promises no order; a test can then compare
// the whole content of a folder and notice leftover files too.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// openpyxl's view of a workbook; Debian's own Python, which has it.
QJsonObject readBack(const std::string& path) {
    // The shell runs this line, so the path is put in single quotes and must not contain one
    // itself.
    const std::string command =
        std::string("/usr/bin/python3 ") + LUMRASK_READ_WORKBOOK + " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char chunk[65536];
    size_t got;
    while (pipe && (got = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    // A pipe that never opened counts as -1 and fails the check below like a script that ended
    // with an error.
    const int status = pipe ? ::pclose(pipe) : -1;
    EXPECT_EQ(status, 0) << command;
    // Output that is no JSON gives an empty object, so the caller's comparisons fail on missing
    // values instead of crashing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// Collects what the server reports, so that no test starts a real spreadsheet program. The
// callbacks hold a pointer to the fixture, so a registration made with these options must not
// outlive it; the tests keep theirs in local variables.
class ExcelServer : public testing_support::TempDirTest {
  protected:
    excel::ExcelServerOptions options() {
        excel::ExcelServerOptions o;
        // The folder is only named here, not made: creating it is the server's part, and a test
        // below lets that fail.
        o.folder = (dir_ / "books").string();
        o.written = [this](const std::string& path) { written_.push_back(path); };
        o.openFile = [this](const std::string& path) { opened_.push_back(path); };
        return o;
    }

    // The paths of the finished workbooks and of those handed on for opening, each in the order of
    // the calls.
    std::vector<std::string> written_, opened_;
};

TEST_F(ExcelServer, TheWorkbookReadsBackAsTheGridWithItsFormatting) {
    ResultTable table;
    // 25 keywords with counts from 39 down to 15; with the headings that makes the 26 rows
    // expected below.
    for (int row = 1; row < 26; ++row)
        table.append(encodeGbk(u"北京") + std::to_string(row), 40 - row);
    CellGrid grid(kResultsColumns, resultsRowCount(table));
    fillResultsGrid(grid, table);
    // Column first, then row, both from 0: this is the keyword in the third row below the
    // headings.
    grid.setCells(1, 3, encodeGbk(u"改过的 词 "));  // as edited, spaces kept
    grid.setCells(2, 4, "");                        // emptied
    // In the counts' column this is a number and reads back as 7; the same text as a keyword would
    // keep its zeros.
    grid.setCells(2, 5, "007");
    // Keywords that read as numbers stay as they are.
    grid.setCells(1, 6, "2024");
    grid.setCells(1, 7, "1e5");
    grid.setCells(1, 8, " 12% ");

    // Has to exist before the export asks for "Excel.Application", and stay in scope until the
    // workbook has been written.
    const excel::ExcelServerRegistration registration(options());
    ASSERT_EQ(ExportGridToExcel(grid, encodeGbk(u"文件明细")), 0);
    ASSERT_EQ(written_.size(), 1u);
    // The export makes the application visible, so the file it wrote is also opened, once.
    EXPECT_EQ(opened_, written_);
    const std::string name = fs::path(written_[0]).filename();
    // Only the title in front and the ending are fixed; the part between them differs from run to
    // run.
    EXPECT_TRUE(name.starts_with("文件明细 20") && name.ends_with(".xlsx")) << name;
    EXPECT_EQ(filesIn(dir_ / "books"), std::vector<std::string>{name});

    const QJsonObject book = readBack(written_[0]);
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray{QStringLiteral("文件明细")});
    const QJsonArray rows = book["cells"].toArray();
    ASSERT_EQ(rows.size(), 26);
    for (int r = 0; r < 26; ++r) {
        const QJsonArray cells = rows[r].toArray();
        ASSERT_EQ(cells.size(), 3);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            const QJsonObject cell = cells[c].toObject();
            // The expected text comes from the grid, so the edited cells are checked by the same
            // rules as the rest.
            const QString text = decodeGbk(grid.Cells(c, r));
            const bool keyword = c == kKeywordColumn;
            if (text.isEmpty()) {
                EXPECT_EQ(cell["type"].toString(), "NoneType");  // Excel keeps no empty strings
            } else if (keyword || r == 0) {
                // Headings are text in every column, and keywords in every row: "2024", "1e5" and
                // " 12% " must come back letter for letter, spaces included.
                EXPECT_EQ(cell["type"].toString(), "str");
                EXPECT_EQ(cell["value"].toString(), text);
            } else {
                // The numbers ("1.") and the counts ("39", "007") as a spreadsheet counts them.
                EXPECT_EQ(cell["type"].toString(), "int");
                // Compared as numbers, since the spelling is gone once a cell is numeric: "1." is
                // 1 and "007" is 7.
                EXPECT_EQ(cell["value"].toDouble(), text.toDouble());
            }
            // The heading row and the numbering column are made bold as two ranges that overlap in
            // A1.
            EXPECT_EQ(cell["bold"].toBool(), r == 0 || c == 0);
            EXPECT_EQ(cell["align"].toString(), r == 0 ? "center" : "");
            EXPECT_EQ(cell["borders"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
            // The text format covers the keyword column from the heading down, so the column alone
            // decides here and not the row.
            EXPECT_EQ(cell["format"].toString(), keyword ? "@" : "General");
        }
    }
    // Each column as wide as its widest text: "改过的 词 " takes 10 characters, two a CJK one,
    // and a margin.
    const QJsonObject widths = book["widths"].toObject();
    EXPECT_EQ(widths.keys(), (QStringList{"A", "B", "C"}));
    // Counted: three CJK characters are 6, the space 1, one more CJK character 2, the last space
    // 1. That makes 10, and the margin may add 2 but less than 3.
    EXPECT_GE(widths["B"].toDouble(), 12);
    EXPECT_LT(widths["B"].toDouble(), 13);
    EXPECT_GT(widths["B"].toDouble(), widths["A"].toDouble());
    // Both headings are two CJK characters, 4 wide, and nothing below them is wider: "25." and
    // "007" take 3.
    EXPECT_EQ(widths["A"].toDouble(), widths["C"].toDouble());  // "编号" and "数量"
}

// The recommended view's figures: the density a percentage, the weight a decimal.
TEST_F(ExcelServer, FiguresAreNumbersAndPercentagesKeepTheirDecimals) {
    CellGrid grid(6, 2);
    // Written row by row for reading, while the grid takes the column first; the loop below swaps
    // the two.
    const char* const cells[2][6] = {{"编号", "关键词", "数量", "独立", "密度", "权重"},
                                     {"1.", "0.5", "3", "2", "1.250%", "12.34"}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c) grid.setCells(c, r, encodeGbk(QString::fromUtf8(cells[r][c])));
    }
    const excel::ExcelServerRegistration registration(options());
    ASSERT_EQ(ExportGridToExcel(grid, encodeGbk(u"推荐关键词")), 0);
    // Row 0 holds the headings, so the figures are in row 1.
    const QJsonArray row = readBack(written_.at(0))["cells"].toArray()[1].toArray();
    QStringList seen;
    for (const QJsonValue cell : row) {
        const QJsonObject c = cell.toObject();
        // Type, value and format in one string, so that a single comparison covers the row and a
        // failure prints all of it.
        seen.append(c["type"].toString() + " " + c["value"].toVariant().toString() + " " +
                    c["format"].toString());
    }
    // "0.5" looks like a number but stands in the keyword column and stays text. "1.250%" is
    // stored as 1.25 / 100 = 0.0125, and the three zeros in its format show it as 1.250% again.
    EXPECT_EQ(seen, (QStringList{"int 1 General", "str 0.5 @", "int 3 General", "int 2 General",
                                 "float 0.0125 0.000%", "float 12.34 General"}))
        << seen.join('|').toStdString();
}

TEST(ReadNumber, TakesWhatExcelReadsAsANumber) {
    struct Case {
        const char* text;
        // Empty for text that is no number and so stays a string in the workbook.
        std::optional<double> value;
        // The cell format that the spelling asks for; empty where the number needs none.
        const char* format;
    };
    // Blanks around a number are ignored, blanks inside it are not. A percent sign divides by 100,
    // and the format gets as many decimals as were typed: "12%" gives 0.12 with "0%". Hexadecimal
    // and "inf" are refused although the C library's strtod would take both, so a plain call to it
    // would not do.
    for (const Case& c : std::vector<Case>{
             {"12", 12, ""},
             {" 007 ", 7, ""},
             {"1.", 1, ""},
             {".5", 0.5, ""},
             {"-3.25", -3.25, ""},
             {"+4", 4, ""},
             {"1e3", 1000, ""},
             {"2.5E-1", 0.25, ""},
             {"12%", 0.12, "0%"},
             {"1.250%", 0.0125, "0.000%"},
             {"", std::nullopt, ""},
             {".", std::nullopt, ""},
             {"-", std::nullopt, ""},
             {"1e", std::nullopt, ""},
             {"1,000", std::nullopt, ""},
             {"0x10", std::nullopt, ""},
             {"inf", std::nullopt, ""},
             {"12 3", std::nullopt, ""},
             {"%", std::nullopt, ""},
             {"北京", std::nullopt, ""},
         }) {
        SCOPED_TRACE(c.text);
        const std::optional<excel::ReadNumber> read = excel::readNumber(c.text);
        // Must agree before going on: the comparison below dereferences both optionals.
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (!read) continue;
        // Dividing a percentage by 100 may round in the last bits, so the values are compared with
        // a small tolerance.
        EXPECT_DOUBLE_EQ(read->value, *c.value);
        EXPECT_EQ(read->numberFormat, c.format);
    }
}

TEST_F(ExcelServer, EveryExportGetsANewFileAndOnlyAVisibleOneIsOpened) {
    const CellGrid grid(3, 2);
    const excel::ExcelServerRegistration registration(options());
    // The same title three times in quick succession: the names must still differ, or a later
    // export would overwrite an earlier one.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ExportGridToExcel(grid, encodeGbk(u"文件明细")), 0);
    ASSERT_EQ(written_.size(), 3u);
    EXPECT_EQ(filesIn(dir_ / "books").size(), 3u);  // no temporary file left either

    ObjectRef app = automation::CreateOleObject("Excel.Application");
    // The steps of an export by hand, but without making the application visible. The references
    // in between end with this statement, and only app is kept.
    app.get("Workbooks").toObject("").call("Add").toObject("").get("ActiveSheet");
    app.release();
    // No save was asked for: once the application is released the workbook is on disk and
    // reported, yet the count of opened files stays at 3.
    EXPECT_EQ(written_.size(), 4u);
    EXPECT_EQ(opened_.size(), 3u);
    // The sheet was given no name, so the file is called after the default one.
    EXPECT_TRUE(fs::path(written_[3]).filename().string().starts_with("Sheet1 "));
}

TEST_F(ExcelServer, AFolderThatCannotBeMadeFailsTheStart) {
    write("plain-file", "");
    excel::ExcelServerOptions o = options();
    // A folder below a regular file cannot be made.
    o.folder = path("plain-file") + "/books";
    const excel::ExcelServerRegistration registration(o);
    // A start that fails is reported as result 1 and not thrown, the same as for a spreadsheet
    // program that is not installed.
    EXPECT_EQ(ExportGridToExcel(CellGrid(3, 2), encodeGbk(u"文件明细")), 1);
    EXPECT_TRUE(written_.empty());
}

TEST_F(ExcelServer, AGivenFileIsNeverReplacedUnlessAskedTo) {
    const std::string existing = write("out.xlsx", "mine");
    excel::ExcelServerOptions o = options();
    o.file = existing;
    {
        // The inner block ends this registration before the options change and the second one is
        // made.
        const excel::ExcelServerRegistration registration(o);
        // Unlike a folder that cannot be made, a file in the way is thrown as an error, so the
        // caller has a message to show.
        EXPECT_THROW(ExportGridToExcel(CellGrid(3, 2), "x"), Error);
    }
    // The whole test folder is listed: no temporary file, and no "books" folder either, since a
    // given file needs none.
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"out.xlsx"});
    // Four bytes are the length of "mine".
    EXPECT_EQ(std::ifstream(existing).rdbuf() ? fs::file_size(existing) : 0u, 4u);

    o.replace = true;
    const excel::ExcelServerRegistration registration(o);
    EXPECT_EQ(ExportGridToExcel(CellGrid(3, 2), "x"), 0);
    EXPECT_EQ(readBack(existing)["sheets"].toArray(), QJsonArray{"x"});
}

// A results grid whose reading fails at one row, as an export that fails midway.
class FailingGrid : public ExportGrid {
  public:
    // Rows count from 0, so -1 matches none and the grid reads without an error.
    explicit FailingGrid(int failingRow) : failingRow_(failingRow) {}
    int ColCount() const override { return 3; }
    // With 100 rows, a failure at row 50 comes when many cells are already filled.
    int RowCount() const override { return 100; }
    std::string Cells(int col, int row) const override {
        if (row == failingRow_) throw Error("Cannot read the grid");
        return std::to_string(col) + "/" + std::to_string(row);
    }

  private:
    int failingRow_;
};

TEST_F(ExcelServer, AnExportThatFailsMidwayLeavesNoFile) {
    struct Case {
        const char* name;
        std::string title;
        // The case with the refused name uses -1, so that its error can only come from the name.
        int failingRow;     // -1: none
        bool overExisting;  // into a given file, with replace, over an existing one
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {"a refused sheet name", "a[b", -1, false,
              "The sheet name 'a[b' is not allowed: at most 31 characters, none of [ ] : * ? / "
              "\\"},
             {"a failure while the cells are filled", "x", 50, false, "Cannot read the grid"},
             {"the same over an existing file", "x", 50, true, "Cannot read the grid"},
         }) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder, so what the listing shows at the end comes from
        // this case alone.
        fs::remove_all(dir_ / "books");
        fs::create_directory(dir_ / "books");
        excel::ExcelServerOptions o = options();
        if (c.overExisting) {
            o.file = (dir_ / "books" / "out.xlsx").string();
            o.replace = true;
            // The temporary stream closes at the end of the statement, so the four bytes are on
            // disk before the export starts.
            std::ofstream(o.file) << "mine";
        }
        const excel::ExcelServerRegistration registration(o);
        try {
            ExportGridToExcel(FailingGrid(c.failingRow), c.title);
            // Without this line, an export that wrongly succeeds would pass the error check
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        // The error releases the server's objects too, and a release is what normally completes a
        // workbook. After a failure it must neither save nor report one.
        EXPECT_TRUE(written_.empty());
        EXPECT_EQ(filesIn(dir_ / "books"), c.overExisting ? std::vector<std::string>{"out.xlsx"}
                                                          : std::vector<std::string>{});
        if (c.overExisting) {
            // The old contents are still there: with replace set, the given file may only change
            // once the new workbook is complete.
            EXPECT_EQ(fs::file_size(o.file), 4u);
        }
    }
}

TEST_F(ExcelServer, AReplacedFileKeepsItsPermissions) {
    excel::ExcelServerOptions o = options();
    o.file = path("out.xlsx");
    o.replace = true;
    const excel::ExcelServerRegistration registration(o);
    // A private mode, one open to the group and one open to all: a fixed default for new files
    // could match one of them but not all three.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The first bytes of each round are written before the mode is set, and the mode is then
        // read from the file that took their place.
        write("out.xlsx", "mine");
        fs::permissions(o.file, mode);
        ASSERT_EQ(ExportGridToExcel(CellGrid(3, 2), "x"), 0);
        EXPECT_EQ(fs::status(o.file).permissions(), mode);
        EXPECT_EQ(readBack(o.file)["sheets"].toArray(), QJsonArray{"x"});
    }
}

TEST_F(ExcelServer, SheetNamesExcelRefusesAreErrors) {
    const excel::ExcelServerRegistration registration(options());
    // Seven characters that are not allowed, a name in quotes, and one that is too long: three
    // times ten characters and two more make 32.
    for (const char16_t* name :
         {u"a[b", u"a]b", u"a:b", u"a*b", u"a?b", u"a/b", u"a\\b", u"'quoted'",
          u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二"}) {
        SCOPED_TRACE(QString::fromStdU16String(name).toStdString());
        EXPECT_THROW(ExportGridToExcel(CellGrid(3, 2), encodeGbk(QString::fromStdU16String(name))),
                     Error);
    }
    // 31 characters are allowed.
    EXPECT_EQ(ExportGridToExcel(
                  CellGrid(3, 2),
                  encodeGbk(u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一")),
              0);
}

TEST_F(ExcelServer, RefusesWhatItDoesNotKnow) {
    const excel::ExcelServerRegistration registration(options());
    ObjectRef app = automation::CreateOleObject("Excel.Application");
    // The way the export takes to its sheet. Both references stay alive until the end of the test,
    // as the cases below capture them.
    ObjectRef sheet =
        app.get("Workbooks").toObject("").call("Add").toObject("").get("ActiveSheet").toObject("");
    // These limits decide which addresses exist: column 16384 is XFD, so XFE1 below is the first
    // one outside the sheet.
    EXPECT_EQ(sheet.get("Rows").toObject("").get("Count").toInt32(""), 1048576);
    EXPECT_EQ(sheet.get("Columns").toObject("").get("Count").toInt32(""), 16384);

    struct Case {
        // Wrapped in a function so that the call runs inside the try block and not while the table
        // is built.
        std::function<void()> call;
        std::string error;
    };
    // Three different refusals: a name the object does not have, a known member used the wrong way
    // (Visible can be set but not read), and a value of the wrong type. A value of the right type
    // but out of range is an invalid argument and is quoted in the message.
    for (const Case& c : std::vector<Case>{
             {[&] { app.get("Quit"); }, "Unknown name: Application.Quit"},
             {[&] { app.get("Visible"); }, "Member not found: Application.Visible"},
             {[&] { app.put("Visible", int32_t{1}); }, "Type mismatch: Application.Visible"},
             {[&] { sheet.get("Range"); }, "Invalid number of parameters: Worksheet.Range"},
             {[&] { sheet.get("Range", {u"A0:C1"}); },
              "Invalid argument: Worksheet.Range = \"A0:C1\""},
             {[&] { sheet.get("Range", {u"XFE1"}); },
              "Invalid argument: Worksheet.Range = \"XFE1\""},
             {[&] { sheet.get("Range", {int32_t{1}}); }, "Type mismatch: Worksheet.Range"},
             {[&] {
                  // Cells takes the row first and the column second, both from 1, so row 0 does
                  // not exist.
                  sheet.get("Cells", {int32_t{0}, int32_t{1}});
              },
              "Invalid argument: Worksheet.Cells = 0, 1"},
             {[&] {
                  sheet.get("Cells", {u"1", int32_t{1}});
              },
              "Type mismatch: Worksheet.Cells"},
             {[&] { sheet.get("Range", {u"A1:B2"}).toObject("").put("Value", u"x"); },
              "Invalid argument: Range.Value = a value for more than one cell"},
             {[&] {
                  // A value is taken as text only, which is how the export hands over every cell,
                  // counts included.
                  sheet.get("Cells", {int32_t{1}, int32_t{1}})
                      .toObject("")
                      .put("Value", int32_t{12});
              },
              "Type mismatch: Range.Value"},
             {[&] {
                  // The alignment that the export uses is 3; an unknown number is refused instead
                  // of being ignored.
                  sheet.get("Range", {u"A1"}).toObject("").put("HorizontalAlignment", int32_t{99});
              },
              "Invalid argument: Range.HorizontalAlignment = 99"},
             {[&] {
                  sheet.get("Range", {u"A1"})
                      .toObject("")
                      .get("Borders")
                      .toObject("")
                      .put("LineStyle", int32_t{5});
              },
              "Invalid argument: Borders.LineStyle = 5"},
         }) {
        SCOPED_TRACE(c.error);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // Only the one class is registered, so another one cannot be created.
    EXPECT_THROW(automation::CreateOleObject("Word.Application"), Error);
}

}  // namespace
}  // namespace lumrask
