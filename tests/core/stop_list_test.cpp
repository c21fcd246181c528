// User stop lists: where they are, reading them, appending to them; IDF files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/error.h"
#include "keywords/idf_table.h"
#include "keywords/stop_words.h"
#include "support/temp_dir_test.h"
#include "support/text_files.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

using testing_support::errorOf;
using testing_support::gbk;
using testing_support::readFile;

// Runs the stop list and IDF code on small files in a temporary folder and compares the outcome
// byte for byte or message for message. Words are handed over and looked up in GBK, while the
// files are GBK, UTF-8 or UTF-16, so conversion is exercised in both directions. An append returns
// a StopListAppend, which a later takeBackStopWords needs to find the added words again, even
// after other edits to the file. Expected failures go through errorOf, which turns the thrown
// error into text to compare.
std::string utf16le(const char* utf8, bool bom = true) {
    return testing_support::utf16(utf8, false, bom);
}

TEST(DefaultStopListPath, BesideTheProgramWhenThereElseTheUserDataFolder) {
    // Stands in for the disk: the returned predicate is true for one path alone. It captures the
    // string by value because it outlives the call that made it.
    auto exists = [](const std::string& present) {
        return [present](const std::string& p) { return p == present; };
    };
    EXPECT_EQ(defaultStopListPath("/opt/l", "/home/u/.local/share/Lumrask",
                                  exists("/opt/l/lumrask.StopWords")),
              "/opt/l/lumrask.StopWords");
    // Both folders end in a slash here, and the path must still hold a single one before the file
    // name.
    EXPECT_EQ(defaultStopListPath("/opt/l/", "/home/u/data/", exists("")),
              "/home/u/data/lumrask.StopWords");
    EXPECT_EQ(defaultStopListPath("/opt/l", "", exists("")), "/opt/l/lumrask.StopWords");
}

using StopListFile = testing_support::TempDirTest;

TEST_F(StopListFile, ReadsEveryEncodingOfUserLexicons) {
    // The middle row ends without a line break, so its last word must count too. The final CR LF
    // of the others must not add an empty word, or the size would be 3.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"gbk", gbk("软件\r\n可以\r\n")},
                 {"utf8", "\xEF\xBB\xBF软件\n可以"},
                 {"utf16", utf16le("软件\r\n可以\r\n")}};
    for (const auto& file : files) {
        StopWords words;
        words.addFile(write(file.name, file.bytes));
        EXPECT_EQ(words.size(), 2u) << file.name;
        EXPECT_TRUE(words.contains(gbk("软件"))) << file.name;
        EXPECT_TRUE(words.contains(gbk("可以"))) << file.name;
    }
}

TEST_F(StopListFile, MatchesAsciiLettersWithoutCase) {
    StopWords words;
    words.addText("Debian\nx86\n");
    EXPECT_TRUE(words.contains("debian"));
    EXPECT_TRUE(words.contains("DEBIAN"));
    EXPECT_TRUE(words.contains("X86"));
    // A trail byte that reads as a capital is not folded: 0x81 0x41 is not 0x81 0x61.
    words.add("\x81\x41");
    EXPECT_TRUE(words.contains("\x81\x41"));
    // 0x41 is "A" and 0x61 is "a", so folding byte by byte would find this other character.
    EXPECT_FALSE(words.contains("\x81\x61"));
}

TEST_F(StopListFile, MissingFileIsAnError) {
    StopWords words;
    const std::string missing = path("none.StopWords");
    EXPECT_EQ(errorOf([&] { words.addFile(missing); }), "Cannot open file " + missing);
}

TEST_F(StopListFile, AppendCreatesTheFileAndItsFolder) {
    const std::string file = path("data/lumrask/lumrask.StopWords");
    appendStopWords(file, std::vector<std::string>{gbk("软件"), "Debian"});
    // The words go in as GBK and come out without a byte order mark, each ended by CR LF, the last
    // one included.
    EXPECT_EQ(readFile(file), "软件\r\nDebian\r\n");  // a new list is UTF-8
}

TEST_F(StopListFile, AppendKeepsWhatIsThereAndItsEncoding) {
    // A missing final line break is supplied as CR LF before the new word, so that it does not run
    // on from the last one. A break that is there stays as it is: the LF in the utf16 row is not
    // turned into CR LF.
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"gbk", gbk("可以\r\n"), gbk("可以\r\n软件\r\n")},
        {"gbkWithoutFinalLineBreak", gbk("可以"), gbk("可以\r\n软件\r\n")},
        {"utf8WithoutFinalLineBreak", "\xEF\xBB\xBF可以", "\xEF\xBB\xBF可以\r\n软件\r\n"},
        {"utf16", utf16le("可以\n"), utf16le("可以\n软件\r\n")},
        {"utf16WithoutFinalLineBreak", utf16le("可以"), utf16le("可以\r\n软件\r\n")},
        {"empty", "", "软件\r\n"},
    };
    for (const auto& c : cases) {
        const std::string file = write(c.name, c.before);
        appendStopWords(file, std::vector<std::string>{gbk("软件")});
        // The UTF-16 rows expect one mark at the start, so the appended bytes must not bring a
        // second.
        EXPECT_EQ(readFile(file), c.after) << c.name;
        // Reading the file back shows that the old and new bytes together are still detected as
        // one encoding.
        StopWords words;
        words.addFile(file);
        EXPECT_TRUE(words.contains(gbk("软件"))) << c.name;
    }
}

TEST_F(StopListFile, AppendingNothingLeavesTheFileAlone) {
    // Without a final line break, so an append that merely supplied the missing one would show.
    const std::string file = write("list", gbk("可以"));
    appendStopWords(file, std::vector<std::string>{});
    appendStopWords(file, std::vector<std::string>{""});
    EXPECT_EQ(readFile(file), gbk("可以"));
}

TEST_F(StopListFile, AppendWhereNoFileCanBeIsAnError) {
    const std::string file = write("list", gbk("可以\r\n"));
    const std::string inside = file + "/lumrask.StopWords";  // a folder that is a file
    // Neither the folder nor the file can be created below a regular file, and the message names
    // the path asked for, not the part that blocks it.
    EXPECT_EQ(errorOf([&] { appendStopWords(inside, std::vector<std::string>{"x"}); }),
              "Cannot write file " + inside);
    EXPECT_EQ(readFile(file), gbk("可以\r\n"));
}

// Refused at once: opening a FIFO to write waits for a reader, for ever when none comes (the
// alarm ends the test instead).
TEST_F(StopListFile, AppendToAFifoIsAnError) {
    const std::string fifo = path("lumrask.StopWords");
    // An assertion, since without the FIFO the append would create an ordinary new list and the
    // test would check something else.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(60);
    EXPECT_EQ(errorOf([&] { appendStopWords(fifo, std::vector<std::string>{"x"}); }),
              "Cannot open file " + fifo + ": it is a FIFO, not a regular file");
    ::alarm(0);
}

TEST_F(StopListFile, AppendToAFolderIsAnError) {
    std::filesystem::create_directories(path("folder"));
    // The wording is left open; errorOf gives "no error" when nothing was thrown, so any other
    // text will do.
    EXPECT_NE(errorOf([&] { appendStopWords(path("folder"), std::vector<std::string>{"x"}); }),
              "no error");
}

// Taking an append back leaves the file byte for byte as it was, whatever its encoding, and
// removes the file it created; the words appended after it by another writer stay.
TEST_F(StopListFile, TakingBackRestoresTheFileAsItWas) {
    const struct {
        const char* name;
        std::optional<std::string> before;  // none: no file
    } cases[] = {
        {"gbkWithoutFinalLineBreak", gbk("可以")},
        {"utf8", "\xEF\xBB\xBF可以\n"},
        {"utf16", utf16le("可以\n")},
        {"empty", ""},
        {"none", std::nullopt},
    };
    for (const auto& c : cases) {
        // The row without content gets a path alone, so the append itself creates the file.
        const std::string file = c.before ? write(c.name, *c.before) : path(c.name);
        const StopListAppend appended =
            appendStopWords(file, std::vector<std::string>{gbk("软件"), "Debian"});
        // Makes sure the append changed something; otherwise the comparison below would pass
        // without anything being taken back.
        ASSERT_NE(readFile(file), c.before.value_or("")) << c.name;
        takeBackStopWords(appended);
        // The "empty" and "none" rows both end with no bytes left, yet the first file must stay
        // and the second must go.
        EXPECT_EQ(std::filesystem::exists(file), c.before.has_value()) << c.name;
        EXPECT_EQ(c.before ? readFile(file) : "", c.before.value_or("")) << c.name;
    }
}

TEST_F(StopListFile, TakingBackKeepsWhatOthersAppendedAfter) {
    const std::string file = write("list", gbk("可以\r\n"));
    const StopListAppend first = appendStopWords(file, std::vector<std::string>{gbk("软件")});
    appendStopWords(file, std::vector<std::string>{gbk("数据")});
    // The first append wrote 6 bytes at offset 6, now in the middle of the file, so cutting the
    // file back to its old length would lose the later word.
    takeBackStopWords(first);
    EXPECT_EQ(readFile(file), gbk("可以\r\n数据\r\n"));
    // Bytes moved by an edit are still found at their last place.
    const std::string moved = write("moved", gbk("软件\r\n"));
    const StopListAppend second = appendStopWords(moved, std::vector<std::string>{gbk("数据")});
    // The 4 bytes put in front move the appended word from offset 6 to offset 10, so the place
    // where it was written no longer finds it.
    write("moved", gbk("新\r\n软件\r\n数据\r\n"));
    takeBackStopWords(second);
    EXPECT_EQ(readFile(moved), gbk("新\r\n软件\r\n"));
}

TEST_F(StopListFile, TakingBackWordsNoLongerThereIsAnError) {
    const std::string file = write("list", gbk("可以\r\n"));
    const StopListAppend appended = appendStopWords(file, std::vector<std::string>{gbk("软件")});
    // Puts the old content back behind the append's back, so the record describes words that are
    // not in the file.
    write("list", gbk("可以\r\n"));
    EXPECT_EQ(errorOf([&] { takeBackStopWords(appended); }),
              "Cannot take the words back out of " + file +
                  ": the file has changed since they were added");
    EXPECT_EQ(readFile(file), gbk("可以\r\n"));
    // A file that is gone has nothing to take out.
    std::filesystem::remove(file);
    // Called without errorOf: an exception here would fail the test.
    takeBackStopWords(appended);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(StopWordsRemove, TakesOutTheWordAnyCase) {
    StopWords words;
    words.add("Debian");
    words.add(gbk("软件"));
    words.remove("DEBIAN");
    words.remove(gbk("软件"));
    // This word was not added; removing it must neither throw nor disturb the count.
    words.remove(gbk("没有"));
    EXPECT_FALSE(words.contains("debian"));
    EXPECT_FALSE(words.contains(gbk("软件")));
    EXPECT_EQ(words.size(), 0u);
}

using IdfFile = testing_support::TempDirTest;

TEST_F(IdfFile, ReadsJiebasFormatInAnyEncoding) {
    // One text with the layouts to accept: a blank line, spaces around a line, a tab as separator,
    // LF and CR LF mixed, and a last line without an end.
    const IdfTable table =
        IdfTable::loadFile(write("idf.txt", "软件 7.35\n\n  软件包\t10.95  \r\nDebian 9\nlast 1"));
    EXPECT_DOUBLE_EQ(table.idf(gbk("软件"), -1), 7.35);
    EXPECT_DOUBLE_EQ(table.idf(gbk("软件包"), 3), 10.95);  // by text, whatever the entry
    EXPECT_DOUBLE_EQ(table.idf("Debian", -1), 9);
    EXPECT_DOUBLE_EQ(table.idf(gbk("未知"), -1), table.fallback());
    // The expected fallback is the lower of the two middle values, 7.35, and not their mean,
    // 8.175.
    EXPECT_FLOAT_EQ(static_cast<float>(table.fallback()), 7.35f);  // of 1, 7.35, 9, 10.95

    const IdfTable utf16 = IdfTable::parse(utf16le("软件 2\r\n"), "utf16");
    EXPECT_DOUBLE_EQ(utf16.idf(gbk("软件"), -1), 2);
}

TEST_F(IdfFile, RefusesLinesThatAreNotWordAndIdf) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"软件 1\n软件包\n", "Line 2 of f is not \"word idf\""},
        {"软件 x\n", "Line 1 of f is not \"word idf\""},
        {"软件 -1\n", "Line 1 of f is not \"word idf\""},
        {"软件 1.5e\n", "Line 1 of f is not \"word idf\""},
        {"软件 nan\n", "Line 1 of f is not \"word idf\""},
        {"\n\n 7\n", "Line 3 of f is not \"word idf\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { IdfTable::parse(c.text, "f"); }), c.error) << c.text;
    }
    const std::string missing = path("none");
    EXPECT_EQ(errorOf([&] { IdfTable::loadFile(missing); }), "Cannot open file " + missing);
}

// A table without a word would weigh every keyword 0: refused, as a broken one is.
TEST_F(IdfFile, RefusesATableWithoutAWord) {
    // The last text has the right form, but its word has no GBK form, so it leaves the table empty
    // instead of being reported as a bad line.
    for (const char* text : {"", "\n", " \t\r\n\r\n", "\xF0\x9F\x98\x80 1\n"}) {
        EXPECT_EQ(errorOf([&] { IdfTable::parse(text, "f"); }), "No word and IDF in f") << text;
    }
    const std::string empty = write("empty.txt", "");
    EXPECT_EQ(errorOf([&] { IdfTable::loadFile(empty); }), "No word and IDF in " + empty);
}

}  // namespace
}  // namespace lumrask
