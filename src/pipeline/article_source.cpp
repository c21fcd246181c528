#include "pipeline/article_source.h"

#include <algorithm>

#include "base/error.h"
#include "readers/docx_reader.h"
#include "readers/markdown_reader.h"
#include "readers/odt_reader.h"
#include "readers/pdf_reader.h"
#include "text/qt_strings.h"

namespace lumrask {

namespace {

QString decodedText(std::string_view bytes, const TextReading& reading) {
    return reading.encoding == TextEncoding::Gbk ? decodeGbk(bytes) : decodeUnicode(bytes, reading);
}

std::u16string plainText(std::string_view bytes, const TextReading& reading) {
    return decodedText(bytes, reading).toStdU16String();
}

std::string plainGbk(std::string bytes, const TextReading& reading) {
    return articleFileToGbk(std::move(bytes), reading);
}

bool hasExtension(std::string_view fileName, std::string_view extension) {
    return fileName.size() > extension.size() &&
           std::equal(extension.begin(), extension.end(), fileName.end() - extension.size(),
                      [](char e, char c) { return e == (c >= 'A' && c <= 'Z' ? c + 32 : c); });
}

// A document's text is not in an encoding of the file's: nothing to detect or warn about.
TextReading noEncoding(std::string_view, EncodingChoice) { return {}; }

// The matcher's article from a document reader's text, as the editor's text becomes it.
template <std::u16string (*read)(std::string_view)>
std::string documentGbk(std::string bytes, const TextReading&) {
    const std::u16string text = read(bytes);
    return articleToGbk(QStringView(text.data(), static_cast<qsizetype>(text.size())));
}

template <std::u16string (*read)(std::string_view)>
std::u16string documentText(std::string_view bytes, const TextReading&) {
    return read(bytes);
}

// Markdown is text in an encoding of its own, which md4c takes as UTF-8.
std::u16string markdownFileText(std::string_view bytes, const TextReading& reading) {
    return markdownText(decodedText(bytes, reading).toStdString());
}

std::string markdownGbk(std::string bytes, const TextReading& reading) {
    const std::u16string text = markdownFileText(bytes, reading);
    return articleToGbk(QStringView(text.data(), static_cast<qsizetype>(text.size())));
}

constexpr ArticleReader kReaders[] = {
    {"docx",
     [](std::string_view name, std::string_view bytes) {
         return isDocx(bytes) || hasExtension(name, ".docx");
     },
     noEncoding, documentGbk<docxText>, documentText<docxText>},
    {"odt",
     [](std::string_view name, std::string_view bytes) {
         return isOdt(bytes) || hasExtension(name, ".odt");
     },
     noEncoding, documentGbk<odtText>, documentText<odtText>},
    {"pdf",
     [](std::string_view name, std::string_view bytes) {
         return isPdf(bytes) || hasExtension(name, ".pdf");
     },
     noEncoding, documentGbk<pdfText>, documentText<pdfText>},
    {"markdown",
     [](std::string_view name, std::string_view) {
         return hasExtension(name, ".md") || hasExtension(name, ".markdown");
     },
     detectEncoding, markdownGbk, markdownFileText},
    {"text", [](std::string_view, std::string_view) { return true; }, detectEncoding, plainGbk,
     plainText},
};

// A document reader's failure named with the file. Plain text's (a converter missing) keeps
// the words it always had.
template <typename Read>
auto readNamed(const ArticleFile& file, Read read) {
    if (file.reader == &kReaders[std::size(kReaders) - 1]) return read();
    try {
        return read();
    } catch (const Error& e) {
        throwCannotReadArticle(file.name == "-" ? "standard input" : file.name, file.reader->name,
                               e);
    }
}

}  // namespace

std::span<const ArticleReader> articleReaders() { return kReaders; }

ArticleFile takeArticle(std::string_view fileName, std::string bytes, EncodingChoice choice) {
    // The content first (asked without the name, the last reader reading anything), then the
    // name's extension.
    const std::span<const ArticleReader> readers = kReaders;
    auto reader = std::find_if(readers.begin(), readers.end() - 1,
                               [&](const ArticleReader& r) { return r.reads({}, bytes); });
    if (reader == readers.end() - 1) {
        reader = std::find_if(readers.begin(), readers.end(),
                              [&](const ArticleReader& r) { return r.reads(fileName, bytes); });
    }
    const TextReading reading = reader->detect(bytes, choice);
    return {std::move(bytes), &*reader, reading, std::string(fileName)};
}

std::string articleForMatching(ArticleFile&& file) {
    return readNamed(file, [&] { return file.reader->toGbk(std::move(file.bytes), file.reading); });
}

std::u16string articleText(const ArticleFile& file) {
    return readNamed(file, [&] { return file.reader->toText(file.bytes, file.reading); });
}

}  // namespace lumrask
