#include "keywords/recommended_layout.h"

#include <charconv>

#include "text/qt_strings.h"

namespace lumrask {

namespace {

// As printf's %.Nf writes it in the C locale, rounding to the nearest and a tie to even, in a
// quarter of its time (tens of thousands of rows are written at once), and with a point
// whatever the locale: a file must not depend on it.
std::string formatFixed(double value, int decimals) {
    char text[400];  // a double has up to 309 digits before the point
    char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

}  // namespace

void writeRecommendedHeadings(CellSink& grid) {
    const char16_t* const headings[kRecommendedColumns] = {u"编号", u"关键词", u"数量",
                                                           u"独立", u"密度",   u"权重"};
    for (int col = 0; col < kRecommendedColumns; ++col)
        grid.setCells(col, 0, encodeGbk(headings[col]));
}

void writeRecommendedBody(CellSink& grid, std::span<const RecommendedKeyword> rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const RecommendedKeyword& r = rows[i];
        const int row = static_cast<int>(i) + 1;
        grid.setCells(1, row, r.keyword);
        grid.setCells(2, row, std::to_string(r.count));
        grid.setCells(3, row, std::to_string(r.standalone));
        grid.setCells(4, row, formatDensity(r.density) + "%");
        grid.setCells(5, row, formatWeight(r.weight));
    }
}

int recommendedRowCount(size_t rows) { return rows > 0 ? static_cast<int>(rows) + 1 : 2; }

std::string formatDensity(double percent) { return formatFixed(percent, 3); }

std::string formatWeight(double weight) { return formatFixed(weight, 2); }

std::string recommendedSheetTitle() { return encodeGbk(u"推荐关键词"); }

}  // namespace lumrask
