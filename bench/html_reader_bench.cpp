// The HTML reader on a 1 MB page, its throughput (bytes_per_second) to set beside the
// extraction's (BM_Extract/1000000): parsing, the blocks, the main content and the text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "article_generator.h"
#include "lexicon/system_lexicon.h"
#include "readers/html_reader.h"
#include "text/gbk.h"

namespace lumrask::bench {
namespace {

// A page of about `bytes` bytes as sites make them: a header and a menu of links, the article's
// paragraphs (prose of the system lexicon) with inline markup and links, a table now and then,
// a sidebar of links and a footer, scripts and styles among them.
std::string makePage(size_t bytes) {
    static const LexiconList lexicon = [] {
        LexiconList l;
        loadSystemLexicon(l);
        return l;
    }();
    const std::string prose = gbkToUtf8(makeArticle(lexicon, bytes * 3 / 4));
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=utf-8><title>站名</title>"
        "<style>body { margin: 0 } p { line-height: 1.5 }</style>"
        "<script>var site = {menu: [1, 2, 3]};</script></head><body>"
        "<div class=header><a href=/>站名</a><ul class=menu>";
    for (int i = 0; i < 12; ++i) page += "<li><a href=/c" + std::to_string(i) + ">栏目</a></li>";
    page += "</ul></div><div class=main><div class=article><h1>标题</h1>";
    size_t paragraphs = 0;
    for (size_t start = 0; start < prose.size();) {
        size_t end = prose.find("\r\n", start);
        if (end == std::string::npos) end = prose.size();
        const std::string line = prose.substr(start, end - start);
        start = end + 2;
        if (line.empty()) continue;
        // A word in bold and one linked, at a third and two thirds of the line (in whole
        // characters, mostly: the prose is CJK of three bytes).
        const size_t third = line.size() / 3 / 3 * 3;
        page += "<p class=text>" + line.substr(0, third) + "<b>" + line.substr(third, 6) + "</b>" +
                line.substr(third + 6, third) + "<a href=/a" + std::to_string(paragraphs) + ">" +
                line.substr(2 * third + 6, 6) + "</a>" +
                line.substr(std::min(line.size(), 2 * third + 12)) + "</p>\n";
        if (++paragraphs % 20 == 0) {
            page += "<table><tr><th>项目</th><th>说明</th></tr><tr><td>一</td><td>" +
                    line.substr(0, 30) + "</td></tr></table>";
        }
    }
    page += "</div><div class=sidebar><ul>";
    for (int i = 0; i < 20; ++i)
        page += "<li><a href=/s" + std::to_string(i) + ">别的文章</a></li>";
    page +=
        "</ul></div></div><div class=footer><p>版权所有</p><script>track();</script></div>"
        "</body></html>";
    return page;
}

void readPage(benchmark::State& state, bool allText) {
    const std::string page = makePage(static_cast<size_t>(state.range(0)));
    size_t characters = 0;
    for (auto _ : state) {
        const std::u16string text = readHtml(page, {.allText = allText});
        characters = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.counters["text_chars"] = static_cast<double>(characters);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_ReadHtml(benchmark::State& state) { readPage(state, false); }
BENCHMARK(BM_ReadHtml)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Every text of the page: the main content's choice is what this leaves out.
void BM_ReadHtmlAllText(benchmark::State& state) { readPage(state, true); }
BENCHMARK(BM_ReadHtmlAllText)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumrask::bench
