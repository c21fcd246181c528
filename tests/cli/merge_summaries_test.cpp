// lumrask-cli --merge-summaries run in-process: the merged tables against one run's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli_fixture.h"
#include "process_support.h"

namespace lumrask::cli {
namespace {

// Summaries of the parts of a corpus, in its order, merge into the summary and the IDF table of
// one run over the whole corpus, however it is split.
TEST_F(CliCorpus, MergedSummariesAreThoseOfOneRunHoweverTheCorpusIsSplit) {
    // Five articles give four places to cut, so the loop below runs through 16 splits, from one
    // part holding everything (`cuts` 0) to five parts of one article each (`cuts` 15). The order
    // matters: parts are always consecutive stretches of this list.
    const std::vector<std::string> corpus{first_, second_, empty_,
                                          write("4.txt", "b" + kBeijing + "ba"),
                                          write("5.txt", kTian + "ab\nab")};
    // The first word of each entry is tested below to tell the IDF table from the summaries, so
    // `--make-idf` has to stay in front of its path.
    const std::vector<std::vector<std::string>> outputs{{"-f", "tsv"},
                                                        {"-f", "csv"},
                                                        {"-f", "json"},
                                                        {"--top", "2"},
                                                        {"--make-idf", path("idf.txt")}};
    std::vector<std::string> whole;  // what one run writes, in each of the outputs
    for (const std::vector<std::string>& output : outputs) {
        std::vector<std::string> args = output;
        // `--make-idf` is an output of its own, so only the other entries need `--summary` to give
        // one table for the whole corpus.
        if (output[0] != "--make-idf") args.push_back("--summary");
        args.insert(args.end(), corpus.begin(), corpus.end());
        EXPECT_EQ(run(args), 0) << err();
        // Standard error is part of the expected text, so a merge must also give the same messages
        // as the single run, not just the same table.
        whole.push_back(out() + err() +
                        (output[0] == "--make-idf" ? readFile(path("idf.txt")) : ""));
        // Removed so that a later read can only find what its own run wrote. For the entries that
        // write no table this does nothing, as removing a missing file is not an error.
        std::filesystem::remove(path("idf.txt"));
    }
    // Each split into consecutive parts, by the bits of `cuts` (a cut after article i).
    for (unsigned cuts = 0; cuts < 1u << (corpus.size() - 1); ++cuts) {
        // A failure then names the bit pattern of the split that caused it.
        SCOPED_TRACE(cuts);
        std::vector<std::string> parts;
        std::vector<std::string> articles;
        for (size_t i = 0; i < corpus.size(); ++i) {
            articles.push_back(corpus[i]);
            // The part stays open while there is a next article and bit i is clear; the last
            // article always closes it. With `cuts` 5 (binary 0101) the cuts fall after articles 0
            // and 2, giving the parts {0}, {1, 2} and {3, 4}.
            if (i + 1 < corpus.size() && !(cuts >> i & 1)) continue;
            // The parts are written whole, without `--top`: a keyword low in each part may still
            // be among the first two once the counts are added up.
            std::vector<std::string> args{"--summary", "-f", "json"};
            args.insert(args.end(), articles.begin(), articles.end());
            EXPECT_EQ(run(args), 0) << err();
            // Numbered from 0 within each split, so the names are used again by the next one;
            // `parts` lists just those of the current split, in corpus order.
            parts.push_back(write("part" + std::to_string(parts.size()) + ".json", out()));
            articles.clear();
        }
        // `whole` was filled in the order of `outputs`, so the same index pairs a merge with its
        // single run.
        for (size_t o = 0; o < outputs.size(); ++o) {
            std::vector<std::string> args = outputs[o];
            args.push_back("--merge-summaries");
            args.insert(args.end(), parts.begin(), parts.end());
            EXPECT_EQ(run(args), 0) << err();
            const std::string idf = outputs[o][0] == "--make-idf" ? readFile(path("idf.txt")) : "";
            EXPECT_EQ(out() + err() + idf, whole[o]);
            // Also needed by the last check of this test, which expects that no table exists.
            std::filesystem::remove(path("idf.txt"));
        }
    }
    // A part may come on standard input; no part at all is a corpus of no article.
    EXPECT_EQ(run({"--summary", "-f", "json", first_}), 0);
    // Kept in a variable because `out()` is read again after later runs, while this text is the
    // standard input of two of them.
    const std::string part = out();
    EXPECT_EQ(run({"--merge-summaries", "-"}, part), 0) << err();
    EXPECT_EQ(run({"--summary", first_}), 0);
    const std::string first = out();
    EXPECT_EQ(run({"--merge-summaries", "-"}, part), 0);
    EXPECT_EQ(out(), first);
    EXPECT_EQ(run({"--merge-summaries", "-f", "json"}), 0) << err();
    EXPECT_EQ(out(), "{\"documents\": 0, \"keywords\": []}\n");
    EXPECT_EQ(run({"--merge-summaries", "--make-idf", path("idf.txt")}), 1);
    EXPECT_EQ(err(), "lumrask-cli: No article was read: the IDF table " + path("idf.txt") +
                         " is not written\n");
    EXPECT_FALSE(std::filesystem::exists(path("idf.txt")));
}

// What is not a summary of --summary --format json is refused by its name, nothing written.
TEST_F(CliCorpus, MergingRefusesWhatIsNotASummary) {
    EXPECT_EQ(run({"--summary", "-f", "json", first_}), 0);
    const std::string good = write("good.json", out());
    // A summary of two articles with the single keyword b, so that each case below spells out just
    // the fields it gets wrong.
    const auto keyword = [](const std::string& fields) {
        return "{\"documents\": 2, \"keywords\": [{\"keyword\": \"b\", " + fields + "}]}";
    };
    // Ends in a comma and a space, ready for the "first" field to follow.
    const std::string counts = "\"count\": 1, \"standalone\": 1, \"documents\": 1, ";
    // The cases go from text that is not JSON, through missing or mistyped fields, to numbers that
    // contradict each other. With one keyword the only valid "first" is 0, so 1 is refused; 3
    // articles for a keyword exceed the 2 of its part. The last keyword is an emoji, which GBK
    // cannot encode.
    for (const auto& [text, reason] : std::vector<std::pair<std::string, std::string>>{
             {"b\t4\t1\t2\n", "illegal value"},
             {"[]", "no \"keywords\" array"},
             {"{\"documents\": 1}", "no \"keywords\" array"},
             {"{\"documents\": -1, \"keywords\": []}",
              "\"documents\" is not a whole number of 0 or more"},
             {"{\"documents\": 1.5, \"keywords\": []}",
              "\"documents\" is not a whole number of 0 or more"},
             {"{\"documents\": 1, \"keywords\": [{\"count\": 1}]}", "a keyword without its text"},
             {keyword("\"count\": 1, \"standalone\": 1, \"documents\": 1"),
              "\"first\" is not a whole number of 0 or more"},
             {keyword("\"count\": \"1\", \"standalone\": 1, \"documents\": 1, \"first\": 0"),
              "\"count\" is not a whole number of 0 or more"},
             {keyword(counts + "\"first\": 1"),
              "its \"first\" numbers are not 0 to 1 - 1, each once"},
             {keyword("\"count\": 1, \"standalone\": 1, \"documents\": 3, \"first\": 0"),
              "the keyword b has more articles or hits than the part"},
             {"{\"documents\": 1, \"keywords\": [{\"keyword\": \"\xF0\x9F\x98\x80\", " + counts +
                  "\"first\": 0}]}",
              "the keyword \xF0\x9F\x98\x80 is not GBK"},
         }) {
        SCOPED_TRACE(text);
        const std::string bad = write("bad.json", text);
        // The good part comes first, so the refusal must hold even when an earlier part could be
        // merged: no output and no table.
        EXPECT_EQ(run({"--merge-summaries", "--make-idf", path("idf.txt"), good, bad}), 1);
        EXPECT_EQ(err(), "lumrask-cli: " + bad +
                             ": not a summary of --summary --format json: " + reason + "\n");
        EXPECT_EQ(out(), "");
        EXPECT_FALSE(std::filesystem::exists(path("idf.txt")));
    }
    // A file that cannot be opened gets the system's reason instead of the "not a summary"
    // message, and again the good part before it yields no output.
    EXPECT_EQ(run({"--merge-summaries", good, path("none.json")}), 1);
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + path("none.json") +
                         ": No such file or directory\n");
    EXPECT_EQ(out(), "");
    // Options of the articles' work have nothing to do here.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-l", "user"},
                                               {"--rank", "weight"},
                                               {"--idf", good},
                                               {"-j", "2"},
                                               {"--input-format", "html"},
                                               {"--html-all"}}) {
        std::vector<std::string> withMerge = args;
        withMerge.insert(withMerge.end(), {"--merge-summaries", good});
        // Status 2 is for a command line that is refused, against 1 above for input that is.
        EXPECT_EQ(run(withMerge), 2);
        EXPECT_EQ(err(),
                  "lumrask-cli: option '--merge-summaries' takes only --format, --top, --make-idf "
                  "and --force\nTry 'lumrask-cli --help' for more information.\n");
    }
    // `--format` itself is allowed with a merge, but not every value of it: jsonl is refused.
    EXPECT_EQ(run({"--merge-summaries", "-f", "jsonl", good}), 2);
    EXPECT_TRUE(err().starts_with(
        "lumrask-cli: option '--merge-summaries' writes tsv, csv or json, one table\n"));
}

// With no article read the table would say nothing: an existing one is kept, --force or not.

}  // namespace
}  // namespace lumrask::cli
