#pragma once

#include <QStringView>
#include <cstddef>
#include <vector>

namespace lumrask {

// Where the characters of the article articleToGbk(text) makes (or matchedArticle(text), which
// differs only in the byte of a no-break space) stand in the text itself, in UTF-16 units as an
// editor counts its positions. Characters are the matcher's: a double-byte character of GBK is
// one, and so is each byte of any other. Most units of the text give one character, but a line
// end ("\n", or a lone "\r") gives the two characters CR LF, a character beyond the BMP (two
// units) gives one '?', and the converter leaves out the invisible ones it has no form for
// (U+200B, U+FEFF, U+00AD and the like).
class ArticlePositions {
  public:
    explicit ArticlePositions(QStringView text);

    // Where the article's character `character` starts in the text, and where the characters
    // before it end: the two differ by the invisible units left out between them. Past the
    // article's end, both are the text's end. The LF of a line end takes no unit of its own:
    // it stands where its CR ends.
    qsizetype textPosition(size_t character) const;
    qsizetype textEnd(size_t character) const;

  private:
    // From `character` on (up to the next step), a position is the character plus `shift`;
    // `leftOut` units of it stand right before `character`.
    struct Step {
        size_t character;
        qsizetype shift;
        qsizetype leftOut;
    };
    const Step* stepAt(size_t character) const;

    std::vector<Step> steps_;
    size_t characters_ = 0;
};

}  // namespace lumrask
