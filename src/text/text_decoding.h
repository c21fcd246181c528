#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace lumrask {

// How a text file is read: as UTF-8 when it carries a UTF-8 byte order mark or is valid UTF-8,
// as UTF-16 when it carries a UTF-16 byte order mark, otherwise as GBK.
enum class TextEncoding { Gbk, Utf8, Utf16LE, Utf16BE };

TextEncoding detectEncoding(std::string_view bytes);
const char* encodingName(TextEncoding encoding);

// Decodes a UTF-8 or UTF-16 file's bytes, without its byte order mark.
QString decodeUnicode(std::string_view bytes, TextEncoding encoding);

// An article as the matcher takes it: GBK bytes with CR LF line ends; characters GBK cannot
// hold become '?'.
std::string articleToGbk(QStringView text);

// The same from a file's bytes in any of the encodings above. GBK bytes stay as they are but
// for their line ends.
std::string articleFileToGbk(std::string_view bytes);

// An article file as articleFileToGbk reads it, with what the reader tells the user: the file's
// encoding, and how many of its characters GBK cannot hold and became '?'.
struct ArticleFileText {
    std::string gbk;
    TextEncoding encoding = TextEncoding::Gbk;
    size_t replaced = 0;
};
ArticleFileText decodeArticleFile(std::string_view bytes);

}  // namespace lumrask
