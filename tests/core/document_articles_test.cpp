// Documents as articles: which reader takes a file (its content first, then its name), what the
// matcher and the editor get of it, and a reader's failure named with the file.

#include <gtest/gtest.h>

#include "pipeline/article_source.h"
#include "support/document_files.h"
#include "support/reader_text.h"
#include "support/text_files.h"

namespace lumrask {
namespace {

using namespace testing_support;

const std::string kDocx = makeDocx("<w:p><w:r><w:t>文档</w:t></w:r></w:p>");
const std::string kOdt = makeOdt("<text:p>文档</text:p>");
const std::string kPdf = makePdf({{{u"文档", 72, 770}}});

struct ChoiceCase {
    const char* name;
    std::string fileName;
    std::string bytes;
    std::string reader;
};

class DocumentReaderChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DocumentReaderChoice, GoesByContentThenByName) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(chooseReader(c.fileName, c.bytes).name, c.reader);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentReaderChoice,
    testing::Values(ChoiceCase{"Docx", "a.docx", kDocx, "docx"},
                    ChoiceCase{"DocxByContentWhateverItsName", "a.txt", kDocx, "docx"},
                    ChoiceCase{"DocxFromStandardInput", "-", kDocx, "docx"},
                    ChoiceCase{"Odt", "b", kOdt, "odt"}, ChoiceCase{"Pdf", "c.bin", kPdf, "pdf"},
                    ChoiceCase{"APdfNamedDocxIsAPdf", "c.docx", kPdf, "pdf"},
                    ChoiceCase{"ACutDocxByItsName", "d.DOCX", kDocx.substr(0, 100), "docx"},
                    ChoiceCase{"AZipOfAnotherKindIsText", "e.zip", makeZip({{"x", "y"}}), "text"},
                    ChoiceCase{"MarkdownByItsNameOnly", "f.md", "# 标题", "markdown"},
                    ChoiceCase{"MarkdownLongName", "f.Markdown", "# 标题", "markdown"},
                    ChoiceCase{"NoExtensionIsText", "md", "# 标题", "text"},
                    ChoiceCase{"TextStaysText", "g.txt", "中文", "text"},
                    ChoiceCase{"ATextOnPdfsStaysText", "h.txt", "文件以 %PDF-1.4 开头", "text"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

struct ReadCase {
    const char* name;
    std::string fileName;
    std::string bytes;
    std::string text;  // the editor's, UTF-8
    std::string gbk;   // the matcher's, as UTF-8 text
};

class DocumentArticle : public testing::TestWithParam<ReadCase> {};

TEST_P(DocumentArticle, GivesTheEditorItsTextAndTheMatcherItsGbk) {
    const ReadCase& c = GetParam();
    ArticleFile file = takeArticle(c.fileName, c.bytes, {});
    EXPECT_EQ(utf8(articleText(file)), c.text);
    EXPECT_EQ(articleForMatching(std::move(file)), gbk(c.gbk.c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentArticle,
    testing::Values(
        ReadCase{
            "Docx", "a.docx",
            makeDocx("<w:p><w:r><w:t>第一段</w:t></w:r></w:p><w:p><w:r><w:t>二</w:t></w:r></w:p>"),
            "第一段\n二\n", "第一段\r\n二\r\n"},
        ReadCase{"Odt", "b.odt", kOdt, "文档\n", "文档\r\n"},
        ReadCase{"Pdf", "c.pdf", kPdf, "文档\n", "文档\r\n"},
        // Markdown's encoding is told as a text file's is.
        ReadCase{"MarkdownInGbk", "d.md", gbk("# 标题\n[链接](http://x)\n"), "标题\n链接\n",
                 "标题\r\n链接\r\n"},
        ReadCase{"MarkdownInUtf16", "d.md", utf16("正文 *强调*\n"), "正文 强调\n",
                 "正文 强调\r\n"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(DocumentArticleErrors, NameTheFileAndTheReader) {
    const auto failure = [](const std::string& name, const std::string& bytes) {
        return errorOf([&] { articleForMatching(takeArticle(name, bytes, {})); }) + " | " +
               errorOf([&] { articleText(takeArticle(name, bytes, {})); });
    };
    EXPECT_EQ(failure("cut.docx", kDocx.substr(0, 100)),
              "Cannot read cut.docx as Word: not a complete zip file | "
              "Cannot read cut.docx as Word: not a complete zip file");
    EXPECT_EQ(failure("-", makePdf({{}})),
              "Cannot read standard input as PDF: no text in its 1 page (scanned? a PDF of images "
              "has no text layer to read) | Cannot read standard input as PDF: no text in its 1 "
              "page (scanned? a PDF of images has no text layer to read)");
}

}  // namespace
}  // namespace lumrask
