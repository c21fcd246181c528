#include "pipeline/article_source.h"

#include "text/qt_strings.h"

namespace lumrask {

namespace {

std::u16string plainText(std::string_view bytes, const TextReading& reading) {
    return (reading.encoding == TextEncoding::Gbk ? decodeGbk(bytes)
                                                  : decodeUnicode(bytes, reading))
        .toStdU16String();
}

std::string plainGbk(std::string bytes, const TextReading& reading) {
    return articleFileToGbk(std::move(bytes), reading);
}

constexpr ArticleReader kReaders[] = {
    {"text", [](std::string_view, std::string_view) { return true; }, detectEncoding, plainGbk,
     plainText},
};

}  // namespace

std::span<const ArticleReader> articleReaders() { return kReaders; }

ArticleFile takeArticle(std::string_view fileName, std::string bytes, EncodingChoice choice) {
    const ArticleReader* reader = &kReaders[std::size(kReaders) - 1];
    for (const ArticleReader& r : kReaders) {
        if (r.reads(fileName, bytes)) {
            reader = &r;
            break;
        }
    }
    const TextReading reading = reader->detect(bytes, choice);
    return {std::move(bytes), reader, reading};
}

std::string articleForMatching(ArticleFile&& file) {
    return file.reader->toGbk(std::move(file.bytes), file.reading);
}

std::u16string articleText(const ArticleFile& file) {
    return file.reader->toText(file.bytes, file.reading);
}

}  // namespace lumrask
