#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli_options.h"
#include "formats/result_writer.h"
#include "keywords/corpus_summary.h"
#include "keywords/recommended_keywords.h"
#include "lexicon/lexicon_list.h"
#include "platform/file_system.h"

namespace lumrask::cli {

// An article to work on.
struct ArticleTask {
    std::string name;                  // "-" is standard input
    FileOrigin origin;                 // whether it was named on the command line
    std::optional<std::string> bytes;  // its bytes when read already (standard input)
    std::exception_ptr failure;        // it could not even be found (a folder not read)
};

// What the work on an article gives, to be written in the articles' order.
struct ArticleResult {
    std::string shown;     // the name in messages
    std::string messages;  // for standard error, before the results
    std::string output;    // the article's part of the results
    std::exception_ptr failure;
    // Each keyword text once, in the order of the results, for the summary and the IDF table.
    std::vector<DocumentKeyword> keywords;
    // The keywords the pictures show (--chart, --cloud), drawn once the article is done.
    std::vector<RecommendedKeyword> pictured;
};

// What every article is worked on with, the same for all and only read, so that threads share
// it: the lexicons are loaded and indexed once.
struct ArticleWork {
    const CliOptions& options;
    const LexiconList* system;  // none: not matched
    const LexiconList* user;
    const IdfTable* idf;  // null: the built-in one
    const StopWords& stopWords;
    const ResultWriter* writer;  // null: no results of each article (--xlsx, --summary)
    // Where a workbook named "-" goes; the one article of --xlsx writes it on the calling thread.
    std::ostream* standardOutput;
    // The threads one article's work may take at once, its own included: 1 when the cores work
    // on articles of their own (or --jobs 1 asks for one thread), 0 as many as there are cores.
    size_t threads;

    // The recommended view's statistics are read from the program's image on first use, as the
    // count ranking never needs them.
    KeywordModel model() const;
};

// Reads, matches and writes one article: all that can happen to it is in the result.
ArticleResult workOnArticle(const ArticleWork& work, ArticleTask& task);

}  // namespace lumrask::cli
