// OpenDocument texts: paragraphs, lists, tables and notes from content.xml, in order.

#include "readers/odt_reader.h"

#include <gtest/gtest.h>

#include "support/document_files.h"
#include "support/reader_text.h"

namespace lumrask {
namespace {

using namespace testing_support;

// The argument goes in as raw XML, unescaped, so a case can nest spans, notes and frames in the
// paragraph.
std::string p(const std::string& inside) { return "<text:p>" + inside + "</text:p>"; }
// An empty argument gives a cell without a paragraph, and such a cell adds no line: the empty one
// in the table case leaves nothing between 内二 and 外三.
std::string cell(const std::string& inside) {
    return "<table:table-cell>" + inside + "</table:table-cell>";
}

struct OdtCase {
    // Becomes the test's name, so it must be unique in its suite and hold letters, digits and
    // underscores only.
    const char* name;
    std::string body;
    std::string text;
};

class OdtText : public testing::TestWithParam<OdtCase> {};

TEST_P(OdtText, IsTheTextAReaderSees) {
    // textOrError gives a thrown error back as "error: ..." text, so a reader that fails shows its
    // message in the comparison.
    EXPECT_EQ(textOrError([&] { return odtText(makeOdt(GetParam().body)); }), GetParam().text);
}

// A note's body waits for the end of the main text: 脚注 comes after 末段, though its note stands in
// the first paragraph. In the frame case the inner paragraph ends its line and the outer one ends
// its own, hence two line ends after 正文框中.
INSTANTIATE_TEST_SUITE_P(
    Cases, OdtText,
    testing::Values(
        OdtCase{"HeadingsAndParagraphs",
                "<text:h text:outline-level=\"1\">标题</text:h>" + p("第一段") + p("第二段"),
                "标题\n第一段\n第二段\n"},
        OdtCase{"SpansJoin", p("<text:span>中</text:span><text:span>文</text:span>"), "中文\n"},
        OdtCase{"SpacesTabsAndLineBreaks",
                p("a<text:s text:c=\"3\"/>b<text:s/>c<text:tab/>d<text:line-break/>e"),
                "a   b c\td\ne\n"},
        // The XML's white space is one space at most, none at a paragraph's ends.
        OdtCase{"WhiteSpaceCollapses", p("\n   多个 \n\t 空白  <text:span> 词 </text:span>\n"),
                "多个 空白 词\n"},
        OdtCase{"Lists",
                "<text:list><text:list-item>" + p("一") + "<text:list><text:list-item>" +
                    p("一之一") + "</text:list-item></text:list></text:list-item><text:list-item>" +
                    p("二") + "</text:list-item></text:list>",
                "一\n一之一\n二\n"},
        OdtCase{"TableCellsEndLinesNestedToo",
                "<table:table><table:table-row>" +
                    cell(p("外一") + "<table:table><table:table-row>" + cell(p("内一")) +
                         cell(p("内二")) + "</table:table-row></table:table>") +
                    cell("") + cell(p("外三")) + "</table:table-row></table:table>",
                "外一\n内一\n内二\n外三\n"},
        OdtCase{"NotesAfterTheBodyWithoutTheirCitation",
                p("正文<text:note "
                  "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
                  "<text:note-body>" +
                  p("脚注") + "</text:note-body></text:note>继续") +
                    p("末段"),
                "正文继续\n末段\n脚注\n"},
        OdtCase{"TrackedChangesLeftOut",
                "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion>" +
                    p("删掉的") + "</text:deletion></text:changed-region></text:tracked-changes>" +
                    p("保留<text:change text:change-id=\"c1\"/>的"),
                "保留的\n"},
        OdtCase{"CommentsAndFrameTitlesAreNotText",
                p("正文<office:annotation><text:p>批注</text:p></office:annotation>"
                  "<draw:frame><svg:title>图题</svg:title><draw:text-box>" +
                  p("框中") + "</draw:text-box></draw:frame>"),
                "正文框中\n\n"}),
    [](const testing::TestParamInfo<OdtCase>& info) { return info.param.name; });

// Half of the file is enough to spoil it: a zip's directory stands at its end and is lost.
std::string cut(std::string bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

struct DamagedCase {
    const char* name;
    // A whole file, not a body for makeOdt, since the damage may be to the zip itself.
    std::string bytes;
    // Without the "error: " that the test puts before it; the rest must match to the letter.
    std::string error;
};

class DamagedOdt : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedOdt, SaysWhatIsWrong) {
    EXPECT_EQ(textOrError([&] { return odtText(GetParam().bytes); }), "error: " + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedOdt,
    testing::Values(
        DamagedCase{"CutZip", cut(makeOdt(p("被截断的文件"))), "not a complete zip file"},
        DamagedCase{"NoContentXml",
                    makeZip({{"mimetype", "application/vnd.oasis.opendocument.text", true}}),
                    "content.xml is missing"},
        DamagedCase{"NotWellFormed", makeOdt("<text:p>未闭合"),
                    "content.xml is not well-formed XML (line 2: mismatched tag)"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(OdtContent, IsAZipWhoseMimetypeSaysText) {
    EXPECT_TRUE(isOdt(makeOdt(p("文"))));
    EXPECT_FALSE(isOdt(makeOdt(p("文"), "application/vnd.oasis.opendocument.spreadsheet")));
    // This type begins with the whole of the text type, so comparing only the beginning would
    // accept it.
    EXPECT_FALSE(isOdt(makeOdt(p("文"), "application/vnd.oasis.opendocument.text-template")));
    EXPECT_FALSE(isOdt(makeZip({{"content.xml", "<a/>"}})));
    // A damaged zip must give false here, not throw.
    EXPECT_FALSE(isOdt(cut(makeOdt(p("文")))));
}

}  // namespace
}  // namespace lumrask
