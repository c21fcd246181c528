#pragma once

#include <span>
#include <string>

#include "extract/results_layout.h"
#include "keywords/recommended_keywords.h"

namespace lumrask {

// The recommended view as a grid, as the results window shows it and the spreadsheet export
// writes it: headings "编号", "关键词", "数量", "独立", "密度", "权重"; then one row per keyword,
// its number with kRowNumberSuffix, its keyword, count, standalone count, density and weight; a
// numbered empty row when there is none.
inline constexpr int kRecommendedColumns = 6;

void writeRecommendedHeadings(CellSink& grid);
// Everything but the numbers, which the results window writes each time it is shown.
void writeRecommendedBody(CellSink& grid, std::span<const RecommendedKeyword> rows);
int recommendedRowCount(size_t rows);

// The figures as text: density in percent to three places, weight to two.
std::string formatDensity(double percent);
std::string formatWeight(double weight);

// The sheet the recommended view is exported to, GBK.
std::string recommendedSheetTitle();

}  // namespace lumrask
