// The real lumrask-cli as a process, with the lexicon compiled into it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "extract/matcher.h"
#include "lexicon/system_lexicon.h"
#include "process_support.h"
#include "support/temp_dir_test.h"
#include "text/gbk.h"
#include "text/text_decoding.h"

namespace lumrask {
namespace {

using CliProcess = testing_support::TempDirTest;

// What the tool must print for the sample article, worked out here with the core.
std::string expectedTsv(const std::string& articleFile) {
    LexiconList system;
    loadSystemLexicon(system);
    ResultTable table;
    MatchKeyWords(system, articleFileToGbk(readFile(articleFile)), table);
    RankKeyWordResults(table);
    std::ostringstream out;
    for (int32_t i = 0; i < table.used; ++i) {
        out << gbkToUtf8(table.hits[i].KeyWord) << '\t' << table.hits[i].Count << '\n';
    }
    return out.str();
}

TEST_F(CliProcess, FindsTheKeywordsOfTheSampleArticle) {
    const std::string sample = LUMRASK_SAMPLE_ARTICLE;
    const ProcessResult run = runProcess("--lexicon system '" + sample + "'", dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expectedTsv(sample));
    EXPECT_GT(std::count(run.out.begin(), run.out.end(), '\n'), 100);

    const ProcessResult piped = runProcess("--lexicon system < '" + sample + "'", dir_);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, run.out);
}

TEST_F(CliProcess, LoadsTheDefaultUserLexiconBesideTheDesktopProgram) {
    // A copy of the tool in a folder of its own, with lumrask.KeyWords beside it.
    const auto tool = dir_ / "lumrask-cli";
    std::filesystem::copy_file(LUMRASK_CLI_PATH, tool);
    std::ofstream(dir_ / "lumrask.KeyWords", std::ios::binary) << "zq\r\nq\r\n";
    const std::string command =
        "printf zqzq | '" + tool.string() + "' --lexicon user > '" + (dir_ / "out").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir_ / "out"), "zq\t2\nq\t2\n");
}

TEST_F(CliProcess, ExitsWithAnErrorForAMissingFile) {
    const ProcessResult run =
        runProcess(std::string("'").append((dir_ / "none.txt").string()).append("'"), dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lumrask-cli: Cannot open file " + (dir_ / "none.txt").string() +
                           ": No such file or directory\n");
}

}  // namespace
}  // namespace lumrask
