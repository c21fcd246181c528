// The lexicon line rule and lists built from it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "lexicon/lexicon_list.h"
#include "lexicon/text_to_entries.h"
#include "support/reference.h"
#include "support/temp_dir_test.h"

namespace lumrask {
namespace {

// Checks how text turns into lexicon entries and how a list behaves when it is refilled, moved or
// read from a file. The line rule cases go through both the list and the reference splitter, and
// both must give the hand-written entries. Entries are copied out in index order, so comparing
// vectors also checks order, duplicates and empty entries. The file tests write real files to a
// temporary directory and hold locks on them through a second descriptor while the list loads.
std::vector<std::string> entriesOf(const LexiconList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i) out.emplace_back(list.entry(i));
    return out;
}

struct SplitCase {
    const char* name;
    // A std::string carries its own length, so a case can hold a zero byte: "a\0b"s is three
    // bytes.
    std::string text;
    std::vector<std::string> entries;
};

class SplitEntries : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitEntries, GivesTheEntriesOfTheLineRule) {
    const SplitCase& c = GetParam();
    LexiconList list;
    list.loadFromText(c.text);
    EXPECT_EQ(entriesOf(list), c.entries);
    EXPECT_EQ(reference::splitEntries(c.text), c.entries) << "the reference disagrees";
}

using namespace std::string_literals;
// CR followed by LF is one line end, while either alone is one too: in "a\n\rb" the LF ends "a"
// and the CR ends an empty line. A line end closes a line and opens none, so "\r\n" gives one
// empty entry and "" gives none.
INSTANTIATE_TEST_SUITE_P(
    LineRule, SplitEntries,
    testing::Values(
        SplitCase{"CrLfAfterLast", "a\r\nb\r\n", {"a", "b"}},
        SplitCase{"NoLineEndAfterLast", "a\r\nb", {"a", "b"}},
        SplitCase{"LoneLf", "a\nb", {"a", "b"}}, SplitCase{"LoneCr", "a\rb", {"a", "b"}},
        SplitCase{"EmptyLineInside", "a\r\n\r\nb", {"a", "", "b"}},
        SplitCase{"LfThenCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
        SplitCase{"OnlyCrLf", "\r\n", {""}}, SplitCase{"Empty", "", {}},
        SplitCase{"ZeroByteEndsTheText", "a\0b"s, {"a"}}, SplitCase{"ZeroByteFirst", "\0a"s, {}},
        SplitCase{"DuplicatesStay", "ab\r\nab\r\n", {"ab", "ab"}},
        SplitCase{"SpacesAndTabsStay", " a\t\r\nb ", {" a\t", "b "}},
        SplitCase{
            "GbkBytesUntouched", "\xD7\xB7\xD7\xB7\r\n\xB1\xB1", {"\xD7\xB7\xD7\xB7", "\xB1\xB1"}}),
    [](const auto& info) { return info.param.name; });

TEST(LexiconList, LoadingReplacesTheContent) {
    LexiconList list;
    list.loadFromText("a\r\nb\r\nc");
    list.loadFromText("x");
    EXPECT_EQ(entriesOf(list), std::vector<std::string>{"x"});
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(LexiconList, AssignKeepsEntriesAsTheyStand) {
    LexiconList list;
    list.loadFromText("old");
    list.assign({"a", "", " b"});
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"a", "", " b"}));
}

TEST(LexiconList, AnUnindexedListHoldsItsEntriesAndNoKeys) {
    LexiconList list = LexiconList::unindexed();
    list.loadFromText(std::string_view("ab\r\nb\r\nab"));
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"ab", "b", "ab"}));
    EXPECT_EQ(list.trie().keyCount(), 0u);
    // Refilling by the other route must not bring the index back.
    list.assign({"c"});
    EXPECT_EQ(entriesOf(list), std::vector<std::string>{"c"});
    EXPECT_EQ(list.trie().keyCount(), 0u);
}

// However the list got its text, moving it moves the text too, short texts included.
TEST(LexiconList, AMovedListKeepsItsEntriesAndMatches) {
    // Each load ends with the same two entries, so one set of expectations serves them all. The
    // text is short enough for common standard libraries to keep inside the std::string object,
    // where a move changes its address and views of the old bytes would dangle.
    const std::vector<std::function<void(LexiconList&)>> loads = {
        [](LexiconList& list) { list.loadFromText(std::string_view("ab\r\nb")); },
        [](LexiconList& list) { list.loadFromOwnText("ab\r\nb"); },
        [](LexiconList& list) {
            list.assign({"ab", "b"});
        },
        [](LexiconList& list) {
            list.loadFromOwnText("x");
            list.loadFromText(std::string_view("ab\r\nb"));
        },
    };
    for (size_t i = 0; i < loads.size(); ++i) {
        LexiconList loaded;
        loads[i](loaded);
        LexiconList moved(std::move(loaded));
        LexiconList assigned;
        assigned = std::move(moved);
        EXPECT_EQ(entriesOf(assigned), (std::vector<std::string>{"ab", "b"})) << "load " << i;
        // One zeroed counter per distinct key. In "abab", "ab" starts at 0 and 2 and "b" stands at
        // 1 and 3, so both counts are 2 and the order of the keys does not matter.
        std::vector<uint32_t> counts(assigned.trie().keyCount()), touched;
        assigned.trie().count("abab", counts, touched);
        EXPECT_EQ(counts, (std::vector<uint32_t>{2, 2})) << "load " << i;
    }
}

using LexiconFile = testing_support::TempDirTest;

TEST_F(LexiconFile, LoadsItsEntries) {
    LexiconList list;
    list.loadFromFile(write("user.KeyWords", "a\r\n\r\nb"));
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"a", "", "b"}));
}

// A file that cannot be opened fails before the list is touched.
TEST_F(LexiconFile, CannotOpenLeavesTheListAsItWas) {
    const std::string missing = (dir_ / "missing.KeyWords").string();
    const std::string locked = write("locked.KeyWords", "x");
    // A flock lock belongs to the open file description, so it conflicts with a separate open of
    // the same file even within one process.
    const int holder = ::open(locked.c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    for (const std::string& path : {missing, dir_.string(), locked}) {
        SCOPED_TRACE(path);
        LexiconList list;
        list.loadFromText("kept");
        try {
            list.loadFromFile(path);
            // Records the failure without leaving the loop, so the remaining paths are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
            EXPECT_FALSE(e.detail().empty());
        }
        EXPECT_EQ(entriesOf(list), std::vector<std::string>{"kept"});
    }
    ::close(holder);
}

TEST_F(LexiconFile, OtherReadersMayReadAtTheSameTime) {
    const std::string path = write("shared.KeyWords", "a");
    const int reader = ::open(path.c_str(), O_RDONLY);
    // Shared locks coexist, but an exclusive request would conflict with this one.
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    LexiconList list;
    list.loadFromFile(path);
    EXPECT_EQ(list.count(), 1);
    ::close(reader);
}

}  // namespace
}  // namespace lumrask
