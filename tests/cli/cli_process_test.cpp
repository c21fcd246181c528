// The real lumrask-cli as a process, with the lexicon compiled into it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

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

// A FIFO or a device is refused by name, not read until it ends (which it may never do);
// standard input is read whatever it is.
TEST_F(CliProcess, SpecialFilesAreRefusedAndStandardInputIsReadWhateverItIs) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir_ / "a.txt") << "zq";
    std::ofstream(dir_ / "user.txt") << "zq\n";
    const std::string user = "-l user -u '" + (dir_ / "user.txt").string() + "' ";
    struct Case {
        std::string arguments;
        int status;
        std::string out;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {user + "'" + fifo + "' '" + (dir_ / "a.txt").string() + "'", 1,
              "==> " + (dir_ / "a.txt").string() + " <==\nzq\t1\n",
              "lumrask-cli: Cannot open file " + fifo + ": it is a FIFO, not a regular file\n"},
             {user + "/dev/zero", 1, "",
              "lumrask-cli: Cannot open file /dev/zero: it is a character device, not a regular "
              "file\n"},
             {"-l user -u '" + fifo + "' '" + (dir_ / "a.txt").string() + "'", 1, "",
              "lumrask-cli: Cannot open file " + fifo + ": it is a FIFO, not a regular file\n"},
             {user + "< /dev/null", 0, "", ""},
             {user + "< '" + (dir_ / "a.txt").string() + "'", 0, "zq\t1\n", ""},
             {user + "< '" + dir_.string() + "'", 1, "",
              "lumrask-cli: Stream read error: standard input: Is a directory\n"},
         }) {
        SCOPED_TRACE(c.arguments);
        const ProcessResult run = runProcess(c.arguments, dir_);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// The default lexicon is loaded when it is a file; a FIFO of that name is passed over, as a
// directory is, without waiting for a writer.
TEST_F(CliProcess, AFifoWhereTheDefaultUserLexiconWouldBeIsPassedOver) {
    const auto tool = dir_ / "lumrask-cli";
    std::filesystem::copy_file(LUMRASK_CLI_PATH, tool);
    ASSERT_EQ(::mkfifo((dir_ / "lumrask.KeyWords").c_str(), 0600), 0);
    const std::string command = "printf zqzq | timeout 60 '" + tool.string() +
                                "' --lexicon user > '" + (dir_ / "out").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir_ / "out"), "");
}

// Runs the tool with its standard output into the file out, or into a pipe nobody reads when
// out is empty, SIGPIPE ignored as some shells and services leave it. Returns the exit status.
int runWritingTo(const std::string& out, const std::vector<std::string>& args,
                 const std::filesystem::path& err) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_IGN);
        ::close(ends[0]);
        ::dup2(out.empty() ? ends[1] : ::open(out.c_str(), O_WRONLY), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(LUMRASK_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(LUMRASK_CLI_PATH, argv.data());
        ::_exit(127);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CliProcess, SaysWhyTheResultsCannotBeWritten) {
    const std::string article = (dir_ / "a.txt").string();
    std::ofstream(article) << "zq";
    std::ofstream(dir_ / "user.txt") << "zq\n";
    const std::vector<std::string> args{"-l", "user", "-u", (dir_ / "user.txt").string(), article};
    for (const auto& [out, reason] :
         {std::pair{"/dev/full", "No space left on device"}, std::pair{"", "Broken pipe"}}) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(runWritingTo(out, args, dir_ / "err"), 1);
        EXPECT_EQ(readFile(dir_ / "err"),
                  "lumrask-cli: cannot write the results: " + std::string(reason) + "\n");
    }
}

TEST_F(CliProcess, ExitsWithAnErrorForAMissingFile) {
    const ProcessResult run = runProcess("'" + (dir_ / "none.txt").string() + "'", dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lumrask-cli: Cannot open file " + (dir_ / "none.txt").string() +
                           ": No such file or directory\n");
}

}  // namespace
}  // namespace lumrask
