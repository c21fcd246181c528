#include "keywords/recommended_layout.h"

#include <cstdio>

#include "text/gbk.h"

namespace lumrask {

namespace {

std::string formatFixed(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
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

std::string formatDensity(double percent) { return formatFixed(percent, "%.3f"); }

std::string formatWeight(double weight) { return formatFixed(weight, "%.2f"); }

std::string recommendedSheetTitle() { return encodeGbk(u"推荐关键词"); }

}  // namespace lumrask
