#include "cli_app.h"

#include <limits>
#include <memory>
#include <vector>

#include "base/error.h"
#include "cli_options.h"
#include "export/excel_server.h"
#include "export/grid_export.h"
#include "export/workbook_file.h"
#include "extract/matcher.h"
#include "extract/result_table.h"
#include "extract/results_layout.h"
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

std::string readAll(std::istream& in) {
    std::string text;
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) throwStreamReadError("standard input");
    return text;
}

// The user lexicon the options ask for; false when it was asked for and could not be read.
bool loadUserLexicon(const CliOptions& options, const CliEnvironment& env, LexiconList& list) {
    // The desktop program's default: lumrask.KeyWords beside it, loaded only when it exists.
    const std::string path = options.userLexicon.value_or(
        defaultUserLexiconPath(directoryOf(env.programPath) + "lumrask"));
    if (!options.userLexicon && !fileExists(path)) return true;
    try {
        const UserLexiconLoad load = loadUserLexiconFile(list, path);
        if (load.leftOut > 0) {
            env.err << kProgram << ": " << path << ": left out " << load.leftOut
                    << (load.leftOut == 1 ? " line" : " lines")
                    << " holding characters that GBK cannot hold (the first is line "
                    << load.firstLeftOutLine << ")\n";
        }
        return true;
    } catch (const Error& e) {
        report(env.err, e);
        return false;
    }
}

// The results grid as the extraction commands fill it.
CellGrid resultsGrid(const ResultTable& table) {
    CellGrid grid(kResultsColumns, resultsRowCount(table));
    fillResultsGrid(grid, table);
    return grid;
}

// The desktop program's export into the one file the options name, never opened. Results
// that a sheet cannot take all are written only when the user accepted leaving rows out.
void exportWorkbook(const CliOptions& options, const ResultTable& table, std::ostream& err) {
    const CellGrid grid = resultsGrid(table);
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
    if (ExportGridToExcel(grid, resultsSheetTitle(), &written) != 0) {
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
    } catch (const Error& e) {
        report(env.err, e);
        return 1;
    }
    if (options.lexicon != LexiconChoice::System) {
        failed |= !loadUserLexicon(options, env, userList);
        lists.push_back(&userList);
    }

    std::unique_ptr<ResultWriter> writer;
    if (!options.xlsx) writer = makeResultWriter(options.format, env.out, options.files.size() > 1);
    ResultTable table;
    for (const std::string& name : options.files) {
        try {
            const std::string bytes = name == "-" ? readAll(env.in) : readWholeFile(name);
            const std::string article = articleFileToGbk(bytes);
            if (article.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
                throw Error(name + ": the article is too large (2 GiB at most)");
            }
            table.reset();
            for (const LexiconList* list : lists) MatchKeyWords(*list, article, table);
            RankKeyWordResults(table);
            if (writer) {
                writer->file(name, table);
            } else {
                exportWorkbook(options, table, env.err);
            }
        } catch (const Error& e) {
            report(env.err, e);
            failed = true;
        }
    }
    if (writer) writer->finish();
    env.out.flush();
    if (!env.out) {
        env.err << kProgram << ": cannot write the results\n";
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace lumrask::cli
