#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "keywords/recommended_keywords.h"

namespace lumrask {

// The pictures of the keywords: a bar chart and a word cloud of the first keywords of the
// recommended view. Their layout is plain arithmetic, here; the drawing is src/pictures'.

// How many keywords a picture shows unless told: more do not fit a readable chart.
inline constexpr size_t kPictureTop = 20;

enum class PictureMeasure { Count, Weight };

// The figure a picture shows of a keyword.
double measureOf(const RecommendedKeyword& keyword, PictureMeasure by);

// The first `top` keywords by the measure, largest first; equal ones keep the rows' order.
std::vector<RecommendedKeyword> picturedKeywords(std::span<const RecommendedKeyword> rows,
                                                 PictureMeasure by, size_t top);

enum class PictureFormat { Png, Svg };

// By the file name's extension, .png or .svg in any case; none for another.
std::optional<PictureFormat> pictureFormatOf(std::string_view fileName);

struct PictureRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool overlaps(const PictureRect& other) const;
    bool operator==(const PictureRect&) const = default;
};

// The word cloud: each word's text set at a pixel size by its weight, placed on a spiral out of
// the middle, the heaviest first, where it overlaps no word placed before and stays inside the
// picture; a word that finds no place at its size tries smaller ones, and is left out when even
// the smallest does not fit. The same input always gives the same cloud.
struct CloudSize {
    int width = 0;
    int height = 0;
    int smallestPixels = 12;
    int largestPixels = 56;
};

struct CloudWord {
    size_t index = 0;  // into the weights given
    int pixelSize = 0;
    PictureRect box;  // of its text, as measured
    bool operator==(const CloudWord&) const = default;
};

// The width and height the text of the word at index takes at a pixel size.
struct TextExtent {
    double width = 0;
    double height = 0;
};
using MeasureText = std::function<TextExtent(size_t index, int pixelSize)>;

// The words placed, in the order they were placed.
std::vector<CloudWord> layoutCloud(std::span<const double> weights, const MeasureText& measure,
                                   const CloudSize& size);

// The bar chart the command-line tool draws: a bar a keyword, top to bottom, beside its label,
// as long as its figure is to the axis's end, a round number past the largest figure.
struct BarChartSize {
    int width = 0;
    int height = 0;
    double labelWidth = 0;  // the keywords' column left of the bars
    double valueWidth = 0;  // the figures' column right of the longest bar
    double margin = 0;
    double titleHeight = 0;
    double axisHeight = 0;  // under the bars, for the axis's figures
};

struct BarChartLayout {
    PictureRect plot;               // where the bars are
    std::vector<PictureRect> bars;  // one a value, top to bottom
    double axisEnd = 0;             // the figure at the plot's right edge
    std::vector<double> ticks;      // the axis's figures, 0 first
};

BarChartLayout layoutBarChart(std::span<const double> values, const BarChartSize& size);

}  // namespace lumrask
