/*
 * Chooses a reader for an article's bytes and brings the article to UTF-16 text or to GBK for
 * matching. The table kReaders drives it: takeArticle picks an entry and runs its read function at
 * once, keeping just the text. Plain text has no read function, so its bytes and detected encoding
 * are kept, and decoding waits for articleForMatching or articleText. Both tell the two cases
 * apart by whether reader->read is null.
 */
#include "pipeline/article_source.h"

#include <algorithm>

#include "base/error.h"
#include "readers/docx_reader.h"
#include "readers/html_reader.h"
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

constexpr std::string_view kHtmlExtensions[] = {".html", ".htm", ".xhtml"};
constexpr std::string_view kDocxExtensions[] = {".docx"};
constexpr std::string_view kOdtExtensions[] = {".odt"};
constexpr std::string_view kPdfExtensions[] = {".pdf"};
constexpr std::string_view kMarkdownExtensions[] = {".md", ".markdown"};

std::u16string html(std::string_view bytes, const ReadingChoice& choice) {
    return readHtml(bytes, {choice.encoding, choice.allText});
}

// A document's text is in no encoding of the file's: the choice has nothing to say to it.
template <std::u16string (*read)(std::string_view)>
std::u16string document(std::string_view bytes, const ReadingChoice&) {
    return read(bytes);
}

// Markdown is text in an encoding of its own, which md4c takes as UTF-8.
std::u16string markdown(std::string_view bytes, const ReadingChoice& choice) {
    return markdownText(decodedText(bytes, detectEncoding(bytes, choice.encoding)).toStdString());
}

// The structured readers, asked in this order; plain text stays last.
constexpr ArticleReader kReaders[] = {
    {"html", "HTML", looksLikeHtml, kHtmlExtensions, html, true},
    {"docx", "Word", isDocx, kDocxExtensions, document<docxText>},
    {"odt", "OpenDocument", isOdt, kOdtExtensions, document<odtText>},
    {"pdf", "PDF", isPdf, kPdfExtensions, document<pdfText>},
    {"markdown", "Markdown", nullptr, kMarkdownExtensions, markdown},
    {"text", "text", nullptr, {}, nullptr},
};

// Returns the extension with its dot, ASCII letters lowered whatever the locale: "Notes.DOCX"
// gives ".docx". A dot in a folder's name does not count, so "a.b/README" gives an empty string.
std::string lowerExtension(std::string_view fileName) {
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(fileName.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension;
}

}  // namespace

std::span<const ArticleReader> articleReaders() { return kReaders; }

// Relies on plain text being the last entry of the table.
const ArticleReader& plainTextReader() { return kReaders[std::size(kReaders) - 1]; }

const ArticleReader* findArticleReader(std::string_view name) {
    for (const ArticleReader& r : kReaders) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

const ArticleReader& chooseReader(std::string_view fileName, std::string_view bytes) {
    for (const ArticleReader& r : kReaders) {
        // Content wins over the name: a PDF called "a.txt" goes to the PDF reader. Entries without
        // a content test, such as Markdown, are found by extension alone.
        if (r.readsContent && r.readsContent(bytes)) return r;
    }
    const std::string extension = lowerExtension(fileName);
    for (const ArticleReader& r : kReaders) {
        if (std::find(r.extensions.begin(), r.extensions.end(), extension) != r.extensions.end()) {
            return r;
        }
    }
    // Reached with an unlisted extension such as ".txt", or with none, when no content test
    // matched.
    return plainTextReader();
}

ArticleFile takeArticle(std::string_view fileName, std::string bytes, const ReadingChoice& choice) {
    // A reader given in choice is taken without looking at the content or the name. The reference
    // is to a lasting table entry when chooseReader picks it, so its address can be kept in the
    // result.
    const ArticleReader& reader = choice.reader ? *choice.reader : chooseReader(fileName, bytes);
    if (!reader.read) {
        // Must run before the bytes are moved into the result.
        const TextReading reading = detectEncoding(bytes, choice.encoding);
        return {std::move(bytes), &reader, reading, {}};
    }
    try {
        return {{}, &reader, {}, reader.read(bytes, choice)};
    } catch (const Error& e) {
        // Only Error is given the article's name and the reader's label; other exceptions pass
        // through unchanged.
        throwCannotReadArticle(fileName == "-" ? "standard input" : std::string(fileName),
                               std::string(reader.label), withReasonInMessage(e).what());
    }
}

std::string articleForMatching(ArticleFile&& file) {
    if (file.reader->read) return articleToGbk(QStringView(file.text));
    // The bytes are moved out, so a caller that also wants articleText must ask for it before
    // this.
    return articleFileToGbk(std::move(file.bytes), file.reading);
}

std::u16string articleText(const ArticleFile& file) {
    if (file.reader->read) return file.text;
    return plainText(file.bytes, file.reading);
}

}  // namespace lumrask
