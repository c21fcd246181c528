// The error report's rules: its text, its caption, and the message taken from an exception.
#include "app/error_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/error.h"

namespace lumrask {
namespace {

// Checks how an error becomes text for the user: the message is taken from an exception pointer,
// given a closing full stop where the rule asks for one, or worded in Chinese with its reason. The
// caption rule for the program's path is checked too. The string rules run over tables of named
// cases, while the exception rules throw errors and compare the text that results.
struct TextCase {
    const char* name;
    const char* message;
    const char* text;
};

class ErrorReportText : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorReportText, GetsAFullStopUnlessItEndsAtOrBelowOne) {
    EXPECT_EQ(errorReportText(GetParam().message), GetParam().text);
}

// The last byte decides: '.' is 0x2E, so '-' (0x2D), ')' and a space add nothing, while '/' (0x2F)
// gets a full stop. 库 ends in the UTF-8 byte 0x93, which has to be compared as unsigned; as a
// negative char it would fall below '.' and lose the stop.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReportText,
    testing::Values(TextCase{"EmptyStaysEmpty", "", ""},
                    TextCase{"ALetter", "Stream read error", "Stream read error."},
                    TextCase{"AFullStop", "Done.", "Done."},
                    TextCase{"Exclamation", "Stop!", "Stop!"},
                    TextCase{"Parenthesis", "Cannot open file (a)", "Cannot open file (a)"},
                    TextCase{"ASpace", "trailing ", "trailing "}, TextCase{"Hyphen2D", "a-", "a-"},
                    TextCase{"Slash2F", "/tmp/", "/tmp/."}, TextCase{"ADigit", "line 7", "line 7."},
                    TextCase{"AChineseCharacter", "词库", "词库."}),
    [](const auto& info) { return info.param.name; });

struct TitleCase {
    const char* name;
    const char* program;
    const char* title;
};

class ApplicationTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitle, ComesFromTheProgramsFileName) {
    EXPECT_EQ(applicationTitle(GetParam().program), GetParam().title);
}

// The directory goes before the name is cut at its first full stop: /a.b/Key.Words.bin gives
// Key.Words.bin, then Key. The other order would cut inside a.b. The first letter ends up upper
// case and the rest lower, as LUMRASK.EXE shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationTitle,
    testing::Values(TitleCase{"TheDesktopProgram", "/usr/local/bin/lumrask", "Lumrask"},
                    TitleCase{"UpperCase", "/opt/LUMRASK.EXE", "Lumrask"},
                    TitleCase{"UpToTheFirstFullStop", "/a.b/Key.Words.bin", "Key"},
                    TitleCase{"NoDirectory", "tool", "Tool"}),
    [](const auto& info) { return info.param.name; });

TEST(ErrorMessageOf, SaysWhatTheExceptionSays) {
    EXPECT_EQ(errorMessageOf(std::make_exception_ptr(Error("Cannot open file /x"))),
              "Cannot open file /x");
    EXPECT_EQ(errorMessageOf(std::make_exception_ptr(std::bad_alloc())), "Out of memory");
    EXPECT_EQ(errorMessageOf(std::make_exception_ptr(std::runtime_error("boom"))), "boom");
    // An int is not a std::exception, so it has no message to take and the result is empty.
    EXPECT_EQ(errorMessageOf(std::make_exception_ptr(42)), "");
}

// The desktop's Chinese wording of each error about a file, with the reason; the English message
// stays what the command-line tool prints.
TEST(DesktopErrorText, WordsTheFileErrorsInChinese) {
    // The handler must still be running when current_exception is called. If nothing is thrown,
    // the marker text comes back and fails the comparison.
    const auto textOf = [](const std::function<void()>& fail) {
        try {
            fail();
        } catch (...) {
            return desktopErrorText(std::current_exception());
        }
        return std::string("no error");
    };
    struct Case {
        std::function<void()> fail;
        std::string text;
    };
    // The lock reason and the file kinds are translated, while system reasons such as "No such
    // file or directory" stay in English. Paths are copied unchanged, so the %2 in a file name
    // must not act as a placeholder.
    for (const Case& c : std::vector<Case>{
             {[] { throwCannotOpenFile("/a/x.txt", "No such file or directory"); },
              "无法打开文件 /a/x.txt：No such file or directory。"},
             {[] { throwCannotOpenFile("/a/x.txt", "locked by another program"); },
              "无法打开文件 /a/x.txt：另一个程序锁定了它。"},
             {[] { throwCannotOpenFile("/a/100%2.txt"); }, "无法打开文件 /a/100%2.txt。"},
             {[] { throwNotARegularFile("/dev/sda", "a block device"); },
              "无法打开文件 /dev/sda：它是块设备，不是普通文件。"},
             {[] { throwFileTooLarge("/a/big"); }, "/a/big 太大（最多2 GiB）。"},
             {[] { throwArticleTooLarge("/a/big", 20, 10); },
              "无法在编辑框中打开文件 /a/big：它有20字节，编辑框最多容纳10字节。"},
             {[] { throwStreamReadError("/a/x: Input/output error"); },
              "读取文件出错：/a/x: Input/output error。"},
             {[] { throwNotALexicon("/a/x.pdf", "a PDF document"); },
              "无法把 /a/x.pdf 载入为用户词库：它是PDF文件，不是文本。"},
             // The reason moved into the message keeps its wording.
             {[] {
                  try {
                      throwCannotOpenFile("/a/x", "Permission denied");
                  } catch (const Error& e) {
                      throw withReasonInMessage(e);
                  }
              },
              "无法打开文件 /a/x：Permission denied。"},
             // Without a wording of its own, as before.
             {[] { throwNoIdfWords("/a/idf"); }, "No word and IDF in /a/idf."},
             {[] { throw std::bad_alloc(); }, "Out of memory."},
         }) {
        EXPECT_EQ(textOf(c.fail), c.text);
    }
    try {
        throwCannotOpenFile("/a/x.txt", "No such file or directory");
    } catch (const Error& e) {
        // The reason is kept apart in detail(), not in the message. what() is a C string, so its
        // characters are compared, not its address.
        EXPECT_STREQ(e.what(), "Cannot open file /a/x.txt");
        EXPECT_EQ(e.detail(), "No such file or directory");
    }
}

}  // namespace
}  // namespace lumrask
