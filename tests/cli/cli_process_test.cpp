// The real lumrask-cli as a process, with the lexicon compiled into it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "extract/matcher.h"
#include "keywords/recommended_keywords.h"
#include "keywords/recommended_layout.h"
#include "lexicon/system_lexicon.h"
#include "process_support.h"
#include "support/fifo_writer.h"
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

// The recommended view of the sample article, with the built-in data: as the core gives it.
TEST_F(CliProcess, RecommendsTheKeywordsOfTheSampleArticle) {
    const std::string sample = LUMRASK_SAMPLE_ARTICLE;
    LexiconList system;
    loadSystemLexicon(system);
    const std::string article = articleFileToGbk(readFile(sample));
    ResultTable table;
    LexiconHits hits;
    MatchKeyWords(system, article, table, hits);
    std::ostringstream expected;
    for (const RecommendedKeyword& r :
         recommendKeywords(article, &hits, nullptr, KeywordModel::builtIn(), 10)) {
        expected << gbkToUtf8(r.keyword) << '\t' << r.count << '\t' << r.standalone << '\t'
                 << formatDensity(r.density) << '\t' << formatWeight(r.weight) << '\n';
    }
    // Empty data folders: no stop list of the user's.
    const ProcessResult run = runProcess("--lexicon system --rank weight --top 10 '" + sample + "'",
                                         dir_, "XDG_DATA_HOME='" + dir_.string() + "' ");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected.str());
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 10);
}

// The pictures are drawn by a program of lumrask-cli's; without it, the tool says where it looked
// and writes no picture.
TEST_F(CliProcess, APictureWithoutThePicturesProgramSaysWhereItLooked) {
    const auto tool = dir_ / "lumrask-cli";
    std::filesystem::copy_file(LUMRASK_CLI_PATH, tool);
    std::ofstream(dir_ / "a.txt") << "软件软件";
    const ProcessResult run =
        runProcess("--chart chart.png a.txt", dir_, "cd '" + dir_.string() + "' &&", tool);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "lumrask-cli: Cannot load lumrask-pictures, looked for at " +
                  (dir_ / "lumrask-pictures").string() + " and " +
                  (dir_ / ".." / LUMRASK_INSTALLED_MODULE_DIR / "lumrask-pictures").string() +
                  "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "chart.png"));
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

// A device, or a FIFO met in a folder, is refused by name, not read until it ends (which it
// may never do); standard input is read whatever it is.
TEST_F(CliProcess, SpecialFilesAreRefusedAndStandardInputIsReadWhateverItIs) {
    std::filesystem::create_directories(dir_ / "folder");
    const std::string fifo = (dir_ / "folder" / "fifo.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir_ / "a.txt") << "zq";
    std::ofstream(dir_ / "folder" / "a.txt") << "zq";
    std::ofstream(dir_ / "user.txt") << "zq\n";
    const std::string user = "-l user -u '" + (dir_ / "user.txt").string() + "' ";
    struct Case {
        std::string arguments;
        int status;
        std::string out;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {user + "'" + (dir_ / "folder").string() + "'", 1,
              "==> " + (dir_ / "folder" / "a.txt").string() + " <==\nzq\t1\n",
              "lumrask-cli: Cannot open file " + fifo + ": it is a FIFO, not a regular file\n"},
             {user + "/dev/zero", 1, "",
              "lumrask-cli: Cannot open file /dev/zero: it is a character device, not a regular "
              "file\n"},
             {"-l user -u /dev/zero '" + (dir_ / "a.txt").string() + "'", 1, "",
              "lumrask-cli: Cannot open file /dev/zero: it is a character device, not a regular "
              "file\n"},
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

// A FIFO named on the command line is read as standard input is, as the shell's <(...) gives
// one: an article, each file an option names, and the list of --files-from. Each gives what the
// same text in a regular file gives.
TEST_F(CliProcess, AFifoNamedOnTheCommandLineIsRead) {
    const std::string beijing = "\xE5\x8C\x97\xE4\xBA\xAC";  // 北京
    const std::string article = (dir_ / "a.txt").string();
    std::ofstream(article) << "zq" + beijing + "zq" + beijing + beijing;
    std::ofstream(dir_ / "user.txt") << "zq\n";
    const std::string user = "-l user -u '" + (dir_ / "user.txt").string() + "' ";
    struct Case {
        std::string before;  // the arguments before the file
        std::string text;    // the file's
        std::string after;
    };
    for (const Case& c : std::vector<Case>{
             {user, "zqzq", ""},
             {user, "zqzq", " '" + article + "'"},
             {"-l user -u ", "zq\n", " '" + article + "'"},
             {"-l system --rank weight --stop-list ", beijing + "\n", " '" + article + "'"},
             {"-l system --rank weight --no-stop-list --idf ", beijing + " 2\nzq 1\n",
              " '" + article + "'"},
             {user + "--files-from ", article + "\n", ""},
         }) {
        SCOPED_TRACE(c.before + "FILE" + c.after);
        const std::string regular = (dir_ / "regular").string();
        std::ofstream(regular) << c.text;
        const ProcessResult expected = runProcess(c.before + "'" + regular + "'" + c.after, dir_);
        const std::string fifo = (dir_ / "fifo").string();
        ProcessResult run;
        {
            const testing_support::FifoWriter writer(fifo, c.text);
            ASSERT_TRUE(writer.made());
            run = runProcess(c.before + "'" + fifo + "'" + c.after, dir_);
        }
        std::filesystem::remove(fifo);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // The article's name stands in the headings of several.
        std::string out = expected.out;
        for (size_t at; (at = out.find(regular)) != std::string::npos;)
            out.replace(at, regular.size(), fifo);
        EXPECT_EQ(run.out, out);
        EXPECT_NE(run.out, "");
    }
}

// The shell's own <(...), for each of them at once: the user lexicon finds zq, the stop list
// takes out 天气, the table weighs 北京 (zq, unknown to it, by its lower quartile).
TEST_F(CliProcess, ProcessSubstitutionIsRead) {
    const std::string a = (dir_ / "a.txt").string();
    std::ofstream(a) << "北京北京天气zq";
    const std::string script = (dir_ / "run.sh").string();
    std::ofstream(script) << "'" LUMRASK_CLI_PATH
                             "' -u <(echo zq) --rank weight --stop-list "
                             "<(echo 天气) --idf <(echo 北京 3) --files-from <(echo '"
                          << a << "') > '" << (dir_ / "out").string() << "' 2>&1\n";
    EXPECT_EQ(std::system(("timeout 300 bash '" + script + "'").c_str()), 0)
        << readFile(dir_ / "out");
    EXPECT_EQ(readFile(dir_ / "out"),
              "==> " + a + " <==\n北京\t2\t2\t50.000\t6.00\nzq\t1\t1\t25.000\t3.00\n");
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
    const ProcessResult run =
        runProcess(std::string("'").append((dir_ / "none.txt").string()).append("'"), dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lumrask-cli: Cannot open file " + (dir_ / "none.txt").string() +
                           ": No such file or directory\n");
}

// Whether this machine lets a user mount a small file system of its own, to fill.
bool canMountTmpfs(const std::filesystem::path& on) {
    const std::string command =
        "unshare -rm mount -t tmpfs tmpfs '" + on.string() + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A user lexicon of 3000 keywords in lexicon.txt and an article holding each once in
// article.txt: outputs of some tens of kilobytes.
void writeManyKeywords(const std::filesystem::path& dir) {
    std::ofstream lexicon(dir / "lexicon.txt", std::ios::binary);
    std::ofstream article(dir / "article.txt", std::ios::binary);
    for (int i = 0; i < 3000; ++i) {
        lexicon << "k" << 10000 + i << "z\n";
        article << "k" << 10000 + i << "z ";
    }
}

// Every way --xlsx can fail to write: the tool says so, naming the user's file and the reason,
// exits 1, and leaves the folder as it was, with an existing workbook untouched.
TEST_F(CliProcess, AWorkbookThatCannotBeWrittenIsAnErrorAndLeavesTheFolderAsItWas) {
    // A sheet part far larger than the size limits below.
    writeManyKeywords(dir_);
    const std::string args = "-l user -u lexicon.txt ";
    ASSERT_EQ(
        runProcess(args + "--xlsx good.xlsx article.txt", dir_, "cd '" + dir_.string() + "' && ")
            .status,
        0);
    const bool tmpfs = canMountTmpfs(dir_);

    struct Case {
        const char* name;
        std::string setup;  // shell commands in the test folder, before the tool runs
        std::string tool;   // what runs the tool
        std::string xlsx;   // the options that ask for the workbook
        std::string error;  // the last line of standard error
        std::string after;  // the folder afterwards, and "kept" when the old workbook stayed
        bool needsTmpfs = false;
    };
    const std::string keepsGood = "cp good.xlsx books/out.xlsx";
    for (const Case& c : std::vector<Case>{
             {"the parts over the file size limit", keepsGood, "prlimit --fsize=20000",
              "--force --xlsx books/out.xlsx",
              "Cannot write workbook books/out.xlsx: File too large", "out.xlsx\nkept\n"},
             {"a full disk",
              "mount -t tmpfs -o size=300k tmpfs books && " + keepsGood +
                  " && head -c 180k /dev/zero > books/filler",
              "", "--force --xlsx books/out.xlsx",
              "Cannot write workbook books/out.xlsx: No space left on device",
              "filler\nout.xlsx\nkept\n", true},
             {"a missing folder", "", "", "--xlsx books/new/out.xlsx",
              "Cannot write workbook books/new/out.xlsx: No such file or directory", ""},
             {"a name for a folder", "", "", "--xlsx books/out/",
              "Cannot write workbook books/out/: Is a directory", ""},
             {"an existing folder", "mkdir books/out.xlsx", "", "--force --xlsx books/out.xlsx",
              "Cannot write workbook books/out.xlsx: Is a directory", "out.xlsx\n"},
             {"a file in the way", ": > books/plain", "", "--xlsx books/plain/out.xlsx",
              "Cannot write workbook books/plain/out.xlsx: Not a directory", "plain\n"},
             {"a symbolic link loop", "ln -s loop books/loop", "", "--xlsx books/loop",
              "Cannot write workbook books/loop: Too many levels of symbolic links", "loop\n"},
             {"a name too long", "", "", "--xlsx books/" + std::string(300, 'x') + ".xlsx",
              "Cannot write workbook books/" + std::string(300, 'x') + ".xlsx: File name too long",
              ""},
         }) {
        SCOPED_TRACE(c.name);
        if (c.needsTmpfs && !tmpfs) {
            std::cout << "[  SKIPPED ] " << c.name << ": no file system of our own to fill\n";
            continue;
        }
        std::filesystem::remove_all(dir_ / "books");
        std::filesystem::create_directory(dir_ / "books");
        // Set up, run and look at the folder in one shell: a mount lives only as long as it.
        const std::string script =
            "cd \"" + dir_.string() + "\" && " + (c.setup.empty() ? ":" : c.setup) +
            " && trap \"\" XFSZ && " + c.tool +
            " \"$0\" \"$@\"; s=$?; { ls -A books; "
            "cmp -s good.xlsx books/out.xlsx 2> /dev/null && echo kept; } > after; exit $s";
        const ProcessResult run = runProcess(
            args + c.xlsx + " article.txt", dir_,
            (c.needsTmpfs ? "unshare -rm " : "") + std::string("sh -c '") + script + "' ");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // libxlsxwriter prints its own lines before ours.
        EXPECT_TRUE(run.err.ends_with("\nlumrask-cli: " + c.error + "\n") ||
                    run.err == "lumrask-cli: " + c.error + "\n")
            << run.err;
        EXPECT_EQ(readFile(dir_ / "after"), c.after);
    }
}

// Over a file size limit an output fails as any write does, naming the file, rather than ending
// the process by SIGXFSZ; no temporary file stays, and an existing file is left as it was.
TEST_F(CliProcess, AnOutputOverTheFileSizeLimitIsAnErrorAndLeavesNoTemporaryFile) {
    // An IDF table and a sheet part far larger than the limit.
    writeManyKeywords(dir_);
    struct Case {
        std::string options;  // --summary --top 1 keeps standard output under the limit
        std::string file;     // in the folder out
        std::string error;    // the last line of standard error
        bool existing;        // whether the file is there before, holding "old"
    };
    for (const Case& c : std::vector<Case>{
             {"--summary --top 1 --make-idf out/idf.txt", "idf.txt",
              "Cannot write file out/idf.txt: File too large", false},
             {"--summary --top 1 --force --make-idf out/idf.txt", "idf.txt",
              "Cannot write file out/idf.txt: File too large", true},
             {"--xlsx out/book.xlsx", "book.xlsx",
              "Cannot write workbook out/book.xlsx: File too large", false},
             {"--force --xlsx out/book.xlsx", "book.xlsx",
              "Cannot write workbook out/book.xlsx: File too large", true},
         }) {
        SCOPED_TRACE(c.options);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directory(dir_ / "out");
        if (c.existing) std::ofstream(dir_ / "out" / c.file) << "old";
        const ProcessResult run =
            runProcess("-l user -u lexicon.txt " + c.options + " article.txt", dir_,
                       "cd '" + dir_.string() + "' && prlimit --fsize=20000");
        EXPECT_EQ(run.status, 1);
        // libxlsxwriter prints its own lines before ours.
        EXPECT_TRUE(run.err.ends_with("\nlumrask-cli: " + c.error + "\n") ||
                    run.err == "lumrask-cli: " + c.error + "\n")
            << run.err;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out")) {
            left.push_back(entry.path().filename());
        }
        EXPECT_EQ(left, c.existing ? std::vector<std::string>{c.file} : std::vector<std::string>{});
        if (c.existing) {
            EXPECT_EQ(readFile(dir_ / "out" / c.file), "old");
        }
    }
}

// The results themselves, redirected into a file over the limit, fail as any write does.
TEST_F(CliProcess, ResultsOverTheFileSizeLimitAreAWriteError) {
    writeManyKeywords(dir_);
    const ProcessResult run = runProcess("-l user -u lexicon.txt article.txt", dir_,
                                         "cd '" + dir_.string() + "' && prlimit --fsize=20000");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lumrask-cli: cannot write the results: File too large\n");
}

// A character device is written through and stays the device it was. Root runs the tool as
// nobody, who cannot replace a node of /dev: a fault here fails the test rather than costing the
// system its /dev/null.
TEST_F(CliProcess, ACharacterDeviceIsWrittenThroughAndStaysADevice) {
    std::ofstream(dir_ / "article.txt") << "zq";
    std::ofstream(dir_ / "lexicon.txt") << "zq\n";
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    const std::string asSomeoneElse =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const auto deviceOf = [](const char* path) {
        struct stat st {};
        return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode) ? st.st_rdev : 0;
    };
    const dev_t null = deviceOf("/dev/null");
    const dev_t full = deviceOf("/dev/full");
    ASSERT_NE(null, 0u);
    ASSERT_NE(full, 0u);
    struct Case {
        std::string options;
        int status;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {"--make-idf /dev/null", 0,
              "lumrask-cli: 1 article read, 1 word in the IDF table /dev/null\n"},
             {"--make-idf /dev/full", 1,
              "lumrask-cli: Cannot write file /dev/full: No space left on device\n"},
             {"--xlsx /dev/null", 0, ""},
             {"--xlsx /dev/full", 1,
              "lumrask-cli: Cannot write workbook /dev/full: No space left on device\n"},
         }) {
        SCOPED_TRACE(c.options);
        const ProcessResult run =
            runProcess("-l user -u lexicon.txt " + c.options + " article.txt", dir_,
                       "cd '" + dir_.string() + "' && " + asSomeoneElse, toolForEveryone(dir_));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(deviceOf("/dev/null"), null);
        EXPECT_EQ(deviceOf("/dev/full"), full);
    }
}

// A folder of the corpus that cannot be read is named, the rest written all the same. Root reads
// every folder, so the tool then runs as nobody.
TEST_F(CliProcess, NamesAFolderItCannotReadAndGoesOn) {
    std::filesystem::create_directories(dir_ / "corpus/locked");
    std::ofstream(dir_ / "corpus/a.txt") << "ab";
    std::ofstream(dir_ / "corpus/locked/b.txt") << "ab";
    std::ofstream(dir_ / "corpus/z.txt") << "ab";
    std::ofstream(dir_ / "lexicon.txt") << "ab\n";
    std::filesystem::permissions(dir_ / "corpus/locked", std::filesystem::perms::none);
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    const std::string asSomeoneElse =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const ProcessResult run =
        runProcess("-l user -u lexicon.txt --jobs 2 corpus", dir_,
                   "cd '" + dir_.string() + "' && " + asSomeoneElse, toolForEveryone(dir_));
    std::filesystem::permissions(dir_ / "corpus/locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "==> corpus/a.txt <==\nab\t1\n\n==> corpus/z.txt <==\nab\t1\n");
    EXPECT_EQ(run.err, "lumrask-cli: Cannot read folder corpus/locked: Permission denied\n");
}

// Where the system gives no threads (a limit on the user's processes), the articles are worked
// on, in order, by the calling thread.
TEST_F(CliProcess, WithoutThreadsTheWorkIsDoneAllTheSame) {
    // The limit counts all the user's processes: only a user of its own has none but the tool
    // and its timeout. Not nobody, as other tests run the tool as nobody at the same time; an
    // id no account has, one per test process.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the tool as a user of its own";
    const std::string user = std::to_string(60000 + ::getpid() % 5000);
    std::filesystem::create_directories(dir_ / "corpus");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        std::ofstream(dir_ / "corpus" / name) << "ab";
    std::ofstream(dir_ / "lexicon.txt") << "ab\n";
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    const ProcessResult run = runProcess(
        "-l user -u lexicon.txt --jobs 3 corpus", dir_,
        // LeakSanitizer's check at the end needs a thread of its own, which the limit refuses.
        "cd '" + dir_.string() +
            "' && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" setpriv --reuid=" + user +
            " --regid=" + user + " --clear-groups prlimit --nproc=2:2",
        toolForEveryone(dir_));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "==> corpus/a.txt <==\nab\t1\n\n==> corpus/b.txt <==\nab\t1\n\n"
              "==> corpus/c.txt <==\nab\t1\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace lumrask
