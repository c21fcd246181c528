// Word documents: the text of the body, its tables and its notes, in order.

#include "readers/docx_reader.h"

#include <gtest/gtest.h>

#include "support/document_files.h"
#include "support/reader_text.h"

namespace lumrask {
namespace {

using namespace testing_support;

std::string run(const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }
std::string paragraph(const std::string& text) { return "<w:p>" + run(text) + "</w:p>"; }
std::string cell(const std::string& inside) { return "<w:tc>" + inside + "</w:tc>"; }

struct DocxCase {
    const char* name;
    std::string body;
    std::string text;
    std::vector<ZipEntry> more = {};
};

class DocxText : public testing::TestWithParam<DocxCase> {};

TEST_P(DocxText, IsTheTextAReaderSees) {
    const DocxCase& c = GetParam();
    EXPECT_EQ(textOrError([&] { return docxText(makeDocx(c.body, c.more)); }), c.text);
}

std::string notes(const char* kind, const std::string& inside) {
    return std::string("<w:") + kind + "s xmlns:w=\"" + kWordNamespace + "\">" + inside +
           "</w:" + kind + "s>";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocxText,
    testing::Values(
        DocxCase{"Paragraphs", paragraph("第一段") + paragraph("第二段"), "第一段\n第二段\n"},
        DocxCase{"RunsJoin",
                 "<w:p>" + run("中") + "<w:r><w:rPr><w:b/></w:rPr><w:t>文</w:t></w:r></w:p>",
                 "中文\n"},
        DocxCase{"SpacesKept",
                 "<w:p><w:r><w:t xml:space=\"preserve\">a </w:t></w:r>" + run("b") + "</w:p>",
                 "a b\n"},
        DocxCase{"TabsAndBreaks",
                 "<w:p><w:r><w:t>甲</w:t><w:tab/><w:t>乙</w:t><w:br/><w:t>丙</w:t><w:cr/>"
                 "<w:t>丁</w:t><w:noBreakHyphen/><w:t>戊</w:t></w:r></w:p>",
                 "甲\t乙\n丙\n丁-戊\n"},
        // A paragraph's tab stops and its deleted mark are properties, not text.
        DocxCase{"PropertiesAreNotText",
                 "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs><w:rPr><w:del "
                 "w:id=\"1\"/></w:rPr></w:pPr>" +
                     run("正文") + "</w:p>",
                 "正文\n"},
        DocxCase{"TrackedDeletionsLeftOutInsertionsKept",
                 "<w:p>" + run("保留") +
                     "<w:del w:id=\"1\" "
                     "w:author=\"a\"><w:r><w:delText>删掉</w:delText><w:tab/></w:r></w:del>"
                     "<w:ins w:id=\"2\" w:author=\"a\">" +
                     run("插入") +
                     "</w:ins><w:moveFrom w:id=\"3\"><w:r><w:t>移走</w:t></w:r></w:moveFrom>"
                     "<w:moveTo w:id=\"4\">" +
                     run("移来") + "</w:moveTo></w:p>",
                 "保留插入移来\n"},
        DocxCase{"TableCellsEndLines",
                 "<w:tbl><w:tr>" + cell(paragraph("甲")) + cell(paragraph("乙")) + "</w:tr><w:tr>" +
                     cell("<w:p/>") + cell(paragraph("丁")) + "</w:tr></w:tbl>" + paragraph("后"),
                 "甲\n乙\n\n丁\n后\n"},
        DocxCase{"NestedTables",
                 "<w:tbl><w:tr>" +
                     cell(paragraph("外一") + "<w:tbl><w:tr>" + cell(paragraph("内一")) +
                          cell(paragraph("内二")) + "</w:tr></w:tbl><w:p/>") +
                     cell(paragraph("外二")) + "</w:tr></w:tbl>",
                 "外一\n内一\n内二\n\n外二\n"},
        DocxCase{
            "FootnotesAndEndnotesAfterTheBody",
            "<w:p>" + run("正文") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" + run("继续") +
                "<w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>" + paragraph("末段"),
            "正文继续\n末段\n脚注\n尾注\n",
            {{"word/footnotes.xml",
              notes("footnote",
                    "<w:footnote w:type=\"separator\" "
                    "w:id=\"-1\"><w:p><w:r><w:separator/><w:t>—</w:t></w:r></w:p></w:footnote>"
                    "<w:footnote w:type=\"continuationSeparator\" "
                    "w:id=\"0\"><w:p><w:r><w:t>—</w:t></w:r></w:p></w:footnote>"
                    "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>" +
                        run("脚注") + "</w:p></w:footnote>")},
             {"word/endnotes.xml",
              notes("endnote", "<w:endnote w:id=\"1\">" + paragraph("尾注") + "</w:endnote>")}}},
        DocxCase{"FieldCodesAreNotText",
                 "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> HYPERLINK "
                 "\"http://example.org\" </w:instrText></w:r><w:r><w:fldChar "
                 "w:fldCharType=\"separate\"/></w:r>" +
                     run("链接") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
                 "链接\n"},
        DocxCase{
            "ATextBoxOnceNotItsFallback",
            "<w:p><w:r><mc:AlternateContent><mc:Choice "
            "Requires=\"wps\"><w:drawing><w:txbxContent>" +
                paragraph("文本框") +
                "</w:txbxContent></w:drawing></mc:Choice><mc:Fallback><w:pict><w:txbxContent>" +
                paragraph("文本框") +
                "</w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>",
            "文本框\n\n"},
        DocxCase{"RubyAnnotationsAreNotText",
                 "<w:p><w:r><w:ruby><w:rt><w:r><w:t>zhōng</w:t></w:r></w:rt><w:rubyBase>" +
                     run("中") + "</w:rubyBase></w:ruby></w:r>" + run("文") + "</w:p>",
                 "中文\n"},
        DocxCase{"NoText", "<w:sectPr/>", ""}),
    [](const testing::TestParamInfo<DocxCase>& info) { return info.param.name; });

// The strict form of Office Open XML names WordprocessingML otherwise.
TEST(DocxStrict, IsReadToo) {
    const std::string document =
        "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body>" +
        paragraph("严格") + "</w:body></w:document>";
    EXPECT_EQ(utf8(docxText(makeZip({{"word/document.xml", document}}))), "严格\n");
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    std::string error;
};

class DamagedDocx : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDocx, SaysWhatIsWrong) {
    EXPECT_EQ(textOrError([&] { return docxText(GetParam().bytes); }),
              "error: " + GetParam().error);
}

std::string cut(std::string bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// A stored entry's bytes changed: its checksum no longer agrees.
std::string withChangedByte(std::string bytes, const std::string& inside) {
    bytes[bytes.find(inside)] ^= 1;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDocx,
    testing::Values(
        DamagedCase{"CutZip", cut(makeDocx(paragraph("被截断的文件"))), "not a complete zip file"},
        DamagedCase{"NotAZip", "中文的纯文本", "not a complete zip file"},
        DamagedCase{"NoDocumentXml", makeZip({{"word/styles.xml", "<w:styles/>"}}),
                    "word/document.xml is missing"},
        DamagedCase{"NotWellFormed",
                    makeZip({{"word/document.xml",
                              "<w:document>\n<w:body>"
                              "</w:document>"}}),
                    "word/document.xml is not well-formed XML (line 1: unbound prefix)"},
        DamagedCase{"MismatchedTag",
                    makeZip({{"word/document.xml", "<document>\n<body></p></document>"}}),
                    "word/document.xml is not well-formed XML (line 2: mismatched tag)"},
        DamagedCase{
            "ChecksumWrong",
            withChangedByte(makeZip({{"word/document.xml", "<document>校验和</document>", true}}),
                            "校验和"),
            "word/document.xml is damaged: CRC error"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// 20 MiB of spaces deflate to some 20 KB: a thousand times the file. (Made in the test, not
// among the cases, which every run of the test program makes.)
TEST(DamagedDocxZipBomb, IsRefused) {
    const std::string bomb =
        makeZip({{"word/document.xml", "<document>" + std::string(20 << 20, ' ') + "</document>"}});
    EXPECT_EQ(textOrError([&] { return docxText(bomb); }),
              "error: word/document.xml inflates to more than 512 MiB or 256 times the file: "
              "refused as a zip bomb");
}

TEST(DocxContent, IsAZipWithWordDocumentXml) {
    EXPECT_TRUE(isDocx(makeDocx(paragraph("文"))));
    EXPECT_FALSE(isDocx(makeZip({{"content.xml", "<a/>"}})));
    EXPECT_FALSE(isDocx(cut(makeDocx(paragraph("文")))));
    EXPECT_FALSE(isDocx("PK\3\4 but not a zip"));
    EXPECT_FALSE(isDocx(""));
}

}  // namespace
}  // namespace lumrask
