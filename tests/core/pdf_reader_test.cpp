// PDFs: each page's text in order, the pages joined, hyphenated Latin words joined again; a
// PDF without text, a damaged or an encrypted one says so. The module is the one built, found
// beside the tests as the programs find theirs.

#include "readers/pdf_reader.h"

#include <gtest/gtest.h>

#include "support/document_files.h"
#include "support/reader_text.h"

namespace lumrask {
namespace {

using namespace testing_support;

// Sets the texts one below the other, 16 units apart, as y grows upwards in a PDF: three texts
// stand at 770, 754 and 738. Nothing starts a new page: the 49th text is at 2, the 50th at -14.
std::vector<PdfLine> lines(std::initializer_list<const char16_t*> texts) {
    std::vector<PdfLine> out;
    int y = 770;
    for (const char16_t* t : texts) {
        out.push_back({t, 72, y});
        y -= 16;
    }
    return out;
}

struct PdfCase {
    const char* name;
    std::string pdf;
    // The text expected or, for a PDF that cannot be read, the whole message with its "error: ",
    // so both kinds share one table.
    std::string text;
};

class PdfText : public testing::TestWithParam<PdfCase> {};

TEST_P(PdfText, IsTheTextAReaderSees) {
    EXPECT_EQ(textOrError([&] { return pdfText(GetParam().pdf); }), GetParam().text);
}

// keep must not exceed the size, or resize would pad the copy with zero bytes.
std::string cut(std::string bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// Read whole by one case and cut in half by another, so the cut alone accounts for the second
// one's error.
const std::string kTwoPages = makePdf({lines({u"第一页的中文", u"第二行"}), lines({u"第二页"})});

// A hyphen at a line's end goes only between Latin letters: "infor-" and "mation" join, and so
// does "Jean-" with "Paul", while 2019- and 中文- keep theirs. A page without text is an error only
// when no page has any. The truncated file lacks its end, where a PDF says where its xref table
// is.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfText,
    testing::Values(
        PdfCase{"ChineseLines", makePdf({lines({u"关键词的中文文本", u"Latin words 混排"})}),
                "关键词的中文文本\nLatin words 混排\n"},
        PdfCase{"PagesJoined", kTwoPages, "第一页的中文\n第二行\n第二页\n"},
        // The content's order: the left column, then the right.
        PdfCase{"ColumnsInTheirOrder",
                makePdf({{{u"左栏一", 72, 700},
                          {u"左栏二", 72, 684},
                          {u"右栏一", 330, 700},
                          {u"右栏二", 330, 684}}}),
                "左栏一\n左栏二\n右栏一\n右栏二\n"},
        PdfCase{"HyphenatedLatinJoined",
                makePdf({lines({u"the infor-", u"mation age", u"Jean-", u"Paul", u"2019-", u"2020",
                                u"中文-", u"文字", u"soft\u00AD", u"hyphen"})}),
                "the information age\nJeanPaul\n2019-\n2020\n中文-\n文字\nsofthyphen\n"},
        PdfCase{"ATextPageBesideAScannedOne", makePdf({{}, lines({u"有字的页"})}), "有字的页\n"},
        PdfCase{"NoText", makePdf({{}, {}}),
                "error: no text in its 2 pages (scanned? a PDF of images has no text layer to "
                "read)"},
        PdfCase{"Encrypted", makePdf({lines({u"机密"})}, true),
                "error: the PDF is encrypted and needs a password"},
        PdfCase{"NotAPdf", "%PDF-1.5\n这不是PDF",
                "error: not a complete PDF file: Couldn't read xref table"},
        PdfCase{"Empty", "", "error: not a complete PDF file"},
        PdfCase{"Truncated", cut(kTwoPages, kTwoPages.size() / 2),
                "error: not a complete PDF file: Couldn't read xref table"}),
    [](const testing::TestParamInfo<PdfCase>& info) { return info.param.name; });

TEST(PdfPages, JoinWithOneLineEndAndTheirHyphenatedWordsJoined) {
    struct Case {
        std::vector<std::u16string> pages;
        std::u16string text;
    };
    // A page's closing line end and form feed count as one line end, and a page without one gets
    // it only if another follows. "a -" keeps its hyphen because a space stands before it, "end-"
    // because the next word is on another page. Empty pages add no blank line.
    const Case cases[] = {
        {{u"a\r\nb\rc\n\f", u"d\n\f"}, u"a\nb\nc\nd\n"},
        {{u"无换行", u"第二页"}, u"无换行\n第二页"},
        {{u"Wör-\nter und éte-\nrnel", u"x"}, u"Wörter und éternel\nx"},
        {{u"a -\nb", u"end-\n", u"next"}, u"a -\nb\nend-\nnext"},
        {{u"", u"", u"c"}, u"c"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(joinPdfPages(c.pages)), utf8(c.text));
}

TEST(PdfModule, MissingIsAnErrorNamingItAndWhereItWasLookedFor) {
    // The empty string only gives the lambda a result to return; the load must throw before it.
    EXPECT_EQ(textOrError([] {
                  loadPdfModule({"/nowhere/lumrask-pdf.so", "/nowhere/lib/lumrask-pdf.so"});
                  return std::u16string();
              }),
              "error: Cannot load lumrask-pdf.so, looked for at /nowhere/lumrask-pdf.so and "
              "/nowhere/lib/lumrask-pdf.so");
    const std::vector<std::string> paths = pdfModulePaths("/usr/bin");
    // Stops the test here if the count is wrong, as the lines below index both paths.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/usr/bin/lumrask-pdf.so");
    // The macro must be a string literal to join with its neighbours, and the ".." stays in the
    // path unresolved.
    EXPECT_EQ(paths[1], "/usr/bin/../" LUMRASK_INSTALLED_MODULE_DIR "/lumrask-pdf.so");
}

// A text that speaks of PDFs stays a text.
TEST(PdfContent, StartsWithItsHeader) {
    EXPECT_TRUE(isPdf("%PDF-1.7\n"));
    // The header must be at the very first byte; further on it is only text.
    EXPECT_FALSE(isPdf("文件的开头是 %PDF-1.4"));
    EXPECT_FALSE(isPdf("PDF-1.4"));
}

}  // namespace
}  // namespace lumrask
