// Inputs at the edge of what the tool meets: huge articles and lexicons, random bytes.

#include <gtest/gtest.h>
#include <unistd.h>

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
    for (const std::string& format : {"tsv", "csv", "json"}) {
        const ProcessResult run = runProcess(
            "-f " + format + " -u '" + path("user.txt") + "' '" + path("random.bin") + "'", dir_);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(run.out.empty());
    }
}

}  // namespace
