#include "article_job.h"

#include <optional>
#include <span>
#include <sstream>

#include "base/side_by_side.h"
#include "cli_report.h"
#include "extract/matcher.h"
#include "extract/result_table.h"
#include "extract/results_layout.h"
#include "formats/format_registry.h"
#include "formats/xlsx/excel_server.h"
#include "formats/xlsx/grid_export.h"
#include "formats/xlsx/workbook_file.h"
#include "keywords/keyword_pictures.h"
#include "keywords/recommended_layout.h"
#include "pipeline/article_source.h"
#include "pipeline/extraction.h"
#include "pipeline/keyword_rows.h"
#include "platform/file_system.h"
#include "text/text_decoding.h"

namespace lumrask::cli {

namespace {

// The results grid as the extraction commands fill it.
CellGrid resultsGrid(const ResultTable& table) {
    CellGrid grid(kResultsColumns, resultsRowCount(table));
    fillResultsGrid(grid, table);
    return grid;
}

// The recommended view's grid as the results window shows it.
CellGrid recommendedGrid(std::span<const RecommendedKeyword> rows) {
    CellGrid grid(kRecommendedColumns, recommendedRowCount(rows.size()));
    writeRecommendedHeadings(grid);
    writeRecommendedBody(grid, rows);
    numberRows(grid, grid.RowCount(), kRowNumberSuffix, 0);
    return grid;
}

// The desktop program's export into the one file the options name, never opened. Results
// that a sheet cannot take all are written only when the user accepted leaving rows out.
void exportWorkbook(const CliOptions& options, const CellGrid& grid, const std::string& title,
                    std::ostream* standardOutput, std::ostream& err) {
    const std::string& file = *options.xlsx;
    const ExportExtent fits = ExportedExtent(grid, excel::kSheetRows, excel::kSheetColumns);
    if (fits.rows < grid.RowCount() && !options.truncate) {
        throwSheetTooSmall(file, grid.RowCount(), fits.rows);
    }
    excel::ExcelServerOptions server;
    server.file = file;
    server.replace = options.force;
    server.standardOutput = standardOutput;
    ExportExtent written;
    if (formatOf(OutputFormat::Xlsx).workbook(grid, title, &written, std::move(server)) != 0) {
        // The server's start check, again, for its reason.
        excel::checkFileTarget(file);
        throwCannotWriteWorkbook(file);
    }
    if (written.rows < grid.RowCount()) {
        err << kProgram << ": " << file << ": left out the last " << grid.RowCount() - written.rows
            << " of " << grid.RowCount() << " rows, more than a sheet takes\n";
    }
}

// The recommended view of an article, as the weight ranking writes it; table is made over.
void writeRecommended(const ArticleWork& work, const std::string& name,
                      const std::vector<RecommendedKeyword>& rows, ResultTable& table,
                      std::ostream& out, std::ostream& messages) {
    if (work.options.xlsx) {
        exportWorkbook(work.options, recommendedGrid(rows), recommendedSheetTitle(),
                       work.standardOutput, messages);
    } else if (work.writer) {
        table.reset();
        for (const RecommendedKeyword& r : rows) table.append(r.keyword, r.count);
        work.writer->file(out, name, table, rows);
    }
}

// The extraction's ranked list of an article, its first --top rows, with the figures (by
// text) when they were worked out.
void writeRanked(const ArticleWork& work, const std::string& name, ResultTable& table,
                 const std::vector<RecommendedKeyword>* figures, std::ostream& out,
                 std::ostream& messages) {
    const size_t top = work.options.top;
    if (top != 0 && top < static_cast<size_t>(table.used)) table.used = static_cast<int32_t>(top);
    if (work.options.xlsx) {
        exportWorkbook(work.options, resultsGrid(table), resultsSheetTitle(), work.standardOutput,
                       messages);
    } else if (work.writer) {
        work.writer->file(
            out, name, table,
            figures ? figuresOfTable(table, *figures) : std::vector<RecommendedKeyword>{});
    }
}

}  // namespace

KeywordModel ArticleWork::model() const {
    return {WordStatistics::builtIn(), idf ? *idf : IdfTable::builtIn(), stopWords,
            !options.noNewTerms};
}

ArticleResult workOnArticle(const ArticleWork& work, ArticleTask& task) {
    const AtMostParts threads(work.threads);  // reading the article included
    const CliOptions& options = work.options;
    ArticleResult result;
    result.shown = task.name == "-" ? "standard input" : task.name;
    std::ostringstream messages;
    std::ostringstream out;
    try {
        if (task.failure) std::rethrow_exception(task.failure);
        ArticleFile file = takeArticle(
            task.name, task.bytes ? std::move(*task.bytes) : readWholeFile(task.name, task.origin),
            readingChoice(options));
        warnAboutReading(messages, result.shown, file.reading,
                         options.encoding == EncodingChoice::Auto, false);
        const std::string article = articleForMatching(std::move(file));
        if (article.size() > kMaxFileSize) throwFileTooLarge(result.shown);

        // The recommended view's figures are worked out for the weight ranking and for json,
        // which always gives them; the summary's standalone counts need the segmentation too.
        const bool weight = options.rank == Ranking::Weight;
        // The pictures are of the recommended view, whichever the ranking.
        const bool pictures = options.chart || options.cloud;
        const bool recommended = weight || pictures;
        const bool json =
            options.format == OutputFormat::Json || options.format == OutputFormat::Jsonl;
        const bool figures = weight || (work.writer && json);
        const bool corpus = options.summary || options.makeIdf;
        // The weight ranking shows the recommended view alone: the extraction's own list is
        // made and ranked only for the corpus figures.
        const bool withList = !weight || corpus;
        // Their hits are kept for the figures.
        const bool walked = figures || options.summary || pictures;
        // Kept from article to article: fresh tables of this size cost their page faults. (Parts
        // on other threads name them by reference: by name they would find their own thread's.)
        thread_local ResultTable tableOfThread;
        thread_local LexiconHits hitsOfThread[2];
        ResultTable& table = tableOfThread;
        LexiconHits(&hits)[2] = hitsOfThread;  // of the system and the user lexicon
        // A short article keeps to its thread: its parts would cost more than they save.
        const bool sideBySide = work.threads != 1 && paysSideBySide(article);
        const AtMostParts parts(sideBySide ? work.threads : 1);
        const ExtractionPlan plan{
            .system = work.system,
            .user = work.user,
            .keepHits = walked,
            .list = withList,
            .sideBySide = sideBySide,
            .parallelFrom = sideBySide ? kParallelFrom : SIZE_MAX,
        };
        std::vector<RecommendedKeyword> allFigures, rows;
        // The figures of every keyword, and the view, from the hits.
        auto view = [&](const ExtractedHits& found) {
            if (options.summary || (figures && !weight)) {
                allFigures = keywordFigures(article, found.system, found.user, work.model(),
                                            plan.sideBySide, found.characters);
            }
            if (recommended) {
                rows = recommendKeywords(article, found.system, found.user, work.model(),
                                         weight ? options.top : pictureTop(options),
                                         plan.sideBySide, found.characters);
            }
        };
        extractKeywords(article, plan, table, &hits[0], &hits[1], view);
        if (corpus)
            result.keywords = documentKeywords(table, options.summary ? &allFigures : nullptr);
        if (pictures) {
            result.pictured = picturedKeywords(rows, PictureMeasure::Weight, pictureTop(options));
        }

        if (weight) {
            writeRecommended(work, task.name, rows, table, out, messages);
        } else {
            writeRanked(work, task.name, table, figures ? &allFigures : nullptr, out, messages);
        }
    } catch (...) {
        result.failure = std::current_exception();
    }
    result.messages = std::move(messages).str();
    result.output = std::move(out).str();
    return result;
}

}  // namespace lumrask::cli
