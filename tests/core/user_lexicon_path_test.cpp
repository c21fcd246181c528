#include "lexicon/user_lexicon_path.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace lumrask {
namespace {

struct PathCase {
    const char* program;
    const char* lexicon;
};

class DefaultUserLexiconPath : public testing::TestWithParam<PathCase> {};

TEST_P(DefaultUserLexiconPath, ReplacesTheExtensionOfTheProgramsFileName) {
    EXPECT_EQ(defaultUserLexiconPath(GetParam().program), GetParam().lexicon);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultUserLexiconPath,
    testing::Values(PathCase{"/opt/tools/extract.exe", "/opt/tools/extract.KeyWords"},
                    PathCase{"/opt/apps.old/extract", "/opt/apps.old/extract.KeyWords"},
                    PathCase{"/opt/tools/a.b.exe", "/opt/tools/a.b.KeyWords"},
                    PathCase{"/usr/bin/lumrask", "/usr/bin/lumrask.KeyWords"},
                    PathCase{"/home/u/.hidden", "/home/u/.KeyWords"},
                    PathCase{"/home/u/dir./prog", "/home/u/dir./prog.KeyWords"},
                    PathCase{"prog.bin", "prog.KeyWords"}, PathCase{"prog", "prog.KeyWords"},
                    PathCase{"", ".KeyWords"}));

TEST(DirectoryOf, KeepsTheLastSeparator) {
    EXPECT_EQ(directoryOf("/opt/tools/extract"), "/opt/tools/");
    EXPECT_EQ(directoryOf("extract"), "");
}

TEST(FolderOf, DropsTheSeparatorAndIsTheWorkingFolderWithoutOne) {
    EXPECT_EQ(folderOf("/opt/tools/out.xlsx"), "/opt/tools");
    EXPECT_EQ(folderOf("books/out.xlsx"), "books");
    EXPECT_EQ(folderOf("out.xlsx"), ".");
    EXPECT_EQ(folderOf("/out.xlsx"), "/");
}

}  // namespace
}  // namespace lumrask
