// Speed of loading the system lexicon and of extraction, each beside its baseline.
//
//   lumrask_bench [Google Benchmark flags]   run the benchmarks
//   lumrask_bench --write-data DIR           write the articles and the lexicon as UTF-8 files
//                                            for the benchmarks that run outside this process

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "article_generator.h"
#include "extract/matcher.h"
#include "lexicon/system_lexicon.h"
#include "reference_scan.h"
#include "text/gbk.h"
#include "text/text_decoding.h"

namespace lumrask::bench {
namespace {

const LexiconList& systemLexicon() {
    static const LexiconList list = [] {
        LexiconList l;
        loadSystemLexicon(l);
        return l;
    }();
    return list;
}

const std::string& article(size_t bytes) {
    static std::map<size_t, std::string> articles;
    auto [it, added] = articles.try_emplace(bytes);
    if (added) it->second = makeArticle(systemLexicon(), bytes);
    return it->second;
}

// Real Chinese prose, when LUMRASK_BENCH_CORPUS names a UTF-8 text file: its first `bytes`
// bytes once converted to GBK.
const std::string& corpusArticle(size_t bytes) {
    static const std::string corpus = [] {
        const char* path = std::getenv("LUMRASK_BENCH_CORPUS");
        if (!path) return std::string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return articleFileToGbk(text.str());
    }();
    static std::map<size_t, std::string> articles;
    auto [it, added] = articles.try_emplace(bytes);
    if (added) {
        // Cut at a character boundary.
        size_t end = 0;
        while (end < corpus.size() && end < bytes) {
            end += static_cast<unsigned char>(corpus[end]) >= 0x81 ? 2 : 1;
        }
        it->second = corpus.substr(0, std::min(end, corpus.size()));
    }
    return it->second;
}

void BM_SystemLexiconReady(benchmark::State& state) {
    for (auto _ : state) {
        LexiconList list;
        loadSystemLexicon(list);
        benchmark::DoNotOptimize(list.trie().keyCount());
    }
}
BENCHMARK(BM_SystemLexiconReady)->Unit(benchmark::kMillisecond);

// Baseline: what loading costs without the index.
void BM_InflateAndSplitOnly(benchmark::State& state) {
    for (auto _ : state) {
        const LexiconText text = inflateLexiconResource(systemLexiconResource());
        benchmark::DoNotOptimize(splitEntries({text.data(), text.size()}).size());
    }
}
BENCHMARK(BM_InflateAndSplitOnly)->Unit(benchmark::kMillisecond);

// One extraction as the "全部词库" command runs it: both lexicons (the user one empty), ranking.
void extract(benchmark::State& state, const std::string& text) {
    if (text.empty()) {
        state.SkipWithError("no text (set LUMRASK_BENCH_CORPUS)");
        return;
    }
    const LexiconList user;
    ResultTable table;
    for (auto _ : state) {
        table.reset();
        MatchKeyWords(systemLexicon(), text, table);
        MatchKeyWords(user, text, table);
        RankKeyWordResults(table);
        benchmark::DoNotOptimize(table.used);
    }
    state.counters["keywords"] = table.used;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Extract(benchmark::State& state) {
    extract(state, article(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_Extract)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ExtractProse(benchmark::State& state) {
    extract(state, corpusArticle(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ExtractProse)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Baseline: every entry scanned over every byte offset.
void BM_ReferenceScan(benchmark::State& state) {
    const std::string& text = article(static_cast<size_t>(state.range(0)));
    ResultTable table;
    for (auto _ : state) {
        table.reset();
        referenceScan(systemLexicon(), text, table);
        RankKeyWordResults(table);
        benchmark::DoNotOptimize(table.used);
    }
}
BENCHMARK(BM_ReferenceScan)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond);

int writeData(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (size_t bytes : {10'000u, 100'000u, 1'000'000u}) {
        std::ofstream(dir / ("article-" + std::to_string(bytes) + ".txt"), std::ios::binary)
            << gbkToUtf8(article(bytes));
    }
    for (size_t bytes : {100'000u, 1'000'000u}) {
        if (corpusArticle(bytes).empty()) break;
        std::ofstream(dir / ("prose-" + std::to_string(bytes) + ".txt"), std::ios::binary)
            << gbkToUtf8(corpusArticle(bytes));
    }
    // For the tool's peak memory: large articles in the two encodings it meets most, of 25 and
    // 50 MB in GBK. Both find most of the lexicon, so what the larger one costs beyond the other
    // is what the article's own bytes cost.
    for (const auto& [name, bytes] : {std::pair{"half", 25'000'000u}, {"large", 50'000'000u}}) {
        const std::string text = makeArticle(systemLexicon(), bytes, 7);
        std::ofstream(dir / (std::string(name) + "-gbk.txt"), std::ios::binary) << text;
        std::ofstream(dir / (std::string(name) + "-utf8.txt"), std::ios::binary) << gbkToUtf8(text);
    }
    std::ofstream lexicon(dir / "system-lexicon.txt", std::ios::binary);
    const LexiconList& list = systemLexicon();
    for (int32_t i = 0; i < list.count(); ++i) lexicon << gbkToUtf8(list.entry(i)) << '\n';
    return lexicon ? 0 : 1;
}

}  // namespace
}  // namespace lumrask::bench

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-data") == 0) {
        return lumrask::bench::writeData(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
