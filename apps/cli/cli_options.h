#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/format_registry.h"
#include "pipeline/article_source.h"
#include "text/text_decoding.h"

namespace lumrask::cli {

enum class LexiconChoice { All, System, User };
enum class Ranking { Count, Weight };  // every keyword by count, or the recommended view

struct CliOptions {
    LexiconChoice lexicon = LexiconChoice::All;
    std::optional<std::string> userLexicon;  // none: the default file beside the program
    OutputFormat format = OutputFormat::Tsv;
    bool formatGiven = false;                        // --format came on the command line
    EncodingChoice encoding = EncodingChoice::Auto;  // of the articles
    const ArticleReader* inputFormat = nullptr;      // the articles' reader; none: by each file
    bool htmlAll = false;                            // every text of a web page, not its article
    std::vector<std::string> files;        // "-" is standard input; none means standard input
    std::vector<std::string> include;      // the names taken from folders; none: kDefaultInclude
    std::optional<std::string> filesFrom;  // a list of articles, one a line ("-": stdin)
    bool nulSeparated = false;             // ... the names ended by NUL bytes instead
    size_t jobs = 0;                       // articles worked on at once; 0: the cores there are
    bool summary = false;                  // one table over all articles instead of each one's
    bool mergeSummaries = false;           // the files are summaries of parts, to be merged
    std::optional<std::string> makeIdf;    // write the articles' IDF table here
    std::optional<std::string> idf;        // weigh by this IDF table instead of the built-in one
    std::optional<std::string> xlsx;       // write the results grid into this workbook instead
    bool force = false;                    // ... even over an existing one
    bool truncate = false;                 // ... leaving out the rows a sheet cannot take
    bool help = false;
    bool version = false;
    Ranking rank = Ranking::Count;
    std::optional<std::string> stopList;  // none: the default user stop list, when it exists
    bool noStopList = false;              // no stop words at all, not even the built-in ones
    bool noNewTerms = false;              // the weight ranking without the article's new terms
    size_t top = 0;                       // the first this many keywords of a ranking; 0: all
    std::optional<std::string> chart;     // draw the recommended keywords' bar chart here
    std::optional<std::string> cloud;     // ... and their word cloud here (.png or .svg)
};

// How many keywords the pictures show: --top, else kPictureTop.
size_t pictureTop(const CliOptions& options);

// The files of a folder read when --include names none: those of the kinds there are readers
// of.
extern const std::vector<std::string> kDefaultInclude;

// How the options say the articles are read.
ReadingChoice readingChoice(const CliOptions& options);

// Whether the articles' results, or the summary (also of --merge-summaries), go to standard output:
// --make-idf alone writes only its table, since over a corpus the results would be millions of
// lines.
bool writesResults(const CliOptions& options);

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Options may come as "--name value",
// "--name=value" or, for the short forms, "-n value"; "--" ends the options.
CliOptions parseCliOptions(std::span<const std::string> args);

extern const char* const kUsage;

}  // namespace lumrask::cli
