#include "keywords/keyword_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace lumrask {

double measureOf(const RecommendedKeyword& keyword, PictureMeasure by) {
    return by == PictureMeasure::Count ? keyword.count : keyword.weight;
}

std::vector<RecommendedKeyword> picturedKeywords(std::span<const RecommendedKeyword> rows,
                                                 PictureMeasure by, size_t top) {
    std::vector<RecommendedKeyword> sorted(rows.begin(), rows.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [by](const RecommendedKeyword& a, const RecommendedKeyword& b) {
                         return measureOf(a, by) > measureOf(b, by);
                     });
    if (sorted.size() > top) sorted.resize(top);
    return sorted;
}

std::optional<PictureFormat> pictureFormatOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension(fileName.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return PictureFormat::Png;
    if (extension == "svg") return PictureFormat::Svg;
    return std::nullopt;
}

bool PictureRect::overlaps(const PictureRect& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
}

namespace {

// The spiral's rings stand this far apart, and its points this far along it: close enough for
// the smallest words to fill the gaps, few enough for a hundred words in a few milliseconds.
constexpr double kRingSpacing = 4;
constexpr double kStepLength = 4;
// A word that does not fit is tried again this many pixels smaller.
constexpr int kShrinkStep = 4;

int pixelSizeOf(double weight, double lightest, double heaviest, const CloudSize& size) {
    const int range = size.largestPixels - size.smallestPixels;
    if (heaviest <= lightest) return size.smallestPixels + range / 2;
    // By the square root, so that a word twice as heavy takes about twice the area.
    const double share = std::sqrt((weight - lightest) / (heaviest - lightest));
    return size.smallestPixels + static_cast<int>(std::lround(range * share));
}

// Where on the spiral a box of this extent first fits, if anywhere. The box that stopped the
// last point is tried first: the next point is most likely stopped by it too.
std::optional<PictureRect> findPlace(const TextExtent& extent, const std::vector<CloudWord>& placed,
                                     const CloudSize& size) {
    const double cx = size.width / 2.0;
    const double cy = size.height / 2.0;
    // Stretched to the picture's shape, so that the cloud fills a wide picture.
    const double aspect = size.height > 0 ? static_cast<double>(size.width) / size.height : 1;
    const double farthest = std::hypot(cx, cy);
    size_t lastHit = 0;
    double angle = 0;
    for (;;) {
        const double radius = kRingSpacing * angle / (2 * std::numbers::pi);
        if (radius * std::max(aspect, 1.0) > farthest) return std::nullopt;
        const PictureRect box{cx + radius * std::cos(angle) * aspect - extent.width / 2,
                              cy + radius * std::sin(angle) - extent.height / 2, extent.width,
                              extent.height};
        angle += radius > kStepLength ? kStepLength / radius : 1.0;
        if (box.x < 0 || box.y < 0 || box.x + box.width > size.width ||
            box.y + box.height > size.height) {
            continue;
        }
        if (lastHit < placed.size() && placed[lastHit].box.overlaps(box)) continue;
        const auto hit = std::find_if(placed.begin(), placed.end(),
                                      [&](const CloudWord& w) { return w.box.overlaps(box); });
        if (hit == placed.end()) return box;
        lastHit = static_cast<size_t>(hit - placed.begin());
    }
}

}  // namespace

std::vector<CloudWord> layoutCloud(std::span<const double> weights, const MeasureText& measure,
                                   const CloudSize& size) {
    std::vector<size_t> order(weights.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return weights[a] > weights[b]; });
    std::vector<CloudWord> placed;
    if (weights.empty()) return placed;
    const auto [lightest, heaviest] = std::minmax_element(weights.begin(), weights.end());
    for (const size_t index : order) {
        int pixels = pixelSizeOf(weights[index], *lightest, *heaviest, size);
        for (;;) {
            if (const auto box = findPlace(measure(index, pixels), placed, size)) {
                placed.push_back({index, pixels, *box});
                break;
            }
            if (pixels == size.smallestPixels) break;
            pixels = std::max(size.smallestPixels, pixels - kShrinkStep);
        }
    }
    return placed;
}

namespace {

// 1, 2 or 5 times a power of ten, the least at or above step.
double roundStep(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= step) return m * power;
    }
    return 10 * power;
}

constexpr int kTicks = 5;           // about this many steps along the axis
constexpr double kBarShare = 0.75;  // of a bar's band, the rest a gap

}  // namespace

BarChartLayout layoutBarChart(std::span<const double> values, const BarChartSize& size) {
    BarChartLayout layout;
    layout.plot = {
        size.margin + size.labelWidth, size.margin + size.titleHeight,
        std::max(0.0, size.width - 2 * size.margin - size.labelWidth - size.valueWidth),
        std::max(0.0, size.height - 2 * size.margin - size.titleHeight - size.axisHeight)};
    const double largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    const double step = largest > 0 ? roundStep(largest / kTicks) : 1;
    layout.axisEnd = largest > 0 ? std::ceil(largest / step) * step : step;
    for (int i = 0; i * step <= layout.axisEnd * (1 + 1e-9); ++i) layout.ticks.push_back(i * step);
    const double band =
        values.empty() ? 0 : layout.plot.height / static_cast<double>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        layout.bars.push_back(
            {layout.plot.x,
             layout.plot.y + band * static_cast<double>(i) + band * (1 - kBarShare) / 2,
             layout.plot.width * std::max(0.0, values[i]) / layout.axisEnd, band * kBarShare});
    }
    return layout;
}

}  // namespace lumrask
