#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumrask::excel {

// A block of sheet cells, both corners included, counted from 1.
struct CellArea {
    int32_t top = 1;
    int32_t left = 1;
    int32_t bottom = 1;
    int32_t right = 1;

    bool contains(int32_t row, int32_t col) const {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
};

enum class HorizontalAlignment : uint8_t { General, Left, Centre, Right };

// How a cell looks; one spreadsheet format per distinct look.
struct CellLook {
    bool bold = false;
    HorizontalAlignment alignment = HorizontalAlignment::General;
    bool outlined = false;
    std::string numberFormat;  // empty: General

    auto operator<=>(const CellLook&) const = default;
};

// One formatting request over an area, applied in the order given.
struct FormatRequest {
    enum class What : uint8_t { Bold, Alignment, Outline, NumberFormat };
    FormatRequest(CellArea area, What what) : area(area), what(what) {}

    CellArea area;
    What what;
    bool flag = false;
    HorizontalAlignment alignment = HorizontalAlignment::General;
    std::string numberFormat;
};

// What a value assigned to a cell holds: its text (UTF-8) as given, and the number Excel read
// in it, with the number format the reading gave the cell (a percentage's).
struct SheetCell {
    std::string text;
    std::optional<double> number;
    std::string numberFormat;  // empty: the cell's look decides
};

// The number Excel reads in a text assigned to a cell that is not text-formatted: decimal
// digits with a sign, a decimal point and an exponent, spaces around; or such a number with a
// "%" after it, a percentage, whose format keeps its decimals ("0.000%"). Nothing when the text
// is no number.
struct ReadNumber {
    double value = 0;
    std::string numberFormat;
};
std::optional<ReadNumber> readNumber(std::string_view text);

// A sheet in memory: its name, the formatting in the order asked, the cells and the widths of
// the columns fitted to their content.
struct SheetModel {
    std::string name = "Sheet1";
    std::vector<FormatRequest> formats;
    std::vector<std::vector<SheetCell>> rows;  // rows[r - 1][c - 1]
    std::map<int32_t, double> columnWidths;    // by column, in characters

    // Assigns a value as Excel does: text in a text-formatted ("@") cell, else a number when
    // the text reads as one (readNumber).
    void setValue(int32_t row, int32_t col, std::string text);
    void setText(int32_t row, int32_t col, std::string text);
    CellLook lookOf(int32_t row, int32_t col) const;
    // Sizes the area's columns to the widest text of the area in each, as Excel's AutoFit does;
    // a column without text keeps its width.
    void autoFit(const CellArea& area);
};

// How many characters wide a text shows: a wide character (CJK, full-width forms) takes two.
double displayWidth(std::string_view utf8);

// Writes the sheet as an .xlsx workbook at path, overwriting it: every cell within the used
// rows and columns that has a text or a look of its own. The library's scratch files go into
// path's folder, and the package is read back before this returns; errors name the workbook
// as name.
void writeXlsx(const SheetModel& sheet, const std::string& path, const std::string& name);

}  // namespace lumrask::excel
