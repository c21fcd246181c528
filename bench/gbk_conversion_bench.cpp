// Speed of the GBK conversion by the program's tables beside Qt's converters (ICU's GBK), which
// it took the place of, per MB of UTF-8 text: ASCII-heavy and Chinese-heavy text, one core and
// a large article on all.

#include <benchmark/benchmark.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <string>

#include "base/side_by_side.h"
#include "bench_articles.h"
#include "text/gbk.h"
#include "text/gbk_conversion.h"
#include "text/qt_strings.h"
#include "text/text_decoding.h"

namespace lumrask::bench {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

// Chinese-heavy: the benchmarks' article, two bytes a character in GBK, as UTF-8.
const std::string& chineseUtf8(size_t bytes) {
    static const std::string text = gbkToUtf8(article(bytes));
    return text;
}

// ASCII-heavy: English words with a Chinese word now and then, about one byte in twenty.
const std::string& asciiUtf8(size_t bytes) {
    static const std::string text = [bytes] {
        const char* words[] = {"the ",      "keyword ", "of ",       "articles ",
                               "counted, ", "ranked ",  "and ",      "shown ",
                               "in ",       "a ",       "table\r\n", "\xE4\xB8\xAD\xE6\x96\x87 "};
        std::string t;
        for (size_t i = 0; t.size() < bytes; ++i) t += words[(i * 7 + i / 13) % std::size(words)];
        return t;
    }();
    return text;
}

// As the conversion was: Qt decodes UTF-8 a MiB at a time, ICU encodes GBK.
std::string qtIcuUtf8ToGbk(const std::string& utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    std::string gbk;
    for (size_t read = 0; read < utf8.size();) {
        size_t end = std::min(utf8.size(), read + kMiB);
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        const QString text =
            decoder.decode(QByteArrayView(utf8.data() + read, static_cast<qsizetype>(end - read)));
        const QByteArray bytes = encoder.encode(text);
        gbk.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        read = end;
    }
    return gbk;
}

void convertUtf8(benchmark::State& state, const std::string& utf8, bool tables) {
    std::string out(utf8.size(), '\0');
    for (auto _ : state) {
        if (tables) {
            benchmark::DoNotOptimize(utf8ToGbk(utf8.data(), utf8.size(), out.data()));
        } else {
            benchmark::DoNotOptimize(qtIcuUtf8ToGbk(utf8));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}

void BM_Utf8ToGbkAsciiTables(benchmark::State& s) { convertUtf8(s, asciiUtf8(4 * kMiB), true); }
void BM_Utf8ToGbkAsciiQtIcu(benchmark::State& s) { convertUtf8(s, asciiUtf8(4 * kMiB), false); }
void BM_Utf8ToGbkChineseTables(benchmark::State& s) { convertUtf8(s, chineseUtf8(4 * kMiB), true); }
void BM_Utf8ToGbkChineseQtIcu(benchmark::State& s) { convertUtf8(s, chineseUtf8(4 * kMiB), false); }
BENCHMARK(BM_Utf8ToGbkAsciiTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToGbkAsciiQtIcu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToGbkChineseTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToGbkChineseQtIcu)->Unit(benchmark::kMillisecond);

// A large UTF-8 article file made the matcher's article: the tables in pieces on all cores,
// or on one.
void articleFile(benchmark::State& state, size_t parts) {
    const std::string& utf8 = chineseUtf8(4 * kMiB);
    splitAsIfCores(parts);
    for (auto _ : state) benchmark::DoNotOptimize(articleFileToGbk(utf8).size());
    splitAsIfCores(0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}
void BM_Utf8ArticleFileToGbk(benchmark::State& s) { articleFile(s, 0); }
void BM_Utf8ArticleFileToGbkOneCore(benchmark::State& s) { articleFile(s, 1); }
BENCHMARK(BM_Utf8ArticleFileToGbk)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ArticleFileToGbkOneCore)->UseRealTime()->Unit(benchmark::kMillisecond);

// The way back, as every keyword shown is converted: GBK to UTF-8 and UTF-16.
void BM_GbkToUtf8Tables(benchmark::State& state) {
    const std::string& gbk = article(4 * kMiB);
    for (auto _ : state) benchmark::DoNotOptimize(gbkToUtf8(gbk));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
void BM_GbkToUtf8QtIcu(benchmark::State& state) {
    const std::string& gbk = article(4 * kMiB);
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    for (auto _ : state) {
        const QString text =
            decoder.decode(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
        benchmark::DoNotOptimize(text.toStdString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
BENCHMARK(BM_GbkToUtf8Tables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GbkToUtf8QtIcu)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumrask::bench
