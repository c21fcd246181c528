#pragma once

#include <cstdint>
#include <string>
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

// A sheet in memory: its name, the formatting in the order asked and the cell texts (UTF-8).
struct SheetModel {
    std::string name = "Sheet1";
    std::vector<FormatRequest> formats;
    std::vector<std::vector<std::string>> rows;  // rows[r - 1][c - 1]

    void setText(int32_t row, int32_t col, std::string text);
    CellLook lookOf(int32_t row, int32_t col) const;
};

// Writes the sheet as an .xlsx workbook at path, overwriting it: every cell within the used
// rows and columns that has a text or a look of its own. The library's scratch files go into
// path's folder, and the package is read back before this returns; errors name the workbook
// as name.
void writeXlsx(const SheetModel& sheet, const std::string& path, const std::string& name);

}  // namespace lumrask::excel
