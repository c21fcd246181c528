/*
 * Turns a page's bytes into UTF-8 by settling on one encoding and decoding with it. A byte order
 * mark or an explicit choice goes straight to detectEncoding; otherwise the start of the page is
 * scanned for meta tags, their attributes are read one after another, and the charset found picks
 * a decoder. That decoder has to be valid and pass an ASCII probe before the page goes through it,
 * else detectEncoding decides. Attribute names and values are lowered as they are read, which the
 * later name comparisons rely on.
 */
#include "readers/html_charset.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

#include "text/qt_strings.h"

namespace lumrask {

namespace {

// How far the declaration is looked for, as browsers do.
constexpr size_t kPrescanBytes = 1024;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// The prefix has to be lower case already, as only s is lowered.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lowered(s.substr(0, prefix.size())) == prefix;
}

// The attributes of a tag, from just after its name to its '>': name, value (unquoted).
struct Attribute {
    std::string name;
    std::string value;
};

// Reads one attribute at i, moving i past it; none at the tag's end.
std::optional<Attribute> nextAttribute(std::string_view s, size_t& i) {
    while (i < s.size() && (isSpace(s[i]) || s[i] == '/')) ++i;
    if (i >= s.size() || s[i] == '>') return std::nullopt;
    Attribute a;
    while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') {
        a.name += lower(s[i++]);
    }
    while (i < s.size() && isSpace(s[i])) ++i;
    // An attribute without '=' keeps an empty value, and i already stands at whatever follows it.
    if (i >= s.size() || s[i] != '=') return a;
    ++i;
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        // Without a closing quote the value runs to the end of s, and i ends one past it; the
        // bounds checks on the next call turn that into no attribute.
        const size_t end = std::min(s.find(quote, i), s.size());
        a.value = lowered(s.substr(i, end - i));
        i = end + 1;
    } else {
        while (i < s.size() && !isSpace(s[i]) && s[i] != '>') a.value += lower(s[i++]);
    }
    return a;
}

// The charset of a Content-Type value: "text/html; charset=gbk".
std::optional<std::string> charsetOfContentType(std::string_view content) {
    const size_t at = content.find("charset");
    if (at == std::string_view::npos) return std::nullopt;
    // Past the seven letters of the word: in the example above it is found at 11, '=' is at 18,
    // and the value runs from 19 to 22, giving gbk.
    size_t i = at + 7;
    while (i < content.size() && isSpace(content[i])) ++i;
    if (i >= content.size() || content[i] != '=') return std::nullopt;
    ++i;
    while (i < content.size() && (isSpace(content[i]) || content[i] == '"' || content[i] == '\''))
        ++i;
    size_t end = i;
    while (end < content.size() && !isSpace(content[end]) && content[end] != ';' &&
           content[end] != '"' && content[end] != '\'')
        ++end;
    if (end == i) return std::nullopt;
    return std::string(content.substr(i, end - i));
}

// The charset a <meta> tag's attributes declare.
std::optional<std::string> charsetOfMeta(std::string_view s, size_t i) {
    std::optional<std::string> charset, content;
    bool httpEquiv = false;
    while (const auto a = nextAttribute(s, i)) {
        if (a->name == "charset" && !charset) charset = a->value;
        if (a->name == "http-equiv") httpEquiv = a->value == "content-type";
        if (a->name == "content" && !content) content = a->value;
    }
    // Decided after the loop, since http-equiv and content may come in either order. An empty
    // charset attribute falls through to them.
    if (charset && !charset->empty()) return charset;
    if (httpEquiv && content) return charsetOfContentType(*content);
    return std::nullopt;
}

QStringDecoder decoderFor(const std::string& charset) {
    static constexpr std::array<std::string_view, 9> kGbkNames{"gbk",     "gb2312",   "gb_2312-80",
                                                               "chinese", "csgb2312", "iso-ir-58",
                                                               "x-gbk",   "cp936",    "gb18030"};
    static constexpr std::array<std::string_view, 5> kLatin1Names{"iso-8859-1", "latin1",
                                                                  "us-ascii", "ascii", "l1"};
    const auto in = [&](const auto& names) {
        return std::find(names.begin(), names.end(), charset) != names.end();
    };
    const char* name = charset.c_str();
    if (in(kGbkNames)) name = "GB18030";
    if (in(kLatin1Names)) name = "windows-1252";  // what pages labelled so are written in
    if (charset.starts_with("utf-16")) name = "UTF-8";
    // Stateless, so that the probe in readsAscii leaves nothing behind for the decoding of the
    // page. A name no converter knows gives an invalid decoder, which the caller checks for.
    return QStringDecoder(name, QStringConverter::Flag::Stateless);
}

// Whether the decoder reads ASCII as ASCII, as the declaration, read so, says the page is
// written: UTF-7, UTF-32 or EBCDIC would make other characters of its markup.
bool readsAscii(QStringDecoder& decoder) {
    // The '+' begins an encoded run in UTF-7, so a decoder for it returns something other than the
    // probe.
    static constexpr std::string_view kProbe = "<meta charset=\"+AD4-\"> azAZ09&;#/";
    const QString read =
        decoder.decode(QByteArrayView(kProbe.data(), static_cast<qsizetype>(kProbe.size())));
    return read == QLatin1String(kProbe.data(), static_cast<qsizetype>(kProbe.size()));
}

std::string decoded(QStringDecoder& decoder, std::string_view bytes) {
    const QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

}  // namespace

std::optional<std::string> declaredCharset(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, kPrescanBytes);
    for (size_t i = 0; i < head.size();) {
        // A meta tag inside a comment does not count, and a comment still open at the end of the
        // prescanned bytes ends the search.
        if (head.substr(i, 4) == "<!--") {
            const size_t end = head.find("-->", i + 4);
            if (end == std::string_view::npos) break;
            i = end + 3;
        } else if (startsWithNoCase(head.substr(i), "<meta") && i + 5 < head.size() &&
                   (isSpace(head[i + 5]) || head[i + 5] == '/')) {
            if (auto charset = charsetOfMeta(head, i + 5)) return charset;
            // This tag named no charset; a later one still may.
            i += 5;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

std::string pageAsUtf8(std::string_view bytes, EncodingChoice choice) {
    const bool marked = bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
                        bytes.starts_with("\xFE\xFF");
    if (!marked && choice == EncodingChoice::Auto) {
        if (const auto charset = declaredCharset(bytes)) {
            QStringDecoder decoder = decoderFor(*charset);
            if (decoder.isValid() && readsAscii(decoder)) {
                // Already UTF-8, so no round trip through UTF-16. No mark needs removing, as
                // marked pages skip this branch.
                if (decoder.name() == std::string_view("UTF-8")) return std::string(bytes);
                return decoded(decoder, bytes);
            }
        }
    }
    // A mark outranks the choice, so the choice is withheld by passing Auto.
    const TextReading reading = detectEncoding(bytes, marked ? EncodingChoice::Auto : choice);
    if (reading.encoding == TextEncoding::Gbk) return decodeGbk(bytes).toStdString();
    if (reading.encoding == TextEncoding::Utf8) return std::string(bytes.substr(reading.markSize));
    return decodeUnicode(bytes, reading).toStdString();
}

}  // namespace lumrask
