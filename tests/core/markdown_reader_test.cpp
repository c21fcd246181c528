// Markdown: the text of its blocks, without the markup, link targets and image paths.

#include "readers/markdown_reader.h"

#include <gtest/gtest.h>

#include "support/reader_text.h"

namespace lumrask {
namespace {

using namespace testing_support;

// One input and the exact text expected from it. The name becomes part of the test's name, so
// googletest needs it unique and made of letters, digits or underscores.
struct MarkdownCase {
    const char* name;
    std::string markdown;
    std::string text;
};

class MarkdownText : public testing::TestWithParam<MarkdownCase> {};

// The whole string is compared, so line ends and blank lines count as much as the words.
TEST_P(MarkdownText, IsTheTextAReaderSees) {
    EXPECT_EQ(textOrError([&] { return markdownText(GetParam().markdown); }), GetParam().text);
}

// Some results are easy to misread. The link definition for [r] gives no text. Of the entities,
// &amp; and the numeric references are decoded (hexadecimal 4E2D and decimal 25991 give 中文), while
// &copy; stays as written. In the HTML case the comment and the script's content disappear but
// line breaks around them remain, which accounts for the run of empty lines. Empty input gives an
// empty string, without a line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownText,
    testing::Values(
        MarkdownCase{"HeadingsAndParagraphs", "# 标题\n\n第一段**加粗**和*斜体*。\n\n二级\n---\n",
                     "标题\n第一段加粗和斜体。\n二级\n"},
        MarkdownCase{"LinksAndImagesGiveTheirText",
                     "见[关键词](http://example.org/路径 \"标题\")与![示意图](图片/a.png)，"
                     "<http://example.org>，[引用][r]。\n\n[r]: http://example.org/引用\n",
                     "见关键词与示意图，http://example.org，引用。\n"},
        MarkdownCase{"Lists", "- 甲\n- 乙\n  1. 乙一\n  2. 乙二\n- [x] 完成\n",
                     "甲\n乙\n乙一\n乙二\n完成\n"},
        MarkdownCase{"TableCellsEndLines", "| 名称 | 数量 |\n|---|---:|\n| 苹果 | 3 |\n",
                     "名称\n数量\n苹果\n3\n"},
        MarkdownCase{"CodeKept",
                     "用 `grep` 找：\n\n```sh\ngrep 中文 a.txt\nwc -l\n```\n\n    缩进代码\n",
                     "用 grep 找：\ngrep 中文 a.txt\nwc -l\n缩进代码\n"},
        // A soft line break joins CJK characters directly, other text with a space.
        MarkdownCase{"SoftBreaks", "关键\n词语 and\nmore，\n结束\n", "关键词语 and more，结束\n"},
        MarkdownCase{"HardBreaksEndLines", "第一行  \n第二行\\\n第三行\n",
                     "第一行\n第二行\n第三行\n"},
        MarkdownCase{"Entities", "A&amp;B &#x4E2D;&#25991; &copy;\n", "A&B 中文 &copy;\n"},
        MarkdownCase{"HtmlWithoutTags",
                     "<div class=\"x\">\n<p>块里的<b>字</b></p>\n<!-- 注释 -->\n"
                     "<script>var 脚本 = 1;</script>\n</div>\n\n行内<span "
                     "title=\"属性\">标签</span>。\n",
                     "\n块里的字\n\n\n\n行内标签。\n"},
        MarkdownCase{"Strikethrough", "~~旧~~新\n", "旧新\n"}, MarkdownCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<MarkdownCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lumrask
