#pragma once

#include <QStringView>
#include <cstddef>
#include <string>

namespace lumrask {

// What the matcher takes of a text the user holds, as the editor holds it: GBK bytes with CR LF
// line ends, as articleToGbk makes them, a no-break space (U+00A0, common in web text) being a
// space. Only this copy is GBK; the text itself keeps every character it has.
struct MatchedArticle {
    std::string gbk;
    // The text's characters GBK cannot hold: each is one '?' in gbk, so that no word holding
    // one is counted.
    size_t leftOut = 0;
};
MatchedArticle matchedArticle(QStringView text);

}  // namespace lumrask
