#include "cli_app.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "cli_options.h"
#include "export/excel_server.h"
#include "export/grid_export.h"
#include "export/workbook_file.h"
#include "extract/matcher.h"
#include "extract/result_table.h"
#include "extract/results_layout.h"
#include "keywords/recommended_keywords.h"
#include "keywords/recommended_layout.h"
#include "keywords/stop_words.h"
#include "lexicon/user_lexicon_file.h"
#include "lexicon/user_lexicon_path.h"
#include "platform/file_system.h"
#include "platform/version.h"
#include "result_writer.h"
#include "text/text_decoding.h"

namespace lumrask::cli {

namespace {

constexpr const char* kProgram = "lumrask-cli";

void report(std::ostream& err, const Error& e) {
    err << kProgram << ": " << e.what();
    if (!e.detail().empty()) err << ": " << e.detail();
    err << '\n';
}

// One line for a failure of the step that works on name. Our own messages name the file
// already; for the others (out of memory, a library's error) the name comes first.
void report(std::ostream& err, const std::string& name, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        report(err, e);
    } catch (const std::bad_alloc&) {
        err << kProgram << ": " << name << ": out of memory\n";
    } catch (const std::exception& e) {
        err << kProgram << ": " << name << ": " << e.what() << '\n';
    }
}

// What the user should know about how a file was read: a byte order guessed, bytes that the
// encoding does not allow, zero bytes. guessed: the encoding was detected, not chosen.
void warnAboutReading(std::ostream& err, const std::string& name, const TextReading& reading,
                      bool guessed, bool lexicon) {
    const auto warning = [&]() -> std::ostream& {
        return err << kProgram << ": " << name << ": warning: ";
    };
    if (reading.unmarkedUtf16 && guessed) {
        warning() << "no byte order mark; read as " << encodingName(reading.encoding)
                  << " by its characters\n";
    }
    if (reading.invalid > 0) {
        std::ostream& out = warning();
        const char* const plural = reading.invalid == 1 ? "" : "s";
        if (reading.encoding == TextEncoding::Gbk) {
            if (guessed) out << "neither UTF-8 nor GBK; read as GBK, with ";
            out << reading.invalid << " byte sequence" << plural << " that GBK does not allow";
        } else {
            out << reading.invalid << " invalid " << encodingName(reading.encoding) << " sequence"
                << plural << " read as U+FFFD";
        }
        out << " (the first at byte offset " << reading.firstInvalid << ")\n";
    }
    if (reading.zeroBytes) {
        warning() << (lexicon ? "a zero byte ends the lexicon; what follows it is left out\n"
                              : "holds zero bytes, which text does not (UTF-16 without a byte "
                                "order mark? --encoding utf-16 reads it so)\n");
    }
}

// The user lexicon the options ask for; false when it was asked for and could not be read.
bool loadUserLexicon(const CliOptions& options, const CliEnvironment& env, LexiconList& list) {
    // The desktop program's default: lumrask.KeyWords beside it, loaded only when it is a file.
    const std::string path = options.userLexicon.value_or(
        defaultUserLexiconPath(directoryOf(env.programPath) + "lumrask"));
    if (!options.userLexicon && !fileExists(path)) return true;
    try {
        const UserLexiconLoad load = loadUserLexiconFile(list, path);
        warnAboutReading(env.err, path, load.reading, true, true);
        if (load.leftOut > 0) {
            env.err << kProgram << ": " << path << ": left out " << load.leftOut
                    << (load.leftOut == 1 ? " line" : " lines")
                    << " holding characters that GBK cannot hold (the first is line "
                    << load.firstLeftOutLine << ")\n";
        }
        return true;
    } catch (...) {
        report(env.err, path, std::current_exception());
        return false;
    }
}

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

// The stop words the options ask for: the built-in ones and the user's stop list, or none.
// Fails as loading the list fails; lines GBK cannot hold are left out with a warning.
StopWords loadStopWords(const CliOptions& options, const CliEnvironment& env) {
    StopWords words;
    if (options.noStopList) return words;
    words.add(StopWords::builtIn());
    const std::string path = options.stopList.value_or(
        defaultStopListPath(folderOf(env.programPath), env.userDataFolder, fileExists));
    if (!options.stopList && !fileExists(path)) return words;
    const UserLexiconLoad load = words.addFile(path);
    if (load.leftOut > 0) {
        env.err << kProgram << ": " << path << ": left out " << load.leftOut
                << (load.leftOut == 1 ? " line" : " lines")
                << " holding characters that GBK cannot hold (the first is line "
                << load.firstLeftOutLine << ")\n";
    }
    return words;
}

// The figures of each keyword of the table, by text: the same for a text each lexicon holds.
std::vector<RecommendedKeyword> figuresOfTable(const ResultTable& table,
                                               std::vector<RecommendedKeyword> figures) {
    std::unordered_map<std::string_view, const RecommendedKeyword*> byText;
    for (const RecommendedKeyword& f : figures) byText.emplace(f.keyword, &f);
    std::vector<RecommendedKeyword> aligned;
    aligned.reserve(static_cast<size_t>(table.used));
    for (int32_t i = 0; i < table.used; ++i) {
        aligned.push_back(*byText.at(table.hits[static_cast<size_t>(i)].KeyWord));
    }
    return aligned;
}

// The desktop program's export into the one file the options name, never opened. Results
// that a sheet cannot take all are written only when the user accepted leaving rows out.
void exportWorkbook(const CliOptions& options, const CellGrid& grid, const std::string& title,
                    std::ostream& err) {
    const std::string& file = *options.xlsx;
    const ExportExtent fits = ExportedExtent(grid, excel::kSheetRows, excel::kSheetColumns);
    if (fits.rows < grid.RowCount() && !options.truncate) {
        throwSheetTooSmall(file, grid.RowCount(), fits.rows);
    }
    excel::ExcelServerOptions server;
    server.file = file;
    server.replace = options.force;
    const excel::ExcelServerRegistration registration(server);
    ExportExtent written;
    if (ExportGridToExcel(grid, title, &written) != 0) {
        // The server's start check, again, for its reason.
        excel::checkFileTarget(file);
        throwCannotWriteWorkbook(file);
    }
    if (written.rows < grid.RowCount()) {
        err << kProgram << ": " << file << ": left out the last " << grid.RowCount() - written.rows
            << " of " << grid.RowCount() << " rows, more than a sheet takes\n";
    }
}

}  // namespace

int runCli(std::span<const std::string> args, const CliEnvironment& env) {
    CliOptions options;
    try {
        options = parseCliOptions(args);
    } catch (const UsageError& e) {
        env.err << kProgram << ": " << e.what() << "\nTry '" << kProgram
                << " --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        env.out << kUsage;
        return 0;
    }
    if (options.version) {
        env.out << kProgram << " (Lumrask) " << kVersionText << '\n';
        return 0;
    }

    // Checked before the long part of the work, and again when the file is put in place.
    if (options.xlsx) {
        try {
            if (excel::checkFileTarget(*options.xlsx) && !options.force) {
                env.err << kProgram << ": " << *options.xlsx
                        << " already exists (use --force to replace it)\n";
                return 1;
            }
        } catch (const Error& e) {
            report(env.err, e);
            return 1;
        }
    }

    bool failed = false;
    LexiconList systemList;
    LexiconList userList;
    std::vector<const LexiconList*> lists;
    try {
        if (options.lexicon != LexiconChoice::User) {
            env.loadSystemLexicon(systemList);
            lists.push_back(&systemList);
        }
    } catch (...) {
        report(env.err, "the built-in lexicon", std::current_exception());
        return 1;
    }
    if (options.lexicon != LexiconChoice::System) {
        failed |= !loadUserLexicon(options, env, userList);
        lists.push_back(&userList);
    }

    // The recommended view's figures are worked out for the weight ranking and for json, which
    // always gives them; only the ranking needs the stop words.
    const bool weight = options.rank == Ranking::Weight;
    const bool figures = weight || (options.format == OutputFormat::Json && !options.xlsx);
    StopWords stopWords;
    if (weight) {
        try {
            stopWords = loadStopWords(options, env);
        } catch (const Error& e) {
            report(env.err, e);
            return 1;
        }
    }

    std::unique_ptr<ResultWriter> writer;
    if (!options.xlsx) {
        writer = makeResultWriter(options.format, env.out, options.files.size() > 1, weight);
    }
    // Each file's results go out as soon as they are done, so that a later failure, or the end
    // of the process, loses none of them.
    const auto writeOut = [&env](const auto& write) {
        errno = 0;
        write();
        env.out.flush();
        if (env.out) return true;
        const int error = errno;
        env.err << kProgram << ": cannot write the results";
        if (error != 0) env.err << ": " << std::strerror(error);
        env.err << '\n';
        return false;
    };
    ResultTable table;
    LexiconHits hits[2];  // of lists[0] and lists[1]
    for (const std::string& name : options.files) {
        const std::string shown = name == "-" ? "standard input" : name;
        try {
            std::string bytes = name == "-" ? env.readStandardInput() : readWholeFile(name);
            const TextReading reading = detectEncoding(bytes, options.encoding);
            warnAboutReading(env.err, shown, reading, options.encoding == EncodingChoice::Auto,
                             false);
            const std::string article = articleFileToGbk(std::move(bytes), reading);
            if (article.size() > kMaxFileSize) throwFileTooLarge(shown);
            table.reset();
            if (!figures) {
                for (const LexiconList* list : lists) MatchKeyWords(*list, article, table);
                RankKeyWordResults(table);
                if (options.top != 0) table.used = std::min<int32_t>(table.used, options.top);
                if (!writer) {
                    exportWorkbook(options, resultsGrid(table), resultsSheetTitle(), env.err);
                } else if (!writeOut([&] { writer->file(name, table, {}); })) {
                    return 1;
                }
                continue;
            }
            for (size_t i = 0; i < lists.size(); ++i)
                MatchKeyWords(*lists[i], article, table, hits[i]);
            RankKeyWordResults(table);
            const LexiconHits* systemHits =
                options.lexicon != LexiconChoice::User ? &hits[0] : nullptr;
            const LexiconHits* userHits = options.lexicon == LexiconChoice::All    ? &hits[1]
                                          : options.lexicon == LexiconChoice::User ? &hits[0]
                                                                                   : nullptr;
            const KeywordModel model{WordStatistics::builtIn(), IdfTable::builtIn(), stopWords};
            if (weight) {
                const std::vector<RecommendedKeyword> rows =
                    recommendKeywords(article, systemHits, userHits, model, options.top);
                if (!writer) {
                    exportWorkbook(options, recommendedGrid(rows), recommendedSheetTitle(),
                                   env.err);
                    continue;
                }
                table.reset();
                for (const RecommendedKeyword& r : rows) table.append(r.keyword, r.count);
                if (!writeOut([&] { writer->file(name, table, rows); })) return 1;
            } else {
                if (options.top != 0) table.used = std::min<int32_t>(table.used, options.top);
                const std::vector<RecommendedKeyword> aligned =
                    figuresOfTable(table, keywordFigures(article, systemHits, userHits, model));
                if (!writeOut([&] { writer->file(name, table, aligned); })) return 1;
            }
        } catch (...) {
            report(env.err, shown, std::current_exception());
            failed = true;
        }
    }
    if (writer && !writeOut([&] { writer->finish(); })) return 1;
    return failed ? 1 : 0;
}

}  // namespace lumrask::cli
