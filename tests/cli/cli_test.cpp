// lumrask-cli run in-process, with a small system lexicon of its own, output compared exactly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "platform/error.h"
#include "support/temp_dir_test.h"

namespace lumrask::cli {
namespace {

// GBK and UTF-8 forms of the words used here.
const std::string kBeijingGbk = "\xB1\xB1\xBE\xA9";       // 北京
const std::string kBeijing = "\xE5\x8C\x97\xE4\xBA\xAC";  // 北京
const std::string kTianGbk = "\xCC\xEC";                  // 天
const std::string kTian = "\xE5\xA4\xA9";                 // 天

class Cli : public testing_support::TempDirTest {
  protected:
    int run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        out_.str("");
        err_.str("");
        const CliEnvironment env{(dir_ / "lumrask-cli").string(),
                                 [this](LexiconList& list) { list.loadFromText(systemLexicon_); },
                                 in, out_, err_};
        return runCli(args, env);
    }

    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }

    std::string systemLexicon_ = "ab\r\n" + kBeijingGbk + "\r\nb\r\n";
    std::ostringstream out_, err_;
};

TEST_F(Cli, RanksTheHitsOfBothLexiconsAsTsv) {
    write("lumrask.KeyWords", "b\r\nzz\r\n" + kTianGbk + "\r\n");  // the default user lexicon
    const std::string article = write("a.txt", kBeijing + "abab" + kTian + "\n" + kBeijing + "b");
    EXPECT_EQ(run({article}), 0) << err();
    EXPECT_EQ(out(), "b\t3\nb\t3\nab\t2\n" + kBeijing + "\t2\n" + kTian + "\t1\n");
    EXPECT_EQ(err(), "");
}

TEST_F(Cli, ChoosesTheLexicons) {
    const std::string user = write("user.txt", "b\n" + kTian + "\n");
    const std::string article = write("a.txt", "abb" + kTian);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {{"--lexicon", "system", "-u", user, article}, "b\t2\nab\t1\n"},
             {{"--lexicon=user", "--user-lexicon=" + user, article}, "b\t2\n" + kTian + "\t1\n"},
             {{"-l", "all", "-u", user, article}, "b\t2\nb\t2\nab\t1\n" + kTian + "\t1\n"},
             {{"--lexicon", "user", article}, ""},  // no default user lexicon beside the tool
         }) {
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(run(c.args), 0) << err();
        EXPECT_EQ(out(), c.out);
    }
}

TEST_F(Cli, ReadsStandardInput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
        EXPECT_EQ(run(args, "ab"), 0);
        EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    }
}

TEST_F(Cli, WritesCsvThatSpreadsheetsOpen) {
    systemLexicon_ = "a,b\r\n\"q\"\r\n" + kBeijingGbk + "\r\n";
    const std::string article = write("a.txt", "a,b \"q\"" + kBeijing);
    EXPECT_EQ(run({"--format", "csv", "--lexicon", "system", article}), 0);
    EXPECT_EQ(out(),
              "\xEF\xBB\xBF\xE5\x85\xB3\xE9\x94\xAE\xE8\xAF\x8D,\xE6\x95\xB0\xE9\x87\x8F\r\n"
              "\"a,b\",1\r\n\"\"\"q\"\"\",1\r\n" +
                  kBeijing + ",1\r\n");
}

TEST_F(Cli, WritesJson) {
    systemLexicon_ = "a\"\\\r\nb\r\n";
    const std::string article = write("x.txt", "a\"\\bb");
    EXPECT_EQ(run({"-f", "json", "-l", "system", article}), 0);
    EXPECT_EQ(out(),
              "{\"files\": [\n"
              "  {\"file\": \"" +
                  article +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"b\", \"count\": 2},\n"
                  "    {\"keyword\": \"a\\\"\\\\\", \"count\": 1}\n"
                  "  ]}\n]}\n");
}

TEST_F(Cli, PutsTheResultsOfSeveralFilesUnderTheirNames) {
    const std::string first = write("1.txt", "ab");
    const std::string second = write("2.txt", "zz");
    EXPECT_EQ(run({"-l", "system", first, second}), 0);
    EXPECT_EQ(out(), "==> " + first + " <==\nab\t1\nb\t1\n\n==> " + second + " <==\n");

    EXPECT_EQ(run({"-l", "system", "-f", "csv", first, second}), 0);
    EXPECT_EQ(out(),
              "\xEF\xBB\xBF\xE6\x96\x87\xE4\xBB\xB6,\xE5\x85\xB3\xE9\x94\xAE\xE8\xAF\x8D,"
              "\xE6\x95\xB0\xE9\x87\x8F\r\n" +
                  first + ",ab,1\r\n" + first + ",b,1\r\n");

    EXPECT_EQ(run({"-l", "system", "-f", "json", first, second}), 0);
    EXPECT_EQ(out(),
              "{\"files\": [\n"
              "  {\"file\": \"" +
                  first +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"ab\", \"count\": 1},\n"
                  "    {\"keyword\": \"b\", \"count\": 1}\n"
                  "  ]},\n"
                  "  {\"file\": \"" +
                  second + "\", \"total\": 0, \"keywords\": []}\n]}\n");
}

TEST_F(Cli, NamesEachFileItCannotReadAndGoesOn) {
    const std::string good = write("good.txt", "ab");
    const std::string missing = (dir_ / "missing.txt").string();
    EXPECT_EQ(run({"-l", "system", missing, dir_.string(), good}), 1);
    EXPECT_EQ(out(), "==> " + good + " <==\nab\t1\nb\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing +
                         ": No such file or directory\n"
                         "lumrask-cli: Cannot open file " +
                         dir_.string() + ": Is a directory\n");
}

TEST_F(Cli, AUserLexiconThatCannotBeOpenedIsAnError) {
    const std::string article = write("a.txt", "ab");
    const std::string missing = (dir_ / "none.KeyWords").string();
    EXPECT_EQ(run({"-u", missing, article}), 1);
    EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing + ": No such file or directory\n");
}

TEST_F(Cli, SaysWhichUserLexiconLinesGbkCannotHold) {
    const std::string user = write("u.txt", "b\n\xF0\x9F\x98\x80\nab\n\xE0\xB8\x81\n");
    const std::string article = write("a.txt", "ab");
    EXPECT_EQ(run({"-l", "user", "-u", user, article}), 0);
    EXPECT_EQ(out(), "b\t1\nab\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: " + user +
                         ": left out 2 lines holding characters that GBK cannot hold (the first is "
                         "line 2)\n");
}

TEST_F(Cli, RefusesAWrongCommandLine) {
    const std::string hint = "\nTry 'lumrask-cli --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"--lexicon", "both"}, "invalid lexicon 'both' (choose all, system or user)"},
             {{"--format=xml"}, "invalid format 'xml' (choose tsv, csv or json)"},
             {{"--user-lexicon"}, "option '--user-lexicon' needs a value"},
             {{"-x"}, "unknown option '-x'"},
         }) {
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err(), "lumrask-cli: " + c.message + hint);
        EXPECT_EQ(out(), "");
    }
}

TEST_F(Cli, TakesFilesThatLookLikeOptionsAfterTheEndMarker) {
    write("-l", "ab");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    EXPECT_EQ(run({"-l", "system", "--", "-l"}), 0) << err();
    EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    std::filesystem::current_path(previous);
}

TEST_F(Cli, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out().starts_with("Usage: lumrask-cli [OPTION]... [FILE]...\n"));
    EXPECT_EQ(run({"-V"}), 0);
    EXPECT_EQ(out(), "lumrask-cli (Lumrask) V.20100202\n");
}

TEST_F(Cli, ASystemLexiconThatFailsStopsTheRun) {
    std::istringstream in;
    const CliEnvironment env{"/nowhere/lumrask-cli",
                             [](LexiconList&) { throw Error("Stream read error"); }, in, out_,
                             err_};
    EXPECT_EQ(runCli(std::vector<std::string>{"-"}, env), 1);
    EXPECT_EQ(err(), "lumrask-cli: Stream read error\n");
}

}  // namespace
}  // namespace lumrask::cli
