// Changing a word list file (a user lexicon, a stop list) as its window saves it: lines taken
// out and words added in the file's own encoding and line ends, the rest byte for byte, the file
// replaced whole or not at all.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "lexicon/user_lexicon_file.h"
#include "support/temp_dir_test.h"
#include "support/text_files.h"
#include "text/text_decoding.h"
#include "text/text_lines.h"

namespace lumrask {
namespace {

using testing_support::errorOf;
using testing_support::gbk;
using testing_support::readFile;
using testing_support::utf16;

using WordListFile = testing_support::TempDirTest;

// Word lists are handed over in GBK even for UTF-8 and UTF-16 files, so the cases below can share
// this helper.
std::vector<std::string> gbkWords(std::initializer_list<const char*> words) {
    std::vector<std::string> list;
    for (const char* w : words) list.push_back(gbk(w));
    return list;
}

TEST_F(WordListFile, TakesLinesOutAndAddsInTheFilesEncodingAndLineEnd) {
    const struct {
        const char* name;
        std::string before;  // empty: no file
        std::vector<std::string> added;
        std::vector<std::string> removed;
        // The whole file, byte order mark included: with every line taken out, the mark still
        // stays in front of the added word.
        std::string after;
        // Added, then removed. Removed counts lines and not words: one word standing on two lines
        // gives {0, 2}. Added counts the words that really went in: of "软件", "后台", "后台" only one,
        // as the file holds the first and the last is a repeat.
        WordListChange change;
    } cases[] = {
        {"gbkCrLf",
         gbk("软件\r\n守护\r\n进程\r\n"),
         gbkWords({"后台"}),
         gbkWords({"守护"}),
         gbk("软件\r\n进程\r\n后台\r\n"),
         {1, 1}},
        {"gbkLoneCr",
         gbk("软件\r守护\r进程\r"),
         {},
         gbkWords({"守护"}),
         gbk("软件\r进程\r"),
         {0, 1}},
        {"utf8BomLfLastLineWithoutBreak",
         "\xEF\xBB\xBF软件\n守护\n进程",
         gbkWords({"后台"}),
         gbkWords({"进程"}),
         "\xEF\xBB\xBF软件\n守护\n后台\n",
         {1, 1}},
        {"utf8BomEveryLineTaken",
         "\xEF\xBB\xBF守护\n",
         gbkWords({"后台"}),
         gbkWords({"守护"}),
         "\xEF\xBB\xBF后台\n",
         {1, 1}},
        // A line GBK cannot hold stays.
        {"utf8KeepsWhatGbkCannotHold",
         "软件\r\n😀\r\n守护\r\n",
         {},
         gbkWords({"守护"}),
         "软件\r\n😀\r\n",
         {0, 1}},
        {"utf16LeBomCrLf",
         utf16("软件\r\n守护\r\n"),
         gbkWords({"后台"}),
         gbkWords({"软件"}),
         utf16("守护\r\n后台\r\n"),
         {1, 1}},
        {"utf16BeLf",
         utf16("软件\n守护\n进程\n", true),
         {},
         gbkWords({"守护"}),
         utf16("软件\n进程\n", true),
         {0, 1}},
        {"everyCopyOfAWord",
         gbk("守护\n软件\n守护\n"),
         {},
         gbkWords({"守护"}),
         gbk("软件\n"),
         {0, 2}},
        {"addedOnceAndNotTwice",
         gbk("软件\r\n"),
         gbkWords({"软件", "后台", "后台"}),
         {},
         gbk("软件\r\n后台\r\n"),
         {1, 0}},
        {"noFileYet", "", gbkWords({"守护进程"}), gbkWords({"软件"}), "守护进程\r\n", {1, 0}},
    };
    for (const auto& c : cases) {
        // An empty "before" means a path in a folder the test has not made, so the call has to
        // create the folder too. The word to remove then has no line to match and counts as 0.
        const std::string file =
            c.before.empty() ? path(std::string("new/") + c.name) : write(c.name, c.before);
        const WordListChange change = changeWordListFile(file, c.added, c.removed);
        EXPECT_EQ(change.added, c.change.added) << c.name;
        EXPECT_EQ(change.removed, c.change.removed) << c.name;
        EXPECT_EQ(readFile(file), c.after) << c.name;
    }
}

TEST_F(WordListFile, NothingToChangeLeavesTheFileAlone) {
    const std::string file = write("list", gbk("软件\r\n"));
    const auto modified = std::filesystem::last_write_time(file);
    // The word to add is there and the word to remove is not, so both requests come to nothing and
    // the file must not be rewritten, not even with the same bytes.
    const WordListChange change = changeWordListFile(file, gbkWords({"软件"}), gbkWords({"后台"}));
    EXPECT_EQ(change.added + change.removed, 0);
    EXPECT_EQ(std::filesystem::last_write_time(file), modified);
    EXPECT_FALSE(std::filesystem::exists(path("missing")));
    // Taking words out of a missing file must not leave an empty one behind; the check before the
    // call shows that the path was free.
    changeWordListFile(path("missing"), {}, gbkWords({"后台"}));
    EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

// Each leaves the bytes there as they were, and names the file.
TEST_F(WordListFile, WhatCannotBeWrittenIsAnErrorThatNamesIt) {
    const std::string readOnly = write("read-only", gbk("软件\r\n守护\r\n"));
    // Renaming a new file over this one needs write permission on the folder only, so the file's
    // own read-only mode has to be respected on purpose.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(errorOf([&] { changeWordListFile(readOnly, {}, gbkWords({"守护"})); }),
              "Cannot write file " + readOnly);
    EXPECT_EQ(readFile(readOnly), gbk("软件\r\n守护\r\n"));

    const std::string blocker = write("blocker", gbk("软件\r\n"));
    // A regular file stands where the folder should be, so neither the folder nor the file in it
    // can be made.
    const std::string inside = blocker + "/lumrask.StopWords";
    EXPECT_EQ(errorOf([&] {
                  changeWordListFile(inside, gbkWords({"后台"}), {});
              }).rfind("Cannot write file " + inside, 0),
              0u);
    EXPECT_EQ(readFile(blocker), gbk("软件\r\n"));

    // An existing folder fails earlier, when the old contents are to be read, hence "open" and not
    // "write" in the message.
    std::filesystem::create_directories(path("folder"));
    EXPECT_EQ(errorOf([&] {
                  changeWordListFile(path("folder"), gbkWords({"后台"}), {});
              }).rfind("Cannot open file " + path("folder"), 0),
              0u);

    // Bytes that are no word list are refused while loading; adding a line to them would damage
    // the document.
    const std::string pdf = write("lexicon.pdf", "%PDF-1.4\n");
    EXPECT_EQ(errorOf([&] {
                  changeWordListFile(pdf, gbkWords({"后台"}), {});
              }).rfind("Cannot load " + pdf + " as a user lexicon", 0),
              0u);
    EXPECT_EQ(readFile(pdf), "%PDF-1.4\n");
}

// The lines as a reader meets them: a unit cut short at the end stays where it was.
TEST(DropLines, KeepsAUnitCutShortAndAskedOnlyAboutLinesGbkHolds) {
    // Three whole lines and then one byte, half of a UTF-16 unit, which belongs to no line.
    std::string bytes = utf16("软件\n😀\n守护\n") + "\x41";
    std::vector<std::string> asked;
    // The callback gets each line in GBK and answers whether it goes. The emoji has no GBK form,
    // so that line is kept without asking, and "asked" ends up with two entries for three lines.
    const size_t dropped = dropLines(bytes, detectEncoding(bytes), [&](std::string_view line) {
        asked.emplace_back(line);
        return line == gbk("守护");
    });
    EXPECT_EQ(dropped, 1u);
    // The loose byte moves up behind the lines that are left; dropping it would change bytes
    // nobody asked to change.
    EXPECT_EQ(bytes, utf16("软件\n😀\n") + "\x41");
    EXPECT_EQ(asked, gbkWords({"软件", "守护"}));
}

}  // namespace
}  // namespace lumrask
