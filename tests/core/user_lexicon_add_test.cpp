// Adding words to a user lexicon file: in its encoding and line ends, never twice, replaced
// whole; the files that cannot take them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/error.h"
#include "lexicon/user_lexicon_file.h"
#include "support/temp_dir_test.h"
#include "support/text_files.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

using testing_support::errorOf;
using testing_support::gbk;
using testing_support::readFile;
using testing_support::utf16;

using UserLexiconAdd = testing_support::TempDirTest;

// The words go in as GBK in every case, whatever the file holds, so a pass for the UTF-8 and
// UTF-16 files means they were converted on the way in. The byte order mark of utf8Bom stays in
// front and is not repeated.
TEST_F(UserLexiconAdd, AppendsInTheFilesEncodingAndLineEnd) {
    const struct {
        const char* name;
        std::string before;
        // A last line without a break gets one first, or "可以" and "守护进程" would run together as one
        // word. The empty file has nothing to take a style from and gets UTF-8 with CR LF.
        std::string after;
    } cases[] = {
        {"gbkCrLf", gbk("软件\r\n"), gbk("软件\r\n守护进程\r\nDebian\r\n")},
        {"gbkLfWithoutFinalLineBreak", gbk("软件\n可以"), gbk("软件\n可以\n守护进程\nDebian\n")},
        {"utf8CrLfWithoutFinalLineBreak", "软件\r\n可以", "软件\r\n可以\r\n守护进程\r\nDebian\r\n"},
        {"utf8Bom", "\xEF\xBB\xBF软件\n", "\xEF\xBB\xBF软件\n守护进程\nDebian\n"},
        {"utf16LeLf", utf16("软件\n", false), utf16("软件\n守护进程\nDebian\n", false)},
        {"utf16BeCrLf", utf16("软件\r\n", true), utf16("软件\r\n守护进程\r\nDebian\r\n", true)},
        {"empty", "", "守护进程\r\nDebian\r\n"},
    };
    for (const auto& c : cases) {
        const std::string file = write(c.name, c.before);
        EXPECT_EQ(addToUserLexiconFile(file, std::vector<std::string>{gbk("守护进程"), "Debian"}),
                  2)
            << c.name;
        EXPECT_EQ(readFile(file), c.after) << c.name;
    }
}

TEST_F(UserLexiconAdd, AddsAWordOnceAndNoneTheFileHolds) {
    const std::string file = write("lexicon", gbk("软件\r\n守护进程\r\n"));
    // Of the four, the first is in the file already, the second is added, the third repeats it
    // within the same call and the empty one is no word: 1.
    EXPECT_EQ(addToUserLexiconFile(
                  file, std::vector<std::string>{gbk("守护进程"), gbk("后台"), gbk("后台"), ""}),
              1);
    EXPECT_EQ(readFile(file), gbk("软件\r\n守护进程\r\n后台\r\n"));
    // Rewriting the same bytes would pass a comparison of contents, so the time shows whether the
    // file was written at all.
    const auto modified = std::filesystem::last_write_time(file);
    EXPECT_EQ(addToUserLexiconFile(file, std::vector<std::string>{gbk("软件")}), 0);
    EXPECT_EQ(std::filesystem::last_write_time(file), modified);
    EXPECT_EQ(readFile(file), gbk("软件\r\n守护进程\r\n后台\r\n"));
}

TEST_F(UserLexiconAdd, CreatesTheFileAndItsFolderAsUtf8) {
    const std::string file = path("data/Lumrask/lumrask.KeyWords");
    EXPECT_EQ(addToUserLexiconFile(file, std::vector<std::string>{gbk("守护进程")}), 1);
    EXPECT_EQ(readFile(file), "守护进程\r\n");
}

TEST_F(UserLexiconAdd, KeepsTheFilesPermissions) {
    const std::string file = write("lexicon", gbk("软件\r\n"));
    // A file replaced whole is a new one with a mode of its own, so the old mode has to be carried
    // over.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    addToUserLexiconFile(file, std::vector<std::string>{gbk("后台")});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(UserLexiconAdd, WhereNoFileCanBeIsAnErrorThatNamesIt) {
    const std::string blocker = write("blocker", gbk("软件\r\n"));
    const std::string inside = blocker + "/lumrask.KeyWords";  // a folder that is a file
    // rfind with position 0 returns 0 only if the message begins with this text; what follows the
    // path is left open.
    EXPECT_EQ(errorOf([&] {
                  addToUserLexiconFile(inside, std::vector<std::string>{"x"});
              }).rfind("Cannot write file " + inside, 0),
              0u);
    EXPECT_EQ(readFile(blocker), gbk("软件\r\n"));
}

// Refused at once, never read as a stream nor replaced (the alarm ends the test instead).
TEST_F(UserLexiconAdd, AFifoIsRefused) {
    const std::string fifo = path("lumrask.KeyWords");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(60);
    EXPECT_EQ(errorOf([&] { addToUserLexiconFile(fifo, std::vector<std::string>{"x"}); }),
              "Cannot open file " + fifo + ": it is a FIFO, not a regular file");
    ::alarm(0);
    // lstat looks at the entry itself, so this also fails if a regular file has taken the FIFO's
    // place.
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace lumrask
