// Speed of loading the system lexicon and of extraction, each beside its baseline.
//
//   lumrask_bench [Google Benchmark flags]   run the benchmarks
//   lumrask_bench --write-data DIR           write the articles and the lexicon as UTF-8 files
//                                            for the benchmarks that run outside this process

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "article_generator.h"
#include "bench_articles.h"
#ifdef LUMRASK_HYPERSCAN
#include "hyperscan_baseline.h"
#endif
#include "base/side_by_side.h"
#include "extract/matcher.h"
#include "keywords/recommended_keywords.h"
#include "lexicon/system_lexicon.h"
#include "lexicon/user_lexicon_file.h"
#include "pipeline/extraction.h"
#include "pipeline/keyword_rows.h"
#include "platform/embedded_resource.h"
#include "reference_scan.h"
#include "text/gbk.h"
#include "text/gbk_rules.h"
#include "text/text_decoding.h"

namespace lumrask::bench {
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

namespace {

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
        while (end < corpus.size() && end < bytes) end += gbk::characterLength(corpus, end);
        it->second = corpus.substr(0, std::min(end, corpus.size()));
    }
    return it->second;
}

// The system lexicon as the programs load it: in place over the image the build made.
void BM_SystemLexiconReady(benchmark::State& state) {
    for (auto _ : state) {
        LexiconList list;
        loadSystemLexicon(list);
        benchmark::DoNotOptimize(list.trie().keyCount());
    }
}
BENCHMARK(BM_SystemLexiconReady)->Unit(benchmark::kMillisecond);

// Baseline: the same without the image, inflated and indexed.
void BM_SystemLexiconBuilt(benchmark::State& state) {
    for (auto _ : state) {
        LexiconList list;
        buildLexiconFromResource(list, systemLexiconResource());
        benchmark::DoNotOptimize(list.trie().keyCount());
    }
}
BENCHMARK(BM_SystemLexiconBuilt)->Unit(benchmark::kMillisecond);

// The first extraction after start-up, of a 100 KB article, as a fresh process meets it: the
// image's pages are dropped from this process before each round, to be mapped again from the
// page cache as the walk reads them.
void dropImagePages() {
    const auto image = systemLexiconImage();
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(image.data()) & ~(page - 1);
    const auto end =
        (reinterpret_cast<uintptr_t>(image.data() + image.size()) + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void firstMatch(benchmark::State& state, const std::function<void(LexiconList&)>& load) {
    const std::string& text = article(100'000);
    ResultTable table;
    for (auto _ : state) {
        state.PauseTiming();
        dropImagePages();
        table.reset();
        state.ResumeTiming();
        LexiconList list;
        load(list);
        MatchKeyWords(list, text, table);
        benchmark::DoNotOptimize(table.used);
    }
}

void BM_SystemLexiconFirstMatch(benchmark::State& state) {
    firstMatch(state, [](LexiconList& list) { loadSystemLexicon(list); });
}
BENCHMARK(BM_SystemLexiconFirstMatch)->Unit(benchmark::kMillisecond);

// Baseline: the same with the lexicon inflated and indexed.
void BM_SystemLexiconBuiltFirstMatch(benchmark::State& state) {
    firstMatch(state,
               [](LexiconList& list) { buildLexiconFromResource(list, systemLexiconResource()); });
}
BENCHMARK(BM_SystemLexiconBuiltFirstMatch)->Unit(benchmark::kMillisecond);

// Baseline: what loading costs without the index.
void BM_InflateAndSplitOnly(benchmark::State& state) {
    for (auto _ : state) {
        const LexiconText text = inflateLexiconResource(systemLexiconResource());
        benchmark::DoNotOptimize(splitEntries({text.data(), text.size()}).size());
    }
}
BENCHMARK(BM_InflateAndSplitOnly)->Unit(benchmark::kMillisecond);

// Whether the matcher's results on the text are Hyperscan's counts, in list order (true when
// the benchmark is built without Hyperscan).
bool sameAsHyperscan(const std::string& text, bool allCores = true);

// How an article is split for matching: on all cores as the programs match it, or on one.
struct Cores {
    size_t parallelFrom, besideFrom;
};
Cores coresFor(bool allCores) {
    return allCores ? Cores{kParallelFrom, kBesideFrom} : Cores{SIZE_MAX, SIZE_MAX};
}

// One extraction as lumrask-cli runs it by default: both lexicons (the user one empty), ranked.
// (The "全部词库" command keeps the hits as well, for its recommended view.)
void extract(benchmark::State& state, const std::string& text, bool allCores = true,
             const LexiconList& system = systemLexicon()) {
    if (text.empty()) {
        state.SkipWithError("no text (set LUMRASK_BENCH_CORPUS)");
        return;
    }
    const Cores cores = coresFor(allCores);
    const LexiconList user;
    ResultTable table;
    for (auto _ : state) {
        table.reset();
        const LexiconList* lists[] = {&system, &user};
        MatchRankedKeyWords(lists, text, table, EntryTrie::kWindow, cores.parallelFrom,
                            cores.besideFrom);
        benchmark::DoNotOptimize(table.used);
    }
    state.counters["keywords"] = table.used;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    if (!sameAsHyperscan(text, allCores)) state.SkipWithError("the counts differ from Hyperscan's");
}

void BM_Extract(benchmark::State& state) {
    extract(state, article(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_Extract)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Baseline: the same over the index built in this process (on huge pages where the system
// gives them) instead of the one used in place from the program's image.
void BM_ExtractBuilt(benchmark::State& state) {
    static const LexiconList built = [] {
        LexiconList l;
        buildLexiconFromResource(l, systemLexiconResource());
        return l;
    }();
    extract(state, article(static_cast<size_t>(state.range(0))), true, built);
}
BENCHMARK(BM_ExtractBuilt)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ExtractProse(benchmark::State& state) {
    extract(state, corpusArticle(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ExtractProse)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same on one core: what the walk itself does, beside all the cores the programs use.
void BM_ExtractOneCore(benchmark::State& state) {
    extract(state, article(static_cast<size_t>(state.range(0))), false);
}
BENCHMARK(BM_ExtractOneCore)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ExtractProseOneCore(benchmark::State& state) {
    extract(state, corpusArticle(static_cast<size_t>(state.range(0))), false);
}
BENCHMARK(BM_ExtractProseOneCore)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Large articles on all cores, and their baseline on one; wall time is what a user waits.
void BM_ExtractLarge(benchmark::State& state) {
    extract(state, article(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ExtractLarge)->Arg(10'000'000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ExtractLargeOneCore(benchmark::State& state) {
    extract(state, article(static_cast<size_t>(state.range(0))), false);
}
BENCHMARK(BM_ExtractLargeOneCore)->Arg(10'000'000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same extraction with the recommended view as well, as the desktop program makes a window
// that opens in that view and as lumrask-cli does it: the hits kept (the article matched in
// pieces on all cores when it is larger than kBesideFrom, else the view's reading of the
// characters beside the matching), then the article segmented and the view ranked while the
// extraction's own list is reported and ranked beside. Its time over BM_Extract's at the same
// size is what the view adds. Both take all cores: what counts is wall time (bench/summary.py
// compares wall times). Without the extraction's own list (withList false), it is what
// lumrask-cli --rank weight does, which shows the view alone.
void extractAndRecommend(benchmark::State& state, const std::string& text, bool withList = true,
                         bool newTerms = true) {
    if (text.empty()) {
        state.SkipWithError("no text (set LUMRASK_BENCH_CORPUS)");
        return;
    }
    const LexiconList user;
    KeywordModel model = KeywordModel::builtIn();
    model.newTerms = newTerms;
    ResultTable table;
    LexiconHits systemHits, userHits;
    size_t rows = 0;
    for (auto _ : state) {
        table.reset();
        std::optional<ArticleCharacters> characters;
        auto match = [&] {
            MatchKeyWords(systemLexicon(), text, systemHits);
            MatchKeyWords(user, text, userHits);
        };
        if (text.size() <= kBesideFrom) {
            runSideBySide([&] { characters.emplace(text); }, match);
        } else {
            match();
        }
        auto recommend = [&] {
            rows = recommendKeywords(text, &systemHits, &userHits, model, 0, true,
                                     characters ? &*characters : nullptr)
                       .size();
        };
        if (withList) {
            runSideBySide(
                [&] {
                    const LexiconHits* reported[] = {&systemHits, &userHits};
                    ReportRankedKeyWords(reported, table);
                },
                recommend);
        } else {
            recommend();
        }
        benchmark::DoNotOptimize(rows);
    }
    if (withList) state.counters["keywords"] = table.used;
    state.counters["recommended"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ExtractRecommended(benchmark::State& state) {
    extractAndRecommend(state, article(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ExtractRecommended)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ExtractProseRecommended(benchmark::State& state) {
    extractAndRecommend(state, corpusArticle(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ExtractProseRecommended)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_RankByWeight(benchmark::State& state) {
    extractAndRecommend(state, article(static_cast<size_t>(state.range(0))), false);
}
BENCHMARK(BM_RankByWeight)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_RankByWeightProse(benchmark::State& state) {
    extractAndRecommend(state, corpusArticle(static_cast<size_t>(state.range(0))), false);
}
BENCHMARK(BM_RankByWeightProse)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One article's keywords as lumrask-cli -f json and the Python module's extract() work them out,
// by the same calls, from the article's UTF-8 text to each keyword's record with its text in
// UTF-8 (writing the json aside): count (0) the ranked list with each keyword's figures, weight
// (1) the recommended view; the first `top` rows (0: all); on all cores (1) as one article is, or
// on one (0) as each of a worker's threads has articles of its own. bench/python_module_bench.py
// sets the module's time beside these.
void articleKeywords(benchmark::State& state, const std::string& gbkText) {
    if (gbkText.empty()) {
        state.SkipWithError("no text (set LUMRASK_BENCH_CORPUS)");
        return;
    }
    const bool weight = state.range(1) == 1;
    const auto top = static_cast<size_t>(state.range(2));
    const bool allCores = state.range(3) == 1;
    const std::string utf8 = gbkToUtf8(gbkText);
    const TextReading reading = detectEncoding(utf8, EncodingChoice::Utf8);
    const LexiconList user;
    const KeywordModel model = KeywordModel::builtIn();
    const ExtractionPlan plan{.system = &systemLexicon(),
                              .user = &user,
                              .list = !weight,
                              .sideBySide = allCores,
                              .parallelFrom = allCores ? kParallelFrom : SIZE_MAX};
    ResultTable table;
    LexiconHits hits[2];
    size_t rows = 0;
    for (auto _ : state) {
        const std::string text = articleFileToGbk(utf8, reading);
        std::vector<RecommendedKeyword> figures;
        extractKeywords(text, plan, table, &hits[0], &hits[1], [&](const ExtractedHits& found) {
            figures = weight ? recommendKeywords(text, found.system, found.user, model, top,
                                                 allCores, found.characters)
                             : keywordFigures(text, found.system, found.user, model, allCores,
                                              found.characters);
        });
        if (!weight) {
            if (top != 0 && top < static_cast<size_t>(table.used)) {
                table.used = static_cast<int32_t>(top);
            }
            figures = figuresOfTable(table, figures);
        }
        std::vector<std::string> keywords;
        keywords.reserve(figures.size());
        for (const RecommendedKeyword& f : figures) keywords.push_back(gbkToUtf8(f.keyword));
        rows = keywords.size();
        benchmark::DoNotOptimize(keywords.data());
    }
    state.counters["keywords"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbkText.size()));
}

void BM_ArticleKeywords(benchmark::State& state) {
    articleKeywords(state, article(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ArticleKeywords)
    ->ArgsProduct({{100'000}, {0, 1}, {0, 20}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ArticleKeywordsProse(benchmark::State& state) {
    articleKeywords(state, corpusArticle(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ArticleKeywordsProse)
    ->ArgsProduct({{100'000}, {0, 1}, {0, 20}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The view without the article's new terms (lumrask-cli --no-new-terms): what finding them adds.
void BM_RankByWeightProseWithoutNewTerms(benchmark::State& state) {
    extractAndRecommend(state, corpusArticle(static_cast<size_t>(state.range(0))), false, false);
}
BENCHMARK(BM_RankByWeightProseWithoutNewTerms)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The recommended view of an article as lumrask-cli --rank weight makes it (extractKeywords),
// side by side on all cores (1) or on this thread alone (0): where the first pays, from
// paysSideBySide on.
void BM_RankByWeightProseSideBySide(benchmark::State& state) {
    const std::string& text = corpusArticle(static_cast<size_t>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("no text (set LUMRASK_BENCH_CORPUS)");
        return;
    }
    const bool sideBySide = state.range(1) != 0;
    const AtMostParts parts(sideBySide ? 0 : 1);
    const LexiconList user;
    const KeywordModel model = KeywordModel::builtIn();
    ResultTable table;
    LexiconHits systemHits, userHits;
    const ExtractionPlan plan{.system = &systemLexicon(),
                              .user = &user,
                              .list = false,
                              .sideBySide = sideBySide,
                              .parallelFrom = sideBySide ? kParallelFrom : SIZE_MAX};
    size_t rows = 0;
    for (auto _ : state) {
        extractKeywords(text, plan, table, &systemHits, &userHits, [&](const ExtractedHits& h) {
            rows = recommendKeywords(text, h.system, h.user, model, 20, sideBySide, h.characters)
                       .size();
        });
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RankByWeightProseSideBySide)
    ->ArgsProduct({{4 << 10, 16 << 10, 64 << 10, 128 << 10, 256 << 10}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// A part handed to a kept thread while the caller keeps its core busy, until the thread has
// done it: while the thread still spins from the part before, and once it has gone to sleep
// (then the kernel often puts it on the caller's core, where it waits for a tick). What the
// threads spin for before they sleep is weighed against these (side_by_side.cpp).
void handOff(benchmark::State& state, std::chrono::microseconds pauseBetween) {
    if (partsAtOnce() < 2) {
        state.SkipWithError("needs two cores");
        return;
    }
    std::atomic<bool> done{false};
    for (auto _ : state) {
        state.PauseTiming();
        if (pauseBetween.count() != 0) std::this_thread::sleep_for(pauseBetween);
        done.store(false);
        state.ResumeTiming();
        // Part 0 waits for part 1, which a kept thread takes.
        runInParts(2, [&](size_t i) {
            if (i == 1) {
                done.store(true, std::memory_order_release);
                return;
            }
            while (!done.load(std::memory_order_acquire)) {
            }
        });
    }
}
void BM_HandOffToASpinningThread(benchmark::State& state) { handOff(state, {}); }
BENCHMARK(BM_HandOffToASpinningThread)->UseRealTime()->Unit(benchmark::kMicrosecond);
void BM_HandOffToASleepingThread(benchmark::State& state) {
    handOff(state, std::chrono::milliseconds(2));
}
BENCHMARK(BM_HandOffToASleepingThread)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What the recommended view's data cost on first use: the statistics checked against the
// lexicon, the IDF table's fallback, the stop words read.
void BM_KeywordDataReady(benchmark::State& state) {
    for (auto _ : state) {
        const WordStatistics statistics =
            WordStatistics::fromResource(findResource("f3", "wordstats"), systemLexiconResource());
        const IdfTable idf(statistics);
        StopWords stopWords;
        const auto words = findResource("f4", "stopwords");
        stopWords.addText(std::string(reinterpret_cast<const char*>(words.data()), words.size()));
        benchmark::DoNotOptimize(idf.fallback());
        benchmark::DoNotOptimize(stopWords.size());
    }
}
BENCHMARK(BM_KeywordDataReady)->Unit(benchmark::kMillisecond);

#ifdef LUMRASK_HYPERSCAN
// Baseline: Hyperscan's literal matcher over the same lexicon, its counts checked against ours.
HyperscanBaseline& hyperscan() {
    static HyperscanBaseline baseline(systemLexicon(),
                                      LUMRASK_BENCH_CACHE_DIR "/hyperscan-system-lexicon.db");
    return baseline;
}

bool sameAsHyperscan(const std::string& text, bool allCores) {
    const Cores cores = coresFor(allCores);
    ResultTable table;
    MatchKeyWords(systemLexicon(), text, table, EntryTrie::kWindow, cores.parallelFrom,
                  cores.besideFrom);
    const std::vector<uint32_t>& counts = hyperscan().count(text);
    int32_t found = 0;
    for (uint32_t count : counts) found += count > 0;
    bool same = found == table.used;
    for (int32_t e = 0, at = 0; same && e < systemLexicon().count(); ++e) {
        if (counts[e] == 0) continue;
        const DotInfo& hit = table.hits[at++];
        same =
            hit.KeyWord == systemLexicon().entry(e) && hit.Count == static_cast<int32_t>(counts[e]);
    }
    return same;
}

void hyperscanCount(benchmark::State& state, const std::string& text) {
    if (text.empty()) {
        state.SkipWithError("no text (set LUMRASK_BENCH_CORPUS)");
        return;
    }
    HyperscanBaseline& baseline = hyperscan();
    for (auto _ : state) benchmark::DoNotOptimize(baseline.count(text).data());
    if (!sameAsHyperscan(text)) state.SkipWithError("Hyperscan's counts differ from the matcher's");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Hyperscan(benchmark::State& state) {
    hyperscanCount(state, article(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_Hyperscan)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_HyperscanProse(benchmark::State& state) {
    hyperscanCount(state, corpusArticle(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_HyperscanProse)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

#else
bool sameAsHyperscan(const std::string&, bool) { return true; }
#endif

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

// One entry of m 'a' in an article of n 'a': every start but the last m - 1 is a hit. A short
// entry on the same article is the baseline: the long one should cost about as much.
void BM_LongEntry(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const auto m = static_cast<size_t>(state.range(1));
    LexiconList list;
    list.assign({std::string(m, 'a')});
    const std::string text(n, 'a');
    ResultTable table;
    for (auto _ : state) {
        table.reset();
        MatchKeyWords(list, text, table);
        benchmark::DoNotOptimize(table.used);
    }
    if (table.used != 1 || table.hits[0].Count != static_cast<int32_t>(n - m + 1))
        state.SkipWithError("wrong count");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_LongEntry)
    ->Args({1'000'000, 2})
    ->Args({1'000'000, 10'000})
    ->Args({2'000'000, 1'000'000})
    ->Unit(benchmark::kMillisecond);

// A user lexicon of five million lines, as large as users keep them: GBK words of two to six
// characters of the GB2312 range, most of them unlike any other.
const std::string& largeUserLexicon() {
    static const std::string text = [] {
        std::mt19937 random(5);
        std::string t;
        t.reserve(50'000'000);
        for (int line = 0; line < 5'000'000; ++line) {
            for (int c = 2 + static_cast<int>(random() % 5); c > 0; --c) {
                t += static_cast<char>(0xB0 + random() % 0x48);
                t += static_cast<char>(0xA1 + random() % 0x5E);
            }
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

// The lexicon read as the programs read a user lexicon file: its encoding told, its lines split
// and indexed.
void BM_UserLexiconLoaded(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = largeUserLexicon();
        auto list = std::make_unique<LexiconList>();
        state.ResumeTiming();
        loadUserLexiconText(*list, std::move(bytes));
        benchmark::DoNotOptimize(list->trie().keyCount());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UserLexiconLoaded)->UseRealTime()->Unit(benchmark::kMillisecond);

// Its index alone, on all cores and on one.
void BM_UserLexiconIndexed(benchmark::State& state) {
    const std::string& text = largeUserLexicon();
    const LargeVector<EntrySpan> entries = splitEntries(text);
    const size_t splitFrom = state.range(0) ? EntryTrie::kSplitFrom : SIZE_MAX;
    for (auto _ : state) {
        auto trie = std::make_unique<EntryTrie>(text, entries, splitFrom);
        benchmark::DoNotOptimize(trie->keyCount());
        state.PauseTiming();
        trie.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UserLexiconIndexed)
    ->ArgName("all_cores")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
    std::ofstream(dir / "user-lexicon-5m-gbk.txt", std::ios::binary) << largeUserLexicon();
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
