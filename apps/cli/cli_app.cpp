#include "cli_app.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "article_job.h"
#include "base/error.h"
#include "base/side_by_side.h"
#include "cli_options.h"
#include "cli_report.h"
#include "corpus_input.h"
#include "extract/matcher.h"
#include "formats/format_registry.h"
#include "formats/summary_reader.h"
#include "formats/xlsx/excel_server.h"
#include "formats/xlsx/workbook_file.h"
#include "keywords/corpus_summary.h"
#include "keywords/idf_table.h"
#include "keywords/recommended_keywords.h"
#include "keywords/stop_words.h"
#include "lexicon/user_lexicon_file.h"
#include "lexicon/user_lexicon_path.h"
#include "ordered_runner.h"
#include "picture_program.h"
#include "pipeline/stop_list.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "platform/version.h"

namespace lumrask::cli {

namespace {

// What a file option names comes from the command line; without the option, the default file
// was found by the program.
FileOrigin originOf(const std::optional<std::string>& option) {
    return option ? FileOrigin::Named : FileOrigin::Found;
}

// The user lexicon the options ask for; false when it was asked for and could not be read.
bool loadUserLexicon(const CliOptions& options, const CliEnvironment& env, LexiconList& list) {
    // The desktop program's default: lumrask.KeyWords beside it, loaded only when it is a file.
    const std::string path = options.userLexicon.value_or(
        defaultUserLexiconPath(directoryOf(env.programPath) + "lumrask"));
    if (!options.userLexicon && !fileExists(path)) return true;
    try {
        const UserLexiconLoad load = loadUserLexiconFile(list, path, originOf(options.userLexicon));
        warnAboutReading(env.err, path, load.reading, true, true);
        warnAboutLeftOut(env.err, path, load);
        return true;
    } catch (...) {
        report(env.err, path, std::current_exception());
        return false;
    }
}

// The stop words the options ask for: the built-in ones and the user's stop list, or none.
// Fails as loading the list fails; lines GBK cannot hold are left out with a warning.
StopWords stopWordsOf(const CliOptions& options, const CliEnvironment& env) {
    StopListLoad stop = loadStopWords({.file = options.stopList,
                                       .none = options.noStopList,
                                       .programFolder = folderOf(env.programPath),
                                       .userDataFolder = env.userDataFolder});
    if (stop.load) warnAboutLeftOut(env.err, stop.path, *stop.load);
    return std::move(stop.words);
}

// Threads beyond a few a core would only take turns on the cores, each holding its tables.
constexpr size_t kJobsPerCore = 4;

// An output's target, checked before the long part of the work: an existing file is replaced
// only with --force. A FIFO, a device or standard output is written through, not replaced, and
// needs none.
bool mayWriteTo(OutputTarget target, const std::string& name, bool force, std::ostream& err) {
    if (target != OutputTarget::ExistingFile || force) return true;
    err << kProgram << ": " << name << " already exists (use --force to replace it)\n";
    return false;
}

// The outputs' targets, checked before the long part of the work, and again when each file is
// put in place; false when one may not be written, said on standard error.
bool mayWriteOutputs(const CliOptions& options, const CliEnvironment& env) {
    try {
        if (options.xlsx && !mayWriteTo(excel::checkFileTarget(*options.xlsx), *options.xlsx,
                                        options.force, env.err)) {
            return false;
        }
        if (options.makeIdf && !mayWriteTo(checkOutputTarget(*options.makeIdf, fileErrors()),
                                           *options.makeIdf, options.force, env.err)) {
            return false;
        }
        for (const auto& picture : {options.chart, options.cloud}) {
            if (picture && !mayWriteTo(checkOutputTarget(*picture, fileErrors()), *picture,
                                       options.force, env.err)) {
                return false;
            }
        }
    } catch (const Error& e) {
        report(env.err, e);
        return false;
    }
    return true;
}

// Writes to standard output, flushed, so that a later failure, or the end of the process, loses
// nothing written; false when it could not be written, said on standard error.
template <typename Write>
bool writeOut(const CliEnvironment& env, const Write& write) {
    errno = 0;
    write();
    env.out.flush();
    if (env.out) return true;
    const int error = errno;
    env.err << kProgram << ": cannot write the results";
    if (error != 0) env.err << ": " << std::strerror(error);
    env.err << '\n';
    return false;
}

// The corpus's tables the options ask for: its summary on standard output and its IDF table
// in the OUT of --make-idf. False when one could not be written, or no article was read for
// the IDF table, said on standard error.
bool writeCorpusTables(const CliOptions& options, const CliEnvironment& env,
                       const CorpusSummary& summary, bool summaryAsked) {
    if (summaryAsked &&
        !writeOut(env, [&] { formatOf(options.format).corpus(env.out, summary, options.top); })) {
        return false;
    }
    if (!options.makeIdf) return true;
    try {
        if (summary.documents() == 0) throwNoArticleForIdf(*options.makeIdf);
        std::ostringstream table;
        formatOf(OutputFormat::Idf).corpus(table, summary, 0);
        const std::string text = std::move(table).str();
        writeOutputFile(
            *options.makeIdf, options.force,
            [&text](const std::string& path, const std::string& name) {
                writeTextFile(path, text, name, fileErrors());
            },
            fileErrors(), &env.out);
    } catch (const Error& e) {
        report(env.err, e);
        return false;
    }
    // Alone, the table gets a word of what went into it.
    if (!writesResults(options)) {
        env.err << kProgram << ": " << summary.documents()
                << (summary.documents() == 1 ? " article read, " : " articles read, ")
                << summary.keywordCount() << (summary.keywordCount() == 1 ? " word" : " words")
                << " in the IDF table " << *options.makeIdf << '\n';
    }
    return true;
}

// --merge-summaries: the parts' summaries, read and added in their order, written as one run
// over the whole corpus writes its summary and IDF table.
int mergeSummaries(const CliOptions& options, const CliEnvironment& env) {
    CorpusSummary summary;
    for (const std::string& part : options.files) {
        try {
            const bool standardInput = part == "-";
            addSummaryPart(
                summary,
                standardInput ? env.readStandardInput() : readWholeFile(part, FileOrigin::Named),
                standardInput ? "standard input" : part);
        } catch (const Error& e) {
            report(env.err, e);
            return 1;
        }
    }
    return writeCorpusTables(options, env, summary, writesResults(options)) ? 0 : 1;
}

// The lexicons, stop words, IDF table and list of articles the options ask for, loaded before
// any article is read.
struct Inputs {
    LexiconList systemList;
    LexiconList userList;
    StopWords stopWords;  // only the weight ranking takes out stop words
    std::optional<IdfTable> idf;
    std::istringstream fileList;  // the list of --files-from, read whole first
    bool userLexiconFailed = false;
};

// False when an input without which nothing can be done could not be read, said on standard
// error. A user lexicon that cannot be read is said too, and the work goes on without it.
bool loadInputs(const CliOptions& options, const CliEnvironment& env, Inputs& in) {
    try {
        if (options.lexicon != LexiconChoice::User) env.loadSystemLexicon(in.systemList);
    } catch (...) {
        report(env.err, "the built-in lexicon", std::current_exception());
        return false;
    }
    if (options.lexicon != LexiconChoice::System) {
        in.userLexiconFailed = !loadUserLexicon(options, env, in.userList);
    }
    try {
        if (options.rank == Ranking::Weight) in.stopWords = stopWordsOf(options, env);
        if (options.idf) in.idf = IdfTable::loadFile(*options.idf, FileOrigin::Named);
        // Read whole first, so that a list that cannot be read (a folder, a read error midway)
        // fails as such rather than as a shorter list.
        if (options.filesFrom) {
            in.fileList.str(*options.filesFrom == "-"
                                ? env.readStandardInput()
                                : readWholeFile(*options.filesFrom, FileOrigin::Named));
        }
    } catch (const Error& e) {
        report(env.err, e);
        return false;
    }
    return true;
}

// How many articles are worked on at once: one article on all cores, in pieces when it is
// long; else an article per core, or the jobs asked for, but no more than there are articles.
// The first articles are taken ahead to see; a request lowered is said on standard error.
size_t jobsFor(const CliOptions& options, bool oneArticle, CorpusInput& input,
               std::deque<CorpusItem>& ahead, std::ostream& err) {
    const size_t cores = coresForThisProcess();
    const size_t most =
        oneArticle ? 1 : std::min(options.jobs != 0 ? options.jobs : cores, kJobsPerCore * cores);
    while (ahead.size() < most) {
        std::optional<CorpusItem> item = input.next();
        if (!item) break;
        ahead.push_back(std::move(*item));
    }
    const size_t jobs = std::max<size_t>(1, ahead.size());
    if (!oneArticle && options.jobs > jobs && !ahead.empty()) {
        err << kProgram << ": --jobs " << options.jobs << " lowered to " << jobs << " (";
        if (ahead.size() < most) {
            err << ahead.size() << (ahead.size() == 1 ? " article)\n" : " articles)\n");
        } else {
            err << kJobsPerCore << " for each of the " << cores << " cores)\n";
        }
    }
    return jobs;
}

// The articles of the corpus worked on `jobs` at once and delivered in their order: each one's
// results written as soon as it and those before it are done, its keywords added to summary.
class ArticleRun {
  public:
    ArticleRun(const CliEnvironment& env, const ArticleWork& work, CorpusInput& input,
               std::deque<CorpusItem>& ahead)
        : env_(env), work_(work), input_(input), ahead_(ahead) {}

    // False when the results could not be written. Jobs beyond the cores are articles taken
    // ahead, not threads: more threads at work than cores would only take turns on them.
    bool run(size_t jobs) {
        runInOrder<ArticleTask, ArticleResult>(
            std::min(jobs, coresForThisProcess()), 4 * jobs, [this] { return next(); },
            [this](ArticleTask& task) { return workOnArticle(work_, task); },
            [this](ArticleResult& result) { return deliver(result); });
        return !writeFailed_;
    }
    bool anyWritten() const { return anyWritten_; }
    bool anyFailed() const { return failed_; }
    const CorpusSummary& summary() const { return summary_; }
    // The keywords of the pictures, when the one article was read.
    const std::vector<RecommendedKeyword>* pictured() const {
        return pictured_ ? &*pictured_ : nullptr;
    }

  private:
    std::optional<ArticleTask> next() {
        std::optional<CorpusItem> item;
        if (ahead_.empty()) {
            item = input_.next();
        } else {
            item = std::move(ahead_.front());
            ahead_.pop_front();
        }
        if (!item) return std::nullopt;
        const bool standardInput = item->name == "-" && !item->failure;
        ArticleTask task{std::move(item->name), item->origin, std::nullopt, item->failure};
        if (standardInput) {
            try {
                task.bytes = env_.readStandardInput();
            } catch (...) {
                task.failure = std::current_exception();
            }
        }
        return task;
    }

    bool deliver(ArticleResult& result) {
        env_.err << result.messages;
        if (result.failure) {
            report(env_.err, result.shown, result.failure);
            failed_ = true;
            return true;
        }
        const CliOptions& options = work_.options;
        if (options.summary || options.makeIdf) summary_.addDocument(result.keywords);
        if (options.chart || options.cloud) pictured_ = std::move(result.pictured);
        if (!work_.writer) return true;
        const bool first = !anyWritten_;
        anyWritten_ = true;
        if (writeOut(env_, [&] { env_.out << work_.writer->before(first) << result.output; })) {
            return true;
        }
        writeFailed_ = true;
        return false;
    }

    const CliEnvironment& env_;
    const ArticleWork& work_;
    CorpusInput& input_;
    std::deque<CorpusItem>& ahead_;
    CorpusSummary summary_;
    bool anyWritten_ = false;
    bool failed_ = false;
    bool writeFailed_ = false;
    std::optional<std::vector<RecommendedKeyword>> pictured_;
};

// The pictures the options ask for of the article's keywords, drawn by the pictures program;
// false when one could not be written, said on standard error.
bool writePictures(const CliOptions& options, const CliEnvironment& env,
                   const std::vector<RecommendedKeyword>& keywords) {
    try {
        return runPicturesProgram({options.chart, options.cloud, options.force, keywords}, env.err);
    } catch (const Error& e) {
        report(env.err, e);
        return false;
    }
}

}  // namespace

int runCli(std::span<const std::string> args, const CliEnvironment& env) {
    CliOptions options;
    const auto usageError = [&env](const std::string& message) {
        env.err << kProgram << ": " << message << "\nTry '" << kProgram
                << " --help' for more information.\n";
        return 2;
    };
    try {
        options = parseCliOptions(args);
    } catch (const UsageError& e) {
        return usageError(e.what());
    }
    if (options.help) {
        env.out << kUsage;
        return 0;
    }
    if (options.version) {
        env.out << kProgram << " (Lumrask) " << kVersion << '\n';
        return 0;
    }
    const bool oneArticle =
        !options.filesFrom && options.files.size() == 1 && !isFolderArgument(options.files[0]);
    if (options.xlsx && !oneArticle)
        return usageError("option '--xlsx' takes the results of one FILE");

    if (!mayWriteOutputs(options, env)) return 1;
    if (options.mergeSummaries) return mergeSummaries(options, env);

    Inputs in;
    if (!loadInputs(options, env, in)) return 1;
    std::unique_ptr<ResultWriter> writer;
    if (writesResults(options) && !options.summary) {
        writer = formatOf(options.format).results(!oneArticle, options.rank == Ranking::Weight);
    }
    CorpusInput input(options.files, options.include, options.filesFrom ? &in.fileList : nullptr,
                      options.nulSeparated);
    std::deque<CorpusItem> ahead;
    const size_t jobs = jobsFor(options, oneArticle, input, ahead, env.err);
    const ArticleWork work{
        .options = options,
        .system = options.lexicon != LexiconChoice::User ? &in.systemList : nullptr,
        .user = options.lexicon != LexiconChoice::System ? &in.userList : nullptr,
        .idf = in.idf ? &*in.idf : nullptr,
        .stopWords = in.stopWords,
        .writer = writer.get(),
        .standardOutput = &env.out,
        // --jobs N for one article is the threads it may take.
        .threads = jobs > 1 ? 1 : options.jobs,
    };

    if (writer && !writeOut(env, [&] { writer->begin(env.out); })) return 1;
    ArticleRun articles(env, work, input, ahead);
    if (!articles.run(jobs)) return 1;
    if (writer && !writeOut(env, [&] { writer->end(env.out, articles.anyWritten()); })) return 1;
    if (!writeCorpusTables(options, env, articles.summary(), options.summary)) return 1;
    if (articles.pictured() && !writePictures(options, env, *articles.pictured())) return 1;
    return in.userLexiconFailed || articles.anyFailed() ? 1 : 0;
}

}  // namespace lumrask::cli
