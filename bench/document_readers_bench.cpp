// The readers of documents on the generated article: a PDF of 100 pages and a Word document of
// 1 MB of text. Bytes processed are the text's GBK bytes, as the extraction's are (BM_Extract),
// so that their MB/s stand side by side; file_MB is the document's own size.

#include <benchmark/benchmark.h>

#include <QString>

#include "bench_articles.h"
#include "readers/docx_reader.h"
#include "readers/pdf_reader.h"
#include "support/document_files.h"
#include "text/qt_strings.h"

namespace lumrask::bench {
namespace {

using testing_support::PdfLine;

// The article's characters in lines of at most `width`, line ends dropped.
std::vector<std::u16string> articleLines(const std::string& gbk, qsizetype width) {
    const QString text = decodeGbk(gbk).remove(u'\r').remove(u'\n');
    std::vector<std::u16string> lines;
    for (qsizetype i = 0; i < text.size(); i += width) {
        lines.push_back(text.mid(i, width).toStdU16String());
    }
    return lines;
}

void readDocument(benchmark::State& state, const std::string& file,
                  std::u16string (*read)(std::string_view)) {
    std::u16string text;
    for (auto _ : state) {
        text = read(file);
        benchmark::DoNotOptimize(text.data());
    }
    const size_t gbkBytes =
        articleToGbk(QStringView(text.data(), static_cast<qsizetype>(text.size()))).size();
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbkBytes));
}

// 100 A4 pages of 40 lines of 30 characters.
void BM_PdfText100Pages(benchmark::State& state) {
    static const std::string pdf = [] {
        const std::vector<std::u16string> lines = articleLines(article(100 * 40 * 30 * 2), 30);
        std::vector<std::vector<PdfLine>> pages(100);
        for (size_t i = 0; i < lines.size() && i < 100 * 40; ++i) {
            pages[i / 40].push_back({lines[i], 72, 780 - 18 * static_cast<int>(i % 40)});
        }
        return testing_support::makePdf(pages);
    }();
    readDocument(state, pdf, pdfText);
}
BENCHMARK(BM_PdfText100Pages)->Unit(benchmark::kMillisecond);

// Paragraphs of 200 characters in runs of 20, as formatting cuts a real document's.
void BM_DocxText1MB(benchmark::State& state) {
    static const std::string docx = [] {
        std::string body;
        for (const std::u16string& paragraph : articleLines(article(1'000'000), 200)) {
            body += "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>";
            for (size_t i = 0; i < paragraph.size(); i += 20) {
                body += "<w:r><w:rPr><w:sz w:val=\"24\"/></w:rPr><w:t>" +
                        QString::fromStdU16String(paragraph.substr(i, 20)).toStdString() +
                        "</w:t></w:r>";
            }
            body += "</w:p>";
        }
        return testing_support::makeDocx(body);
    }();
    readDocument(state, docx, docxText);
}
BENCHMARK(BM_DocxText1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumrask::bench
