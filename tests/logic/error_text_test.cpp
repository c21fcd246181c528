// The error report's rules: its text, its caption, and the message taken from an exception.
#include "app/error_text.h"

#include <gtest/gtest.h>

#include <new>

#include "base/error.h"

namespace lumrask {
namespace {

// Checks three text helpers against expected strings. Two tables cover the full stop added to a
// message and the title derived from a program's path. The last test wraps thrown values in
// exception pointers, because the message helper takes the exception in that form.
struct TextCase {
    const char* name;
    const char* message;
    const char* text;
};

class ErrorReportText : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorReportText, GetsAFullStopUnlessItEndsAtOrBelowOne) {
    EXPECT_EQ(errorReportText(GetParam().message), GetParam().text);
}

// The rule goes by the last byte: a hyphen (0x2D) is below the full stop (0x2E) and gets nothing,
// a slash (0x2F) is above it and gets one. The Chinese text ends in a UTF-8 byte over 0x7F, which
// has to compare as unsigned; as a negative char it would count as below.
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

// The directory goes first, so the full stop in /a.b/ does not cut the name. Key.Words.bin then
// ends at its first full stop, and LUMRASK shows that letters after the first are lowered.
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
    // This text is fixed, not the library's what().
    EXPECT_EQ(errorMessageOf(std::make_exception_ptr(std::bad_alloc())), "Out of memory");
    EXPECT_EQ(errorMessageOf(std::make_exception_ptr(std::runtime_error("boom"))), "boom");
    // An int carries no message, so the result is empty.
    EXPECT_EQ(errorMessageOf(std::make_exception_ptr(42)), "");
}

}  // namespace
}  // namespace lumrask
