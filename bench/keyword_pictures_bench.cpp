// The keywords' pictures of a 1 MB article's top 100 recommended keywords (target: 100 ms each):
// the bar chart and the word cloud laid out and drawn into a PNG as lumrask-cli writes them,
// the cloud's layout alone beside, and the chart as an SVG. The recommended view is made once,
// outside the timing.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <vector>

#include "bench_articles.h"
#include "extract/matcher.h"
#include "keywords/keyword_pictures.h"
#include "pictures/keyword_drawing.h"

namespace lumrask::bench {
namespace {

// Limits both the recommended view and the rows picked from it for the pictures.
constexpr size_t kTop = 100;

// Built at the first call and shared by all the benchmarks here, whichever runs first. Each calls
// it before its loop. The user lexicon is empty, but its hits are still matched, since
// recommendKeywords is given both lexicons' hits. The text and hits are needed only while the rows
// are made.
const std::vector<RecommendedKeyword>& topKeywords() {
    static const std::vector<RecommendedKeyword> rows = [] {
        const std::string& text = article(1'000'000);
        const LexiconList user;
        LexiconHits systemHits, userHits;
        MatchKeyWords(systemLexicon(), text, systemHits);
        MatchKeyWords(user, text, userHits);
        return picturedKeywords(
            recommendKeywords(text, &systemHits, &userHits, KeywordModel::builtIn(), kTop),
            PictureMeasure::Weight, kTop);
    }();
    return rows;
}

// The application object must exist before any text is drawn, as Qt's fonts need it.
void BM_BarChartPng(benchmark::State& state) {
    needGuiApplication();
    const std::vector<RecommendedKeyword>& keywords = topKeywords();
    // Sized from the rows there really are, which may be fewer than kTop. The same size goes to
    // the picture and to the drawing.
    const QSize size = barChartPictureSize(keywords.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(pictureBytes(PictureFormat::Png, size, [&](QPainter& p) {
            drawBarChart(p, keywords, PictureMeasure::Weight, size);
        }));
    }
    state.counters["keywords"] = static_cast<double>(keywords.size());
}
BENCHMARK(BM_BarChartPng)->Unit(benchmark::kMillisecond);

// The same rows, size and drawing as BM_BarChartPng, so the difference between the two times is
// what the output format costs.
void BM_BarChartSvg(benchmark::State& state) {
    needGuiApplication();
    const std::vector<RecommendedKeyword>& keywords = topKeywords();
    const QSize size = barChartPictureSize(keywords.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(pictureBytes(PictureFormat::Svg, size, [&](QPainter& p) {
            drawBarChart(p, keywords, PictureMeasure::Weight, size);
        }));
    }
}
BENCHMARK(BM_BarChartSvg)->Unit(benchmark::kMillisecond);

// The layout is worked out anew in each iteration, so this time holds layout, drawing and PNG
// together. Taking away BM_WordCloudLayout's time leaves roughly the last two.
void BM_WordCloudPng(benchmark::State& state) {
    needGuiApplication();
    const std::vector<RecommendedKeyword>& keywords = topKeywords();
    // Outlives the loop so that the last layout's word count can be reported, to be held against
    // the number of keywords.
    size_t placed = 0;
    for (auto _ : state) {
        const std::vector<CloudWord> layout = cloudLayoutOf(keywords, kCloudPictureSize);
        placed = layout.size();
        benchmark::DoNotOptimize(
            pictureBytes(PictureFormat::Png, kCloudPictureSize,
                         [&](QPainter& p) { drawCloud(p, keywords, layout, kCloudPictureSize); }));
    }
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_WordCloudPng)->Unit(benchmark::kMillisecond);

// The same call with the same picture size as in BM_WordCloudPng, with nothing drawn.
void BM_WordCloudLayout(benchmark::State& state) {
    needGuiApplication();
    const std::vector<RecommendedKeyword>& keywords = topKeywords();
    for (auto _ : state) benchmark::DoNotOptimize(cloudLayoutOf(keywords, kCloudPictureSize));
}
BENCHMARK(BM_WordCloudLayout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumrask::bench
