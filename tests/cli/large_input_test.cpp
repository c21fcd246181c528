// Inputs at the edge of what the tool meets: huge articles and lexicons, random bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "process_support.h"
#include "support/temp_dir_test.h"

namespace {

using LargeInput = lumrask::testing_support::TempDirTest;

TEST_F(LargeInput, A200MegabyteArticleIsCountedExactly) {
    {
        std::ofstream article(path("big.txt"), std::ios::binary);
        const std::string block(1 << 20, 'a');
        for (int i = 0; i < 100; ++i) article << block << std::string(1 << 20, 'b');
    }
    std::ofstream(path("user.txt"), std::ios::binary) << "ab\nba\nbb\n";
    const ProcessResult run =
        runProcess("-l user -u '" + path("user.txt") + "' '" + path("big.txt") + "'", dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    const long runs = (1L << 20) - 1;
    EXPECT_EQ(run.out, "bb\t" + std::to_string(100 * runs) + "\nab\t100\nba\t99\n");
}

// Out of memory (not for the sanitized build, whose shadow memory a limit refuses): an article too
// large for the memory, and standard input that never ends. Each failure is one line, and the
// results of the other files are all written.
TEST_F(LargeInput, RunningOutOfMemoryIsReportedAndTheOtherResultsAreKept) {
    const std::string article = (dir_ / "a.txt").string();
    const std::string huge = (dir_ / "huge.txt").string();
    std::ofstream(article) << "zq";
    std::ofstream(dir_ / "user.txt") << "zq\n";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, uintmax_t{1500} << 20);  // sparse, costs no disk
    const ProcessResult run =
        runProcess("-l user -u '" + (dir_ / "user.txt").string() + "' '" + article + "' '" + huge +
                       "' - '" + article + "' < /dev/zero",
                   dir_, "ulimit -v 600000;");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "==> " + article + " <==\nzq\t1\n\n==> " + article + " <==\nzq\t1\n");
    EXPECT_EQ(run.err, "lumrask-cli: " + huge +
                           ": out of memory\nlumrask-cli: standard input: out of memory\n");
}

// A FIFO named on the command line that never ends fails as standard input does, by its name.
TEST_F(LargeInput, AFifoThatNeverEndsIsReportedAndTheOtherResultsAreKept) {
    const std::string article = path("a.txt");
    const std::string fifo = path("fifo");
    std::ofstream(article) << "zq";
    std::ofstream(path("user.txt")) << "zq\n";
    const ProcessResult run = runProcess(
        "-l user -u '" + path("user.txt") + "' '" + fifo + "' '" + article + "'", dir_,
        "ulimit -v 600000; mkfifo '" + fifo + "' && { cat /dev/zero > '" + fifo + "' & } &&");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "==> " + article + " <==\nzq\t1\n");
    EXPECT_EQ(run.err, "lumrask-cli: " + fifo + ": out of memory\n");
}

TEST_F(LargeInput, AUserLexiconOfFiveMillionLines) {
    {
        std::ofstream lexicon(path("user.txt"), std::ios::binary);
        std::mt19937 random(5);
        for (int i = 0; i < 5'000'000; ++i) lexicon << "w" << random() << "\n";
        lexicon << "w\n";
    }
    std::ofstream(path("a.txt"), std::ios::binary) << "ww";
    const ProcessResult run =
        runProcess("-l user -u '" + path("user.txt") + "' '" + path("a.txt") + "'", dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "w\t2\n");
}

TEST_F(LargeInput, RandomBytesAndZeroBytesGiveResultsNotCrashes) {
    std::mt19937 random(11);
    std::string bytes(4 << 20, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 4 == 0 ? 0 : random());
    std::ofstream(path("random.bin"), std::ios::binary) << bytes;
    std::ofstream(path("user.txt"), std::ios::binary) << bytes.substr(0, 100000);
    for (const std::string format : {"tsv", "csv", "json"}) {
        const ProcessResult run = runProcess(
            "-f " + format + " -u '" + path("user.txt") + "' '" + path("random.bin") + "'", dir_);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(run.out.empty());
    }
}

// More keywords than a sheet has rows: nothing is written unless the user accepts leaving the
// rest out, and then the tool says what it left out.
TEST_F(LargeInput, ResultsLargerThanASheetAreWrittenOnlyWithTruncate) {
    constexpr int kKeywords = 1'100'000;
    {
        std::ofstream lexicon(path("user.txt"), std::ios::binary);
        std::ofstream article(path("article.txt"), std::ios::binary);
        for (int i = 0; i < kKeywords; ++i) {
            lexicon << "k" << 1'000'000 + i << "\n";
            article << "k" << 1'000'000 + i << " ";
        }
    }
    const std::string lexiconAndArticle =
        "-l user -u '" + path("user.txt") + "' '" + path("article.txt") + "'";
    // The rows the results take, the headings' included, as the tool finds them.
    const ProcessResult listed = runProcess(lexiconAndArticle, dir_);
    ASSERT_EQ(listed.status, 0);
    const long rows = std::count(listed.out.begin(), listed.out.end(), '\n') + 1;
    ASSERT_GT(rows, 1'048'576);
    const std::string rowsLeftOut = std::to_string(rows - 1'048'575);
    const std::string command = "--xlsx '" + path("out.xlsx") + "' " + lexiconAndArticle;

    const ProcessResult refused = runProcess(command, dir_);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "lumrask-cli: " + path("out.xlsx") + " not written: the results take " +
                               std::to_string(rows) +
                               " rows, a sheet at most 1048575 (--truncate writes the first "
                               "1048575 and leaves out " +
                               rowsLeftOut + ")\n");
    EXPECT_FALSE(std::filesystem::exists(path("out.xlsx")));

    const ProcessResult truncated = runProcess("--truncate " + command, dir_);
    EXPECT_EQ(truncated.status, 0);
    EXPECT_EQ(truncated.err, "lumrask-cli: " + path("out.xlsx") + ": left out the last " +
                                 rowsLeftOut + " of " + std::to_string(rows) +
                                 " rows, more than a sheet takes\n");
    // The sheet's rows, and the last one's number, straight from the package.
    const std::string count =
        "/usr/bin/python3 -c \"import sys, zipfile; "
        "sheet = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'); "
        "last = sheet.rfind(b'<row r=\\\"'); "
        "print(sheet.count(b'<row '), sheet[last:last + 20].split(b'\\\"')[1].decode())\" '" +
        path("out.xlsx") + "' > '" + path("rows") + "'";
    ASSERT_EQ(std::system(count.c_str()), 0);
    EXPECT_EQ(readFile(path("rows")), "1048575 1048575\n");
}

}  // namespace
