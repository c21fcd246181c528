#include "cli_app.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "cli_options.h"
#include "export/excel_server.h"
#include "export/grid_export.h"
#include "export/workbook_file.h"
#include "extract/matcher.h"
#include "extract/result_table.h"
#include "lexicon/user_lexicon_file.h"
#include "lexicon/user_lexicon_path.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "result_writer.h"
#include "text/gbk.h"
#include "text/text_decoding.h"

namespace lumrask::cli {

namespace {

constexpr const char* kProgram = "lumrask-cli";

void report(std::ostream& err, const Error& e) {
    err << kProgram << ": " << e.what();
    if (!e.detail().empty()) err << ": " << e.detail();
    err << '\n';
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

// The results grid as the extraction commands fill it: headings, "1." numbering, keyword and
// count, and a numbered empty row when nothing was found.
CellGrid resultsGrid(const ResultTable& table) {
    const int32_t n = table.used;
    CellGrid grid(3, n > 0 ? n + 1 : 2);
    grid.setCells(0, 0, encodeGbk(u"编号"));
    grid.setCells(1, 0, encodeGbk(u"关键词"));
    grid.setCells(2, 0, encodeGbk(u"数量"));
    for (int32_t i = 0; i < n; ++i) {
        grid.setCells(1, i + 1, table.hits[i].KeyWord);
        grid.setCells(2, i + 1, std::to_string(table.hits[i].Count));
    }
    for (int row = 1; row < grid.RowCount(); ++row)
        grid.setCells(0, row, std::to_string(row) + ".");
    return grid;
}

// The desktop program's export into the one file the options name, never opened.
void exportWorkbook(const CliOptions& options, const ResultTable& table) {
    excel::ExcelServerOptions server;
    server.file = *options.xlsx;
    server.replace = options.force;
    const excel::ExcelServerRegistration registration(server);
    if (ExportGridToExcel(resultsGrid(table), encodeGbk(u"文件明细")) != 0) {
        // The server's start check, again, for its reason.
        excel::prepareFolder(directoryOf(server.file).empty() ? "." : directoryOf(server.file));
        throwCannotWriteWorkbook(server.file);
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
        env.out << kProgram << " (Lumrask) V.20100202\n";
        return 0;
    }

    // Checked before the long part of the work, and again when the file is put in place.
    if (options.xlsx && !options.force && std::filesystem::exists(*options.xlsx)) {
        env.err << kProgram << ": " << *options.xlsx
                << " already exists (use --force to replace it)\n";
        return 1;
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
            const std::string bytes = name == "-" ? env.readStandardInput() : readWholeFile(name);
            const std::string article = articleFileToGbk(bytes);
            if (article.size() > kMaxFileSize)
                throwFileTooLarge(name == "-" ? "standard input" : name);
            table.reset();
            for (const LexiconList* list : lists) MatchKeyWords(*list, article, table);
            RankKeyWordResults(table);
            if (writer) {
                writer->file(name, table);
            } else {
                exportWorkbook(options, table);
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
