/*
 * Checks the path rules for a lexicon stored as a .KeyWords file: how its default path follows
 * from the program's path, how a path is cut to its folder, and which candidate is picked at
 * startup. The path tables feed parameterised tests, so each row runs as a test of its own. The
 * startup choice takes its file check as a callback, which the cases answer from a set of names
 * instead of real files.
 */
#include "lexicon/user_lexicon_path.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/file_system.h"

namespace lumrask {
namespace {

struct PathCase {
    const char* program;
    const char* lexicon;
};

class DefaultUserLexiconPath : public testing::TestWithParam<PathCase> {};

// Only a dot after the last slash begins an extension: /opt/apps.old/extract just gains .KeyWords,
// and a.b.exe loses only .exe. A leading dot counts as well, so .hidden becomes .KeyWords.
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

// A file right under the root gives "/", not the empty text that dropping the separator would
// leave.
TEST(FolderOf, DropsTheSeparatorAndIsTheWorkingFolderWithoutOne) {
    EXPECT_EQ(folderOf("/opt/tools/out.xlsx"), "/opt/tools");
    EXPECT_EQ(folderOf("books/out.xlsx"), "books");
    EXPECT_EQ(folderOf("out.xlsx"), ".");
    EXPECT_EQ(folderOf("/out.xlsx"), "/");
}

struct StartupCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::set<std::string> files;  // the files that exist
    std::string lastLoaded;
    std::string userDataFolder;
    std::string loaded;
};

class StartupUserLexicon : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupUserLexicon, BesideTheProgramThenTheLastThenThePerUserOne) {
    const StartupCase& c = GetParam();
    EXPECT_EQ(startupUserLexiconPath("/usr/bin/lumrask.KeyWords", c.lastLoaded, c.userDataFolder,
                                     [&c](const std::string& p) { return c.files.count(p) > 0; }),
              c.loaded);
}

const std::string kBeside = "/usr/bin/lumrask.KeyWords";
const std::string kLast = "/home/u/words/mine.KeyWords";
const std::string kPerUser = "/home/u/.local/share/Lumrask/lumrask.KeyWords";

// A userDataFolder with a trailing slash must not yield a doubled one, as the set is searched for
// the exact path. An empty folder gives no candidate, even with kPerUser in the set.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupUserLexicon,
    testing::Values(
        StartupCase{"BesideComesFirst",
                    {kBeside, kLast, kPerUser},
                    kLast,
                    "/home/u/.local/share/Lumrask",
                    kBeside},
        StartupCase{
            "ThenTheLastLoaded", {kLast, kPerUser}, kLast, "/home/u/.local/share/Lumrask", kLast},
        StartupCase{"ALastOneGoneIsPassedOver",
                    {kPerUser},
                    kLast,
                    "/home/u/.local/share/Lumrask/",
                    kPerUser},
        StartupCase{"NoneRemembered", {kPerUser}, "", "/home/u/.local/share/Lumrask", kPerUser},
        StartupCase{"NoneAtAll", {}, kLast, "/home/u/.local/share/Lumrask", ""},
        StartupCase{"NoPerUserFolder", {kPerUser}, "", "", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumrask
