#pragma once

#include <span>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

namespace lumrask {

// A reader of one kind of article file: how its bytes are read, and what the matcher and the
// editor take of them. Readers of other kinds of file (HTML) are entries of articleReaders().
struct ArticleReader {
    std::string_view name;
    // Whether it reads the file of that name beginning with these bytes.
    bool (*reads)(std::string_view fileName, std::string_view bytes);
    TextReading (*detect)(std::string_view bytes, EncodingChoice choice);
    // The article as the matcher takes it (GBK, CR LF), made in the buffer given.
    std::string (*toGbk)(std::string bytes, const TextReading& reading);
    // The article as the editor shows it, every character as it is (UTF-16).
    std::u16string (*toText)(std::string_view bytes, const TextReading& reading);
};

// The readers, in the order they are asked: first by content alone (reads is given no file
// name), then by the file's name too; the last, plain text, reads every file.
std::span<const ArticleReader> articleReaders();

// An article file's bytes and how they are read.
struct ArticleFile {
    std::string bytes;
    const ArticleReader* reader = nullptr;
    TextReading reading;
    std::string name;  // as takeArticle was given it, for the reader's errors
};

// The article of these bytes (of the file named fileName, "-" for standard input), read by the
// first reader that reads it.
ArticleFile takeArticle(std::string_view fileName, std::string bytes, EncodingChoice choice);

// The article for the matcher; the file's bytes are its buffer. A reader's failure is thrown
// as "Cannot read NAME as READER: REASON".
std::string articleForMatching(ArticleFile&& file);
// The article for the editor, UTF-16; fails as articleForMatching does.
std::u16string articleText(const ArticleFile& file);

}  // namespace lumrask
