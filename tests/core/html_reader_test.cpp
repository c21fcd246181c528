// Reading web pages: the text a reader sees, the charset, and the main content.

#include "readers/html_reader.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "base/error.h"
#include "pipeline/article_source.h"
#include "readers/html_charset.h"
#include "readers/tag_nesting.h"

namespace lumrask {
namespace {

// Turns the UTF-16 that readHtml gives into UTF-8, so that what the tests expect can be written as
// plain literals. Errors are let through, which the two refusal tests below rely on. Only the
// tests of the main content pass false for allText.
std::string read(const std::string& page, bool allText = true,
                 EncodingChoice encoding = EncodingChoice::Auto) {
    // The braces fill the reader's options by position, the encoding before the flag for all text,
    // so a change in the order of those fields must be followed here.
    return QString::fromStdU16String(readHtml(page, {encoding, allText})).toStdString();
}

// Gives an empty string when n is zero or less.
std::string times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The name ends up in the test's own name through the lambda at the end of the instantiation.
// GoogleTest takes only letters, digits and underscores there, and no name twice in a suite.
struct PageCase {
    const char* name;
    // The page as raw bytes. Unless it declares a charset, as one case does, read leaves its
    // encoding to be detected.
    std::string page;
    std::string text;  // every text of the page (UTF-8)
};

class HtmlText : public testing::TestWithParam<PageCase> {};

// The whole text is compared, so a line end or a space too many fails as surely as a missing word.
TEST_P(HtmlText, IsWhatAReaderSees) { EXPECT_EQ(read(GetParam().page), GetParam().text); }

// Lines are parted by a single line end, with none after the last: two breaks in a row after 北京
// still give "北京\n天". In SpacesCollapsed the source's line end between 中 and 文 vanishes, but the
// one between 京 and a becomes a space, since a is not wide. A no-break space is kept as U+00A0 and
// not collapsed. The page cut off inside "</t" loses only that unfinished tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlText,
    testing::Values(
        PageCase{"TagsAndAttributesDropped",
                 "<p class=\"x\" title=\"标题\">中<b id=b>文</b></p><img alt=\"图\" src=a.png>",
                 "中文"},
        PageCase{"ScriptsStylesCommentsTemplatesDropped",
                 "<head><title>题</title><style>p{}</style><script>var a = '脚本';</script>"
                 "</head><body><p>文</p><!-- 注释 --><template><p>模板</p></template>"
                 "<noscript>无</noscript><script>x()</script>章</body>",
                 "题\n文\n章"},
        PageCase{"HiddenElementsDropped",
                 "<p hidden>甲</p><p style=\"color: red; display : none\">乙</p><p>丙</p>", "丙"},
        PageCase{"EntitiesDecoded",
                 "<p>&lt;a&gt; &amp; &copy; &#x4E2D;&#25991; &quot;x&quot;&nbsp;y</p>",
                 "<a> & \u00A9 中文 \"x\"\u00A0y"},
        PageCase{"ABreakBetweenChineseWords", "<p>中文<br>北京<br/><br>天</p>", "中文\n北京\n天"},
        PageCase{"BlockElementsEndLines",
                 "<div>中文</div><div>北京</div><h1>标</h1><ul><li>一</li><li>二</li></ul>"
                 "<dl><dt>词</dt><dd>义</dd></dl><blockquote>引</blockquote>甲<hr>乙"
                 "<section>节</section><article>文</article>",
                 "中文\n北京\n标\n一\n二\n词\n义\n引\n甲\n乙\n节\n文"},
        PageCase{"InlineElementsKeepWordsWhole",
                 "<p><b>中</b>文 <span>北</span><em>京</em><a href=x>天</a><code>津</code></p>",
                 "中文 北京天津"},
        // As CSS has it: a line end of the source is no space between wide characters.
        PageCase{"SpacesCollapsed", "<p>  中\n   文 \t北  京\n a\n b  </p>", "中文 北 京 a b"},
        PageCase{"PreformattedLinesKept", "<p>甲</p><pre>a  b\n  c\n\n</pre>", "甲\na  b\n  c"},
        PageCase{"NestedTables",
                 "<table><tr><td>甲<table><tr><td>乙</td><td>丙</td></tr></table></td>"
                 "<td>丁</td></tr><tr><th>戊</th></tr></table>",
                 "甲\n乙\n丙\n丁\n戊"},
        PageCase{"ATruncatedPage", "<html><body><p>中文<div>北京<table><tr><td>天</t",
                 "中文\n北京\n天"},
        PageCase{"ADamagedPage", "<p>中<b>文</p><i>北</b>京</div></span><<>>&bogus;</td>",
                 "中文\n北京<<>>&bogus;"},
        PageCase{"BadUtf8ReadAsReplacementCharacters", "<meta charset=utf-8><p>中\xFF文</p>",
                 "中\uFFFD文"},
        PageCase{"NoTextAtAll", "<html><head><style>p{}</style></head><body> </body></html>", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The encoding stays Auto unless a case names one, so the first three fields are enough wherever
// the page itself must settle its charset.
struct CharsetCase {
    const char* name;
    std::string page;
    std::string text;
    EncodingChoice choice = EncodingChoice::Auto;
};

class HtmlCharset : public testing::TestWithParam<CharsetCase> {};

// The page is read with all its text, so the result depends on the charset alone and not on what
// counts as main content.
TEST_P(HtmlCharset, ComesFromTheMarkTheDeclarationOrTheBytes) {
    EXPECT_EQ(read(GetParam().page, true, GetParam().choice), GetParam().text);
}

const std::string kZhongWenGbk = "\xD6\xD0\xCE\xC4";       // 中文
const std::string kZhongWenBig5 = "\xA4\xA4\xA4\xE5";      // 中文
// Both encodings accept these four bytes, so the text that comes out tells which one was used: C2
// A1 is U+00A1 in UTF-8, and C6 BD is U+01BD.
const std::string kLongPlainGbk = "\xC2\xA1\xC6\xBD";      // 隆平 in GBK, ¡ƽ in UTF-8
// A four-byte form, which GBK does not have. It comes out as one character only if a page
// declaring GB2312 is read as GB18030.
const std::string kBeyondBmpGb18030 = "\x95\x32\x82\x36";  // U+20000 in GB18030

// The comment of 1024 spaces puts its meta tag at byte 1031 (4 + 1024 + 3), too late to count. The
// bytes are then detected, and being valid UTF-8 they give U+00A1 U+01BD, not 隆平. The UTF-16 page
// is built with its length, 12, because a plain literal would end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlCharset,
    testing::Values(
        // Valid UTF-8 as well: only the declaration makes it GBK.
        CharsetCase{"GbkDeclared", "<meta charset=gbk><p>" + kLongPlainGbk + "</p>", "隆平"},
        CharsetCase{"GbkUndeclaredIsDetectedAsToday", "<p>" + kZhongWenGbk + "</p>", "中文"},
        CharsetCase{"Gb2312ReadAsGb18030",
                    "<META CHARSET='GB2312'><p>" + kZhongWenGbk + kBeyondBmpGb18030 + "</p>",
                    "中文\U00020000"},
        CharsetCase{"Big5Declared", "<meta charset=\"big5\"><p>" + kZhongWenBig5 + "</p>", "中文"},
        CharsetCase{"HttpEquivContentType",
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Big5\">"
                    "<p>" +
                        kZhongWenBig5 + "</p>",
                    "中文"},
        CharsetCase{"TheDeclarationInACommentDoesNotCount",
                    "<!-- <meta charset=big5> --><meta charset=utf-8><p>中文</p>", "中文"},
        CharsetCase{
            "ADeclarationAfterTheFirst1024BytesDoesNotCount",
            "<!--" + std::string(1024, ' ') + "--><meta charset=gbk><p>" + kLongPlainGbk + "</p>",
            "\u00A1\u01BD"},
        CharsetCase{"AnUnknownCharsetIsDetected", "<meta charset=x-nobody><p>中文</p>", "中文"},
        // UTF-7 would make "+ADw-" a '<': a page that declares it cannot be read as it says.
        CharsetCase{"ACharsetThatIsNotAsciiIsDetected", "<meta charset=utf-7><p>+ADw-b</p>",
                    "+ADw-b"},
        CharsetCase{"AByteOrderMarkOverridesTheDeclaration",
                    "\xEF\xBB\xBF<meta charset=gbk><p>中文</p>", "中文"},
        CharsetCase{"Utf16WithItsMark", std::string("\xFF\xFE<\0p\0>\0\x2D\x4E\x87\x65", 12),
                    "中文"},
        // A declaration readable as ASCII is not UTF-16.
        CharsetCase{"Utf16DeclaredMeansUtf8", "<meta charset=utf-16><p>中文</p>", "中文"},
        CharsetCase{"AChosenEncodingBeforeTheDeclaration",
                    "<meta charset=utf-8><p>" + kLongPlainGbk + "</p>", "隆平",
                    EncodingChoice::Gbk}),
    [](const auto& info) { return std::string(info.param.name); });

// The charset comes back in lower case, and as nullopt when no meta tag declares one.
TEST(HtmlCharsetDeclared, IsFoundInMetaTags) {
    // The first meta tag has a charset in its content but no http-equiv, so it must be passed over
    // and the search must go on to the second.
    EXPECT_EQ(declaredCharset("<head><meta name=x content=\"charset=big5\"><meta charset=GBK>"),
              "gbk");
    EXPECT_EQ(declaredCharset("<meta http-equiv=content-type content='text/html;charset=big5'>"),
              "big5");
    // The content attribute counts only beside an http-equiv of content-type. A refresh with the
    // same words declares nothing.
    EXPECT_EQ(declaredCharset("<meta http-equiv=refresh content=\"0; charset=big5\">"),
              std::nullopt);
    // The tag's name has to be meta as a whole, not merely begin with it.
    EXPECT_EQ(declaredCharset("<metadata charset=gbk>"), std::nullopt);
    EXPECT_EQ(declaredCharset("<p>no declaration</p>"), std::nullopt);
}

// A binary file named .html (a compressed page) is no text to count words in.
TEST(HtmlReader, RefusesAPageHoldingZeroBytes) {
    // A try block and not EXPECT_THROW, because the message is checked as well as the type.
    try {
        // The length is passed because the string would otherwise end at the first zero byte,
        // leaving three bytes and none of the zeros the test is about.
        read(std::string("\x1F\x8B\x08\0\0\0\0\0<p>x</p>", 15));
        // Reached only when nothing was thrown. It records the failure and leaves the test.
        FAIL() << "read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "it holds zero bytes, which a web page does not (is it compressed?)");
    }
}

// A page nesting elements beyond what the parser takes in a reasonable time (and stack).
TEST(HtmlReader, RefusesAPageNestedTooDeep) {
    // Both sides of the limit are tried: 10,000 open elements are still read, and one more is
    // refused. The divs are never closed, so each one adds a level.
    EXPECT_EQ(read(times(10'000, "<div>") + "x"), "x");
    try {
        read(times(10'001, "<div>") + "x");
        FAIL() << "read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "it nests elements more than 10000 deep, which no page does (is it damaged?)");
    }
    // Elements closed by the next of their kind, or by their parent, stay as deep as they are.
    EXPECT_NO_THROW(read(times(20'000, "<p>a<li>b<a href=x>c<br><a id=y/>")));
}

// The second field is the greatest number of counted elements open at one time, not how many are
// open at the end or how many the page has.
struct NestingCase {
    const char* page;
    size_t most;
};

class MostOpenTags : public testing::TestWithParam<NestingCase> {};

TEST_P(MostOpenTags, CountsTheElementsThatDeepenThePage) {
    // These cases have no names, so the page itself is printed when one fails.
    EXPECT_EQ(mostOpenTags(GetParam().page), GetParam().most) << GetParam().page;
}

// In the second case div and span reach 2, both close, and b and i reach 2 again, so the answer is
// 2 and not 4. Closing tags with nothing open must not take the count below zero, or
// "</div></div><div>" would give less than 1. Tags inside a script, style, textarea or comment are
// text, even when it is never closed, and so is everything after plaintext. Tags ending in "/>"
// add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MostOpenTags,
    testing::Values(NestingCase{"<div><div></div></div><div>", 2},
                    NestingCase{"<DIV><Span>x</SPAN></div><b><i>", 2},
                    NestingCase{"<div><p>a<p>b<li>c<br><img src=x><a>d<a>e<td>f<tr>", 1},
                    NestingCase{"<script>if (a<b) w('<div><div>')</script><div>", 1},
                    NestingCase{"<style>a<b{}</STYLE><textarea><i><i></textarea>", 0},
                    NestingCase{"<!-- <div><div> --><div>", 1},
                    NestingCase{"<span id=x/><div/><div>", 1},
                    NestingCase{"a < b, 1<2 <- <!doctype html>", 0},
                    NestingCase{"</div></div><div>", 1},
                    NestingCase{"<section><plaintext><div><div>", 1},
                    NestingCase{"<script><div><div>", 0}, NestingCase{"<!-- <div>", 0}));

// A made-up page: a site's header and menu, an article, a sidebar of links and a footer.
const std::string kPage =
    "<!DOCTYPE html><html><head><title>站名 - 文章标题</title></head><body>"
    "<div class=header><a href=/>站名</a> <span>口号</span>"
    "<ul class=menu><li><a href=/a>首页</a></li><li><a href=/b>新闻</a></li>"
    "<li><a href=/c>体育</a></li><li><a href=/d>关于我们</a></li></ul></div>"
    "<div class=main><div class=article><h1>文章标题</h1><p class=byline>记者 某某</p>"
    "<p>第一段的文字，说了一件事。又说了一件事。</p>"
    "<p>第二段的文字，有一个<a href=/e>链接</a>在里面，还有更多的话。</p>"
    "<p>第三段很长很长的文字" +
    times(20, "，继续说") +
    "。</p></div>"
    "<div class=sidebar><h2>热门</h2><ul><li><a href=/f>别的文章一</a></li>"
    "<li><a href=/g>别的文章二</a></li><li><a href=/h>别的文章三</a></li></ul></div></div>"
    "<div class=footer><p>版权所有 2027</p><p><a href=/i>联系</a> | <a href=/j>隐私</a></p>"
    "</div></body></html>";

// The page's title is left out along with the menu, sidebar and footer. The heading and the short
// byline in the article's div are expected, and so is the word linked from inside the second
// paragraph.
TEST(HtmlMainContent, IsTheArticleWithoutTheNavigationAroundIt) {
    EXPECT_EQ(read(kPage, false),
              "文章标题\n记者 某某\n第一段的文字，说了一件事。又说了一件事。\n"
              "第二段的文字，有一个链接在里面，还有更多的话。\n"
              "第三段很长很长的文字" +
                  times(20, "，继续说") + "。");
}

TEST(HtmlMainContent, AllTextKeepsTheNavigation) {
    // Only samples are looked for, from the title, menu, article, sidebar and footer. The last one
    // also checks that the text between two links keeps its spaces.
    const std::string all = read(kPage, true);
    for (const char* part : {"站名 - 文章标题", "首页", "关于我们", "第一段的文字", "别的文章三",
                             "版权所有 2027", "联系 | 隐私"}) {
        EXPECT_NE(all.find(part), std::string::npos) << part;
    }
}

// An article in several elements, side by side, beside links that make their parent worth less
// than the first part alone: the parts worth something are kept all the same.
TEST(HtmlMainContent, KeepsTheSiblingsOfTheArticleThatAreProse) {
    // The div around the three parts holds 174 characters, 100 of them in links: 61 in the first
    // part, 13 in the second and 20 links of 5. The second part is far shorter than the first and
    // must still be kept.
    const std::string page =
        "<body><nav><a href=a>甲</a><a href=b>乙</a></nav><div>"
        "<div><p>第一部分的文字，很长。" +
        times(10, "再说一句。") +
        "</p></div>"
        "<div><p>第二部分的文字，也有话说。</p></div>"
        "<div>" +
        times(20, "<a href=c>丙丁戊己庚</a>") + "</div></div></body>";
    EXPECT_EQ(read(page, false),
              "第一部分的文字，很长。" + times(10, "再说一句。") + "\n第二部分的文字，也有话说。");
}

// A page of nothing but links or short lines has no article apart from the rest.
TEST(HtmlMainContent, APageWithoutProseKeepsAll) {
    // Main content is asked for here, yet the links are expected too, so a page without prose does
    // not come out empty.
    EXPECT_EQ(read("<ul><li><a href=a>甲</a></li><li><a href=b>乙</a></li></ul><p>丙</p>", false),
              "甲\n乙\n丙");
}

// The start is a C string, so a case cannot hold a zero byte.
struct SniffCase {
    const char* start;
    bool html;
};

class LooksLikeHtml : public testing::TestWithParam<SniffCase> {};

TEST_P(LooksLikeHtml, ByItsFirstTag) {
    EXPECT_EQ(looksLikeHtml(GetParam().start), GetParam().html) << GetParam().start;
}

// White space, a byte order mark, an XML declaration and closed comments may come before the
// deciding tag, but other text may not. The name must be whole: "<html" cut off by the end of the
// text counts, "<htmlx>" does not. A comment that never closes hides the tag inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LooksLikeHtml,
    testing::Values(SniffCase{"<!DOCTYPE html><p>x", true},
                    SniffCase{" \r\n\t<HTML lang=zh>", true},
                    SniffCase{"\xEF\xBB\xBF<!doctype HTML>", true}, SniffCase{"<html>", true},
                    SniffCase{"<html", true},
                    SniffCase{"<?xml version=\"1.0\"?>\n<!DOCTYPE html "
                              "PUBLIC \"-//W3C//DTD XHTML 1.1//EN\">",
                              true},
                    SniffCase{"<!-- saved -->\n<html>", true}, SniffCase{"<htmlx>", false},
                    SniffCase{"<!DOCTYPE htm>", false}, SniffCase{"text <html>", false},
                    SniffCase{"<!-- never closed <html>", false},
                    SniffCase{"<p>a paragraph</p>", false}, SniffCase{"", false}));

// The file's name, the first text in it, and the name of the reader that should be chosen.
struct ChoiceCase {
    const char* fileName;
    const char* start;
    const char* reader;
};

class ChooseReader : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseReader, ByContentThenByExtension) {
    EXPECT_EQ(chooseReader(GetParam().fileName, GetParam().start).name, GetParam().reader);
}

// Content wins over the name: a.txt starting with a doctype goes to the html reader. Otherwise the
// last extension decides, in either case of letters, so a.html.txt is text. A dot in a folder's
// name does not count, nor does a file called html with no dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseReader,
    testing::Values(ChoiceCase{"a.txt", "<!DOCTYPE html>", "html"},
                    ChoiceCase{"-", "<html>", "html"}, ChoiceCase{"a.HTM", "plain", "html"},
                    ChoiceCase{"a.html", "", "html"}, ChoiceCase{"a.xhtml", "<p>", "html"},
                    ChoiceCase{"a.html.txt", "<p>", "text"},
                    ChoiceCase{"page.html/a", "<p>", "text"}, ChoiceCase{"html", "<p>", "text"},
                    ChoiceCase{"a.txt", "<p>x</p>", "text"}));

}  // namespace
}  // namespace lumrask
