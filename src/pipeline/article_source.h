#pragma once

#include <span>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

namespace lumrask {

struct ArticleReader;

// How articles are to be read: by which reader, in which encoding, and of a web page, all its
// text or its main content.
struct ReadingChoice {
    const ArticleReader* reader = nullptr;  // none: chosen by the file (see takeArticle)
    EncodingChoice encoding = EncodingChoice::Auto;
    bool allText = false;
};

// A reader of one kind of article file. Plain text is read as it is, in its encoding; a
// structured file (a web page, a word processor's document) by a function of its bytes that
// gives the article's text, and throws Error saying what is wrong in them.
struct ArticleReader {
    std::string_view name;   // as --input-format names it
    std::string_view label;  // as the user is told what was read: "HTML"
    // Whether a file beginning with these bytes is of this kind, whatever its name; null: only
    // its name tells.
    bool (*readsContent)(std::string_view bytes);
    std::span<const std::string_view> extensions;  // lower case, with the dot
    // The text of a structured file; null for plain text.
    std::u16string (*read)(std::string_view bytes, const ReadingChoice& choice);
    // The text read is the main content, not every word of the file (unless allText).
    bool mainContent = false;
};

// The readers, the structured ones first; the last, plain text, reads every file.
std::span<const ArticleReader> articleReaders();
const ArticleReader& plainTextReader();
// The reader --input-format names so; null for a name no reader has.
const ArticleReader* findArticleReader(std::string_view name);

// The reader of the file named fileName beginning with these bytes: the first structured
// reader its content tells, else the first its extension tells, else plain text.
const ArticleReader& chooseReader(std::string_view fileName, std::string_view bytes);

// An article file as read.
struct ArticleFile {
    std::string bytes;  // plain text: the file's bytes, to be converted in place
    const ArticleReader* reader = nullptr;
    TextReading reading;  // plain text: how its bytes are read
    std::u16string text;  // a structured file: the text its reader gave
};

// The article of these bytes (of the file named fileName, "-" for standard input), read by the
// reader chosen, else by chooseReader's. A structured file its reader cannot read fails with
// an Error that names the file, the kind and what is wrong.
ArticleFile takeArticle(std::string_view fileName, std::string bytes, const ReadingChoice& choice);

// The article for the matcher (GBK, CR LF); a plain text file's bytes are its buffer.
std::string articleForMatching(ArticleFile&& file);
// The article for the editor, UTF-16, every character as it is.
std::u16string articleText(const ArticleFile& file);

}  // namespace lumrask
