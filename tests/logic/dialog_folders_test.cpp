// Where the load dialog opens, and the editor's limit on article files.
#include "app/dialog_folders.h"

#include <gtest/gtest.h>

#include <set>

#include "app/article_file.h"
#include "base/error.h"
#include "support/temp_dir_test.h"

namespace lumrask {
namespace {

// One row of the folder choice table: the two sets stand in for the disk, so no case depends on
// the folders of the machine running it.
struct FolderCase {
    const char* name;
    std::string lastFolder;
    std::set<std::string> folders;   // the folders that exist
    std::set<std::string> writable;  // those the user may write
    std::string opened;
};

class LexiconDialogFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(LexiconDialogFolder, TheLastOneThenTheProgramsThenThePerUserOne) {
    const FolderCase& c = GetParam();
    // The sets are searched by exact string, so a case must spell the program's folder as here,
    // with its trailing slash.
    const DialogFolderChoice choice{c.lastFolder, "/opt/lumrask/", "/home/u/.local/share/Lumrask"};
    EXPECT_EQ(lexiconDialogFolder(
                  choice, [&c](const std::string& p) { return c.folders.count(p) > 0; },
                  [&c](const std::string& p) { return c.writable.count(p) > 0; }),
              c.opened);
}

// The last folder only has to exist: the first case opens it with nothing writable. The program's
// folder must be writable, and the per-user one is returned though neither set holds it. Names
// become part of the test names, so keep them unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, LexiconDialogFolder,
    testing::Values(
        FolderCase{"TheLastOne", "/home/u/words", {"/home/u/words"}, {}, "/home/u/words"},
        FolderCase{"ALastOneGone", "/home/u/words", {}, {"/opt/lumrask/"}, "/opt/lumrask/"},
        FolderCase{"AWritableProgramFolder", "", {}, {"/opt/lumrask/"}, "/opt/lumrask/"},
        FolderCase{"AnInstalledProgram", "", {}, {}, "/home/u/.local/share/Lumrask"}),
    [](const auto& info) { return info.param.name; });

class ReadArticleFile : public testing_support::TempDirTest {};

TEST_F(ReadArticleFile, TakesAFileOfTheLimitAndRefusesOneByteMore) {
    // Six bytes: two ASCII characters and one of four bytes in UTF-8, so a limit counted in
    // characters would fail here.
    const std::string file = write("article.txt", "a?\xF0\x9F\x98\x80");
    EXPECT_EQ(readArticleFile(file, 6).text, QStringLiteral("a?\U0001F600"));
    // Caught by hand because the message is compared too: path, actual size and limit.
    try {
        readArticleFile(file, 5);
        FAIL() << "a file over the limit was read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), ("Cannot open file " + file +
                                " in the editor: it has 6 bytes, the editor takes at most 5")
                                   .c_str());
    }
}

TEST_F(ReadArticleFile, AMissingFileCannotBeOpened) {
    EXPECT_THROW(readArticleFile(path("missing.txt"), 100), Error);
}

}  // namespace
}  // namespace lumrask
