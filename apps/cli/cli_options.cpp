/*
 * Turns the arguments of the command line into a CliOptions, or throws a UsageError whose message
 * names what is wrong. parseCliOptions walks the arguments once from left to right: a flag sets
 * its bool through a pointer to member, an option with a value goes through setValue and the parse
 * functions, and the rest are file names. Only when all are read does completeAndCheck fill in
 * defaults and refuse combinations, so the order of the options makes no difference to those
 * checks. The small functions between them answer, from a finished CliOptions, questions the rest
 * of the program asks: how to read, whether results are written, how many keywords a picture
 * shows.
 */
#include "cli_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

#include "keywords/keyword_pictures.h"

namespace lumrask::cli {

// Printed as it stands for --help, so it ends with its own line end. The limits and defaults in it
// are written out by hand: "1 to 1000000" repeats kMostJobs, "4 for each core" repeats
// kJobsPerCore in cli_app.cpp, and the --include patterns repeat kDefaultInclude. Whoever changes
// one of them has to change this text too.
const char* const kUsage =
    "Usage: lumrask-cli [OPTION]... [FILE]...\n"
    "  or:  lumrask-cli --merge-summaries [--format=FORMAT] [--top=N] [--make-idf=OUT]\n"
    "                   [--force] [SUMMARY]...\n"
    "Find the keywords of Chinese articles: every entry of the built-in lexicon and of a user\n"
    "lexicon that occurs in an article, with its count, largest count first.\n"
    "\n"
    "With no FILE, or when FILE is -, read standard input, whatever it is. A FILE must be a\n"
    "regular file, a FIFO (as <(...) gives, read as standard input is; a file an option names\n"
    "may be one too) or a folder, whose files matching --include are read, in its subfolders\n"
    "too, in the order of their names, folder by folder (links to folders are not followed);\n"
    "a device, or a FIFO in a folder or a LIST, is refused. No input may be larger than\n"
    "2 GiB. Articles and user lexicons may be UTF-8 (with or without a byte order mark),\n"
    "UTF-16 (with one, or without when its characters show it), UTF-32 with a byte order\n"
    "mark, or GBK. UTF-8 with a few bad bytes is still UTF-8; a warning gives their count\n"
    "and where the first is, as it does for other bytes an encoding does not allow.\n"
    "\n"
    "  -l, --lexicon=WHICH      the lexicons to match: all (default), system or user\n"
    "  -u, --user-lexicon=FILE  the user lexicon, one keyword per line (default:\n"
    "                           lumrask.KeyWords beside the program, when it exists)\n"
    "  -f, --format=FORMAT      tsv (default: KEYWORD<TAB>COUNT lines), csv, json or\n"
    "                           jsonl (one JSON object a line per article, as json gives\n"
    "                           each file, written as soon as the article is done)\n"
    "  -e, --encoding=ENCODING  the articles' encoding: auto (default), gbk, utf-8 or utf-16;\n"
    "                           GBK text that happens to be valid UTF-8 needs gbk; a web\n"
    "                           page's byte order mark still decides, else this does\n"
    "                           before the charset it declares\n"
    "      --input-format=KIND  how the articles are read: auto (default: by the content\n"
    "                           first, a web page, a Word or OpenDocument file or a PDF, else\n"
    "                           by the extension: .html .htm .xhtml, .docx, .odt, .pdf, .md\n"
    "                           .markdown; any other file is text), text, html, docx, odt,\n"
    "                           pdf or markdown\n"
    "      --html-all           every text of a web page, not only its article (without\n"
    "                           it, the navigation, headers, footers and menus around the\n"
    "                           article are left out)\n"
    "      --xlsx=OUT.xlsx      write the results of the one FILE into the Excel workbook\n"
    "                           OUT.xlsx (- for standard output), as the desktop program's\n"
    "                           Excel export does\n"
    "      --force              with --xlsx, --make-idf, --chart or --cloud, replace OUT\n"
    "                           when it is a file; the new one keeps its permissions\n"
    "      --truncate           with --xlsx, when the results take more rows than a sheet\n"
    "                           holds, write those that fit and leave out the rest\n"
    "                           (without it, nothing is written)\n"
    "      --rank=RANKING       count (default: every keyword found, largest count first)\n"
    "                           or weight: the recommended keywords, merged by text, with\n"
    "                           Latin terms found twice or more, less the stop words and\n"
    "                           what is never a word of the article, weightiest first;\n"
    "                           the lines are then KEYWORD<TAB>COUNT<TAB>STANDALONE<TAB>\n"
    "                           DENSITY<TAB>WEIGHT (density in percent)\n"
    "      --stop-list=FILE     more stop words, one a line (default: lumrask.StopWords\n"
    "                           beside the program, else in ~/.local/share/Lumrask, when\n"
    "                           it exists)\n"
    "      --no-stop-list       keep the stop words in the ranking, the built-in ones too\n"
    "      --no-new-terms       leave out of the weight ranking the terms the article makes\n"
    "                           of its own, which no lexicon holds (json marks them \"new\")\n"
    "      --top=N              only the first N keywords of the ranking\n"
    "      --chart=OUT          draw a bar chart of the recommended keywords' weights, with\n"
    "                           their densities, into OUT, a .png or .svg file: the first\n"
    "                           --top of them (default: 20), whichever the ranking; alone,\n"
    "                           it writes only the picture, the results too with --format\n"
    "      --cloud=OUT          draw a word cloud of the same keywords into OUT (.png or\n"
    "                           .svg), each one's size by its weight; the same article\n"
    "                           always gives the same cloud\n"
    "      --include=GLOB       the files to read in a folder FILE (default: *.txt *.html\n"
    "                           *.htm *.md *.docx *.odt *.pdf; --include '*.txt' reads the\n"
    "                           text files alone); may be given more than once; a folder\n"
    "                           where none matches is an error\n"
    "      --files-from=LIST    read the articles named in LIST, one path a line (- for\n"
    "                           standard input), after those of the command line\n"
    "  -0, --null               the names in LIST end with a NUL byte, not a line end\n"
    "  -j, --jobs=N             work on N articles at once (default: the cores available),\n"
    "                           1 to 1000000, lowered to the number of articles and to 4\n"
    "                           for each core, with a note; the results come in the order\n"
    "                           of the articles all the same\n"
    "      --summary            instead of each article's results, one table over them all:\n"
    "                           KEYWORD<TAB>COUNT<TAB>STANDALONE<TAB>DOCUMENTS, the total\n"
    "                           count, the total standalone count and the number of\n"
    "                           articles holding the keyword, largest count first (equal\n"
    "                           counts in the order first seen); a text in both lexicons, or\n"
    "                           twice in one, is one keyword here, as in the weight ranking\n"
    "      --make-idf=OUT       write the articles' IDF table into OUT (- for standard\n"
    "                           output): one \"word idf\" a line in UTF-8, as jieba's\n"
    "                           idf.txt, idf being ln(articles / articles holding the\n"
    "                           word), most frequent first; alone, it writes only the\n"
    "                           table and a line of what it holds on standard error, the\n"
    "                           results too with --format or --summary; with no article\n"
    "                           read, no table\n"
    "      --merge-summaries    the FILEs are summaries of parts of a corpus, as --summary\n"
    "                           --format=json writes them (- for standard input), in the\n"
    "                           corpus's order: write the summary (tsv, csv or json, --top)\n"
    "                           and the IDF table (--make-idf) that one run over the\n"
    "                           whole corpus writes; with no FILE, those of no article\n"
    "      --idf=FILE           weigh keywords by the IDF table FILE (\"word idf\" lines, as\n"
    "                           --make-idf writes) instead of the built-in one\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Formats: tsv writes a TAB, CR, LF or backslash inside a keyword or file name as \\t,\n"
    "\\r, \\n or \\\\. csv opens in a spreadsheet (UTF-8 with a byte order mark); a field\n"
    "beginning with =, +, -, @, TAB or CR gets an apostrophe before it, inside its quotes,\n"
    "so that a spreadsheet shows it as text and never runs it as a formula. json gives\n"
    "{\"files\": [{\"file\", \"total\", \"keywords\": [{\"keyword\", \"count\", \"standalone\",\n"
    "\"density\", \"weight\"}]}]}, a keyword's standalone count being how often it is a word\n"
    "of the article, whichever the ranking; a file name that is not UTF-8 has U+FFFD for\n"
    "what is not, and its bytes, base64, in \"file_bytes\". With --summary, json gives\n"
    "{\"documents\": N, \"keywords\": [{\"keyword\", \"count\", \"standalone\", \"documents\",\n"
    "\"first\"}]}, \"first\" numbering the keywords in the order first seen (articles in\n"
    "their order, an article's keywords in the order of its results), so that summaries\n"
    "of parts of a corpus can be merged.\n"
    "\n"
    "An OUT of --xlsx, --make-idf, --chart or --cloud that is a file is written beside it\n"
    "and moved into place whole; an existing one is replaced only with --force. A FIFO or\n"
    "a character device (/dev/null) is written through, once the content is complete,\n"
    "never replaced. A symbolic link stays: the file it names is replaced where it stands,\n"
    "written beside that file. A link to a missing file, a folder, a socket or a block\n"
    "device is refused.\n"
    "\n"
    "With several FILEs, a folder or --files-from, each file's results stand under its\n"
    "name. Exit status: 0 when every file was read, 1 when a file, a folder, the user\n"
    "lexicon, the stop list or the IDF table could not be read, or a folder held no file\n"
    "to read (the results of the other files are written all the same), the results, the\n"
    "workbook, the IDF table or a picture could not be written, 2 for a wrong command\n"
    "line.\n";

namespace {

// The merge of summaries takes only what writes its summary and its IDF table.
void checkMergeOptions(const CliOptions& options) {
    // A fresh CliOptions holds the defaults to compare with, so they are not repeated here. An
    // option given its default value, such as --rank=count, therefore cannot be told from one left
    // out and passes.
    const CliOptions plain;
    // A new option that the merge does not use has to be added to this condition, or the merge
    // would accept it and silently ignore it. --truncate needs no test here: with --xlsx refused,
    // completeAndCheck refuses it in its turn.
    if (options.lexicon != plain.lexicon || options.userLexicon ||
        options.encoding != plain.encoding || options.inputFormat || options.htmlAll ||
        options.xlsx || options.rank != plain.rank || options.stopList || options.noStopList ||
        options.noNewTerms || !options.include.empty() || options.filesFrom ||
        options.nulSeparated || options.jobs != plain.jobs || options.idf || options.chart ||
        options.cloud) {
        throw UsageError(
            "option '--merge-summaries' takes only --format, --top, --make-idf and --force");
    }
    // jsonl gives one object a line for each article, but a merge has no articles to write, only
    // the totals of the parts.
    if (options.format == OutputFormat::Jsonl) {
        throw UsageError("option '--merge-summaries' writes tsv, csv or json, one table");
    }
}

// More jobs than any machine runs; beyond a few a core they are lowered anyway.
constexpr size_t kMostJobs = 1'000'000;

// An option that takes a value, either as --name=VALUE or as the argument after it. It holds only
// the names: what the value means is decided in setValue, which knows the option by its address.
struct ValueOption {
    std::string_view longName;
    // '\0' when there is only the long form.
    char shortName;
};

// The options that take no value: each sets its field.
struct Flag {
    // Without the leading dashes, which the comparison in parseCliOptions adds.
    std::string_view longName;
    // '\0' when there is only the long form.
    char shortName;
    // The field of CliOptions to set to true. A flag can only switch on: none has a form that sets
    // its field back to false.
    bool CliOptions::*set;
};
// A new flag needs only a line here and its field in CliOptions; parseCliOptions finds it by
// itself. The array's size is written out, so it has to grow with the list, or the extra line does
// not compile.
constexpr std::array<Flag, 10> kFlags{{
    {"help", 'h', &CliOptions::help},
    {"version", 'V', &CliOptions::version},
    {"force", '\0', &CliOptions::force},
    {"truncate", '\0', &CliOptions::truncate},
    {"no-stop-list", '\0', &CliOptions::noStopList},
    {"no-new-terms", '\0', &CliOptions::noNewTerms},
    {"null", '0', &CliOptions::nulSeparated},
    {"summary", '\0', &CliOptions::summary},
    {"merge-summaries", '\0', &CliOptions::mergeSummaries},
    {"html-all", '\0', &CliOptions::htmlAll},
}};

// A new option with a value has three places: its constant here, the list of candidates in
// parseCliOptions and a line in setValue. Left out of the candidates it is an unknown option; left
// out of setValue its value is accepted and dropped without a word.
constexpr ValueOption kLexicon{"lexicon", 'l'};
constexpr ValueOption kUserLexicon{"user-lexicon", 'u'};
constexpr ValueOption kFormat{"format", 'f'};
constexpr ValueOption kEncoding{"encoding", 'e'};
constexpr ValueOption kInputFormat{"input-format", '\0'};
constexpr ValueOption kXlsx{"xlsx", '\0'};  // long form only
constexpr ValueOption kRank{"rank", '\0'};
constexpr ValueOption kStopList{"stop-list", '\0'};
constexpr ValueOption kTop{"top", '\0'};
constexpr ValueOption kInclude{"include", '\0'};
constexpr ValueOption kFilesFrom{"files-from", '\0'};
constexpr ValueOption kJobs{"jobs", 'j'};
constexpr ValueOption kMakeIdf{"make-idf", '\0'};
constexpr ValueOption kIdf{"idf", '\0'};
constexpr ValueOption kChart{"chart", '\0'};
constexpr ValueOption kCloud{"cloud", '\0'};

// Compared exactly, as the encodings and rankings below are: "All" or an empty value is refused,
// with the choices in the message.
LexiconChoice parseLexicon(const std::string& v) {
    if (v == "all") return LexiconChoice::All;
    if (v == "system") return LexiconChoice::System;
    if (v == "user") return LexiconChoice::User;
    throw UsageError("invalid lexicon '" + v + "' (choose all, system or user)");
}

// Being known to the registry is not enough: a format whose entry cannot write an article's
// results is refused with the same message as an unknown one. runCli relies on this, as it calls
// the format's results without testing it.
OutputFormat parseFormat(const std::string& v) {
    const Format* format = findFormat(v);
    if (format && format->results) return format->id;
    throw UsageError("invalid format '" + v + "' (choose " + resultFormatNames() + ")");
}

// Auto can also be chosen by name, which lets a later --encoding=auto undo an earlier
// --encoding=gbk.
EncodingChoice parseEncoding(const std::string& v) {
    if (v == "auto") return EncodingChoice::Auto;
    if (v == "gbk") return EncodingChoice::Gbk;
    if (v == "utf-8") return EncodingChoice::Utf8;
    if (v == "utf-16") return EncodingChoice::Utf16;
    throw UsageError("invalid encoding '" + v + "' (choose auto, gbk, utf-8 or utf-16)");
}

// auto, or the name of a reader.
const ArticleReader* parseInputFormat(const std::string& v) {
    // Null stands for auto, so --input-format=auto leaves the field as if the option had not been
    // given, and checkMergeOptions lets it pass.
    if (v == "auto") return nullptr;
    // CliOptions keeps this pointer, not a copy of the reader, so the reader has to outlive the
    // options.
    if (const ArticleReader* reader = findArticleReader(v)) return reader;
    // The choices come from the list of readers, so a new reader appears in the message without a
    // change here. The last name is joined with " or ", the others with a comma: readers text,
    // html and pdf would give "auto, text, html or pdf".
    std::string names = "auto";
    const auto readers = articleReaders();
    for (size_t i = 0; i < readers.size(); ++i) {
        names += (i + 1 == readers.size() ? " or " : ", ") + std::string(readers[i].name);
    }
    throw UsageError("invalid input format '" + v + "' (choose " + names + ")");
}

// With weight, loadInputs also loads the stop words, and the formats get the columns of the
// recommended view.
Ranking parseRanking(const std::string& v) {
    if (v == "count") return Ranking::Count;
    if (v == "weight") return Ranking::Weight;
    throw UsageError("invalid ranking '" + v + "' (choose count or weight)");
}

// A whole number from 1 to most; what names what it counts in the message.
size_t parseCount(const std::string& v, const char* what, size_t most = SIZE_MAX) {
    // Stays 0 when from_chars finds no number. As 0 is refused below, a 0 in options.top or
    // options.jobs can only mean that the option was not given, and other code reads it so.
    size_t n = 0;
    // from_chars skips no spaces and takes no sign for an unsigned number, so " 5", "+5" and "-5"
    // are errors, as is a number too large for size_t. It stops at the first character that is not
    // a digit: "20k" gives 20 without an error, and only the comparison of end with the end of the
    // text refuses it.
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || error != std::errc() || end != v.data() + v.size() || n == 0 || n > most) {
        // For --jobs=0 the message reads: invalid number of jobs '0' (a whole number from 1 to
        // 1000000). Without an upper limit of its own, as for --top, it says "1 or more" instead
        // of showing SIZE_MAX.
        const std::string range =
            most == SIZE_MAX ? ", 1 or more" : " from 1 to " + std::to_string(most);
        throw UsageError(std::string("invalid number of ") + what + " '" + v + "' (a whole number" +
                         range + ")");
    }
    return n;
}

// Gives the option the value the command line gave it.
void setValue(CliOptions& options, const ValueOption* option, const std::string& value) {
    // The comparisons are of addresses, so option has to point to one of the constants above, not
    // to a copy. An option given twice keeps its last value, except --include.
    if (option == &kLexicon) options.lexicon = parseLexicon(value);
    if (option == &kFormat) {
        options.format = parseFormat(value);
        // Tells --format=tsv from no --format at all, which the format alone cannot. writesResults
        // needs the difference.
        options.formatGiven = true;
    }
    if (option == &kEncoding) options.encoding = parseEncoding(value);
    if (option == &kInputFormat) options.inputFormat = parseInputFormat(value);
    if (option == &kUserLexicon) options.userLexicon = value;
    if (option == &kXlsx) options.xlsx = value;
    if (option == &kRank) options.rank = parseRanking(value);
    if (option == &kStopList) options.stopList = value;
    if (option == &kTop) options.top = parseCount(value, "keywords");
    // Appended, not replaced: each --include adds a pattern. The list is still empty after parsing
    // when none was given, which completeAndCheck uses to put in the defaults.
    if (option == &kInclude) options.include.push_back(value);
    if (option == &kFilesFrom) options.filesFrom = value;
    if (option == &kJobs) options.jobs = parseCount(value, "jobs", kMostJobs);
    if (option == &kMakeIdf) options.makeIdf = value;
    if (option == &kIdf) options.idf = value;
    if (option == &kChart) options.chart = value;
    if (option == &kCloud) options.cloud = value;
}

}  // namespace

// Used only when no --include is given. Patterns from the command line take the place of this list
// and do not add to it.
const std::vector<std::string> kDefaultInclude{"*.txt",  "*.html", "*.htm", "*.md",
                                               "*.docx", "*.odt",  "*.pdf"};

// The values are matched to the fields of ReadingChoice by position, so their order here has to
// follow the order there.
ReadingChoice readingChoice(const CliOptions& options) {
    return {options.inputFormat, options.encoding, options.htmlAll};
}

// Whether results go to standard output. --chart=a.svg alone gives false and only the picture is
// made; --chart=a.svg --format=tsv gives true, although tsv is the default. With --xlsx it is
// false whatever else is given. runCli makes a writer by this answer, mergeSummaries writes its
// summary by it, and writeCorpusTables adds its line about the IDF table only when it is false.
bool writesResults(const CliOptions& options) {
    const bool otherOutput = options.makeIdf || options.chart || options.cloud;
    return !options.xlsx && (!otherOutput || options.formatGiven || options.summary);
}

// The same number bounds the keywords worked out for a picture and those drawn: --top=5 gives 5,
// and without --top it is kPictureTop rather than every keyword.
size_t pictureTop(const CliOptions& options) {
    return options.top != 0 ? options.top : kPictureTop;
}

namespace {

// Fills in the defaults and refuses the options that do not go together.
void completeAndCheck(CliOptions& options) {
    // Has to come before the defaults are filled in below: once include holds kDefaultInclude,
    // every merge would look as if --include had been given and be refused.
    if (options.mergeSummaries) checkMergeOptions(options);
    // Standard input is the article when nothing else names one. With --files-from the list names
    // them, and adding "-" would also wait for standard input. A merge without files keeps its
    // empty list and writes the tables of no article.
    if (options.files.empty() && !options.filesFrom && !options.mergeSummaries) {
        options.files.push_back("-");
    }
    if (options.include.empty()) options.include = kDefaultInclude;
    // Only the number of names can be seen here. A single name that is a folder is refused in
    // runCli, where the file system is asked, with the same message.
    if (options.xlsx &&
        (options.files.size() > 1 || options.filesFrom || options.summary || options.makeIdf)) {
        throw UsageError("option '--xlsx' takes the results of one FILE");
    }
    if (options.nulSeparated && !options.filesFrom) {
        throw UsageError("option '--null' needs '--files-from'");
    }
    if (options.summary && options.rank == Ranking::Weight) {
        throw UsageError("options '--summary' and '--rank weight' exclude each other");
    }
    // A summary is one table over all articles, while jsonl is one line for each of them.
    if (options.summary && options.format == OutputFormat::Jsonl) {
        throw UsageError("option '--summary' writes tsv, csv or json, one table");
    }
    // --force only matters to an output that may replace a file. A new option of that kind belongs
    // in this condition and in mayWriteOutputs.
    if (options.force && !options.xlsx && !options.makeIdf && !options.chart && !options.cloud) {
        throw UsageError("option '--force' needs '--xlsx', '--make-idf', '--chart' or '--cloud'");
    }
    // Each option's name goes with a pointer to its field, so that one body checks both and names
    // the right one. The first pair spells out its type, and the second takes it from there.
    for (const auto& [name, file] :
         {std::pair{"chart", &options.chart}, {"cloud", &options.cloud}}) {
        if (!*file) continue;
        // Settled before any article is read, so a wrong extension ends at once as a usage error
        // with exit status 2 rather than after the work is done.
        if (!pictureFormatOf(**file)) {
            throw UsageError("option '--" + std::string(name) +
                             "' writes a .png or .svg file, not '" + **file + "'");
        }
        if (options.files.size() > 1 || options.filesFrom || options.summary) {
            throw UsageError("option '--" + std::string(name) + "' takes the keywords of one FILE");
        }
    }
    // With --make-idf=- alone, writesResults is false and the table has standard output to itself.
    // With --summary or --format the results would be mixed with it. As --xlsx with --make-idf is
    // already refused above, one of those two is the cause, and the message names it. Without
    // --make-idf the comparison with "-" is simply false.
    if (options.makeIdf == "-" && writesResults(options)) {
        throw UsageError(std::string("options '") + (options.summary ? "--summary" : "--format") +
                         "' and '--make-idf -' both write to standard output");
    }
    if (options.truncate && !options.xlsx) throw UsageError("option '--truncate' needs '--xlsx'");
    if (options.stopList && options.noStopList) {
        throw UsageError("options '--stop-list' and '--no-stop-list' exclude each other");
    }
}

}  // namespace

// Takes the arguments without the program name. Files and options may stand in any order. On a
// UsageError nothing is returned, and runCli prints the message and ends with status 2.
CliOptions parseCliOptions(std::span<const std::string> args) {
    CliOptions options;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a file name, standard input, and so is an empty argument. A file whose
        // name begins with a dash has to come after "--", as in: -- -notes.txt.
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        // Only the first "--" ends the options; a second one is caught by the test above and taken
        // as a file name.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The whole argument has to match: -hV is not split into two flags, and --force=yes is no
        // flag, so it ends as an unknown option. The braces make a string of two characters; with
        // parentheses '-' would be read as a repeat count.
        const auto flag = std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& f) {
            return arg == "--" + std::string(f.longName) ||
                   (f.shortName && arg == std::string{'-', f.shortName});
        });
        if (flag != kFlags.end()) {
            // The arrow binds more tightly than .*, so this is options.*(flag->set).
            options.*flag->set = true;
            continue;
        }

        const ValueOption* option = nullptr;
        // Optional, so that an empty value differs from none: --top= has a value, the empty one,
        // which parseCount refuses, while --top takes the next argument.
        std::optional<std::string> value;
        for (const ValueOption* candidate :
             {&kLexicon, &kUserLexicon, &kFormat, &kEncoding, &kInputFormat, &kXlsx, &kRank,
              &kStopList, &kTop, &kInclude, &kFilesFrom, &kJobs, &kMakeIdf, &kIdf, &kChart,
              &kCloud}) {
            const std::string longForm = "--" + std::string(candidate->longName);
            // A short form has to stand alone with its value in the next argument: -j 4 works, -j4
            // and -j=4 are unknown options.
            if (arg == longForm ||
                (candidate->shortName && arg == std::string{'-', candidate->shortName})) {
                option = candidate;
            } else if (arg.starts_with(longForm + "=")) {
                option = candidate;
                // Everything after the first = is the value, further = signs included. For --top=5
                // the long form has 5 characters, so the value starts at index 6.
                value = arg.substr(longForm.size() + 1);
            }
        }
        if (!option) throw UsageError("unknown option '" + arg + "'");
        if (!value) {
            if (i + 1 == args.size()) {
                throw UsageError("option '--" + std::string(option->longName) + "' needs a value");
            }
            // Moves the loop past the value, so that it is not read again as a file or an option.
            // The argument is taken whatever it looks like, which lets --files-from - name
            // standard input.
            value = args[++i];
        }
        setValue(options, option, *value);
    }
    // Last, as the checks compare options with one another and need all of them read.
    completeAndCheck(options);
    return options;
}

}  // namespace lumrask::cli
