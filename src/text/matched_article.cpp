#include "text/matched_article.h"

#include <QString>
#include <algorithm>

#include "text/qt_strings.h"
#include "text/text_decoding.h"

namespace lumrask {

// As encodeGbk tells a loss: a character without a GBK form is one '?' more than the text had.
MatchedArticle matchedArticle(QStringView text) {
    QString spaced = text.toString();
    spaced.replace(QChar::Nbsp, QLatin1Char(' '));
    MatchedArticle article{articleToGbk(spaced), 0};
    const auto marks = static_cast<size_t>(std::count(article.gbk.begin(), article.gbk.end(), '?'));
    const auto own = static_cast<size_t>(spaced.count(QLatin1Char('?')));
    article.leftOut = marks - std::min(marks, own);
    return article;
}

}  // namespace lumrask
