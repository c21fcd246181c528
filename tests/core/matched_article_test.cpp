// The article the matcher takes of the editor's text, and where its keywords stand in the text.

#include "text/matched_article.h"

#include <gtest/gtest.h>

#include "extract/keyword_context.h"
#include "text/article_positions.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

QString units(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

TEST(MatchedArticle, IsGbkWithANoBreakSpaceAsASpace) {
    const struct {
        const char* name;
        QString text;
        std::string gbk;
        size_t leftOut;
    } cases[] = {
        {"empty", QString(), "", 0},
        {"GBK only", QStringLiteral("中文\nab"), "\xD6\xD0\xCE\xC4\r\nab", 0},
        {"a no-break space", units(u"中\u00A0文"), "\xD6\xD0 \xCE\xC4", 0},
        // The text's own question mark is not left out.
        {"beyond GBK", units(u"?\U0001F600\u3400\U00020000"), "????", 3},
        // Invisible characters GBK has no form for are dropped, not counted.
        {"invisible", units(u"a\u200Bb"), "ab", 0},
    };
    for (const auto& c : cases) {
        const MatchedArticle article = matchedArticle(c.text);
        EXPECT_EQ(article.gbk, c.gbk) << c.name;
        EXPECT_EQ(article.leftOut, c.leftOut) << c.name;
    }
}

// A keyword with a space is found on a no-break space, after characters GBK lacks, and shown
// where the editor has it.
TEST(MatchedArticle, PutsEveryOccurrenceOnItsPlaceInTheText) {
    const QString text = units(u"中\u00A0文\U0001F600\u3400中 文\n\U00020000中\u00A0文");
    const ArticlePositions positions(text);
    std::vector<QString> shown;
    for (const KeywordOccurrence& at :
         findKeywordOccurrences(matchedArticle(text).gbk, encodeGbk(QStringLiteral("中 文")))) {
        const qsizetype begin = positions.textPosition(at.charBegin);
        shown.push_back(text.mid(begin, positions.textEnd(at.charEnd) - begin));
    }
    EXPECT_EQ(shown, (std::vector<QString>{units(u"中\u00A0文"), QStringLiteral("中 文"),
                                           units(u"中\u00A0文")}));
}

}  // namespace
}  // namespace lumrask
