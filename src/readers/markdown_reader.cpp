/*
 * Runs the md4c parser over a UTF-8 document and gathers the text its callbacks deliver. One Walk
 * is handed to the callbacks as their user data: block callbacks end lines, the text callback adds
 * characters, and span callbacks leave no trace. A soft break is held back in the Walk until the
 * text after it is known. Raw HTML comes in pieces, so the HtmlText that strips it remembers
 * between calls whether it is inside a tag, comment, script or style. The gathered UTF-8 becomes
 * UTF-16 only after the whole parse has succeeded.
 */
#include "readers/markdown_reader.h"

#include <md4c.h>

#include <cstdint>
#include <cstdlib>

#include "base/error.h"
#include "readers/gathered_text.h"

namespace lumrask {

namespace {

void addCodePoint(GatheredText& out, uint32_t c) {
    // Zero, surrogates and values past U+10FFFF become U+FFFD, so that a numeric entity cannot put
    // invalid UTF-8 into the output.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    if (c < 0x80) {
        out.add(static_cast<char>(c));
    } else if (c < 0x800) {
        out.add(static_cast<char>(0xC0 | (c >> 6)));
        out.add(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC, for example, gives 0xE2 0x82 0xAC: its top 4 bits, then 6 bits in each of the
        // two bytes after.
        out.add(static_cast<char>(0xE0 | (c >> 12)));
        out.add(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.add(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.add(static_cast<char>(0xF0 | (c >> 18)));
        out.add(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.add(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.add(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// An entity as md4c gives it, "&name;", "&#123;" or "&#x7B;".
void addEntity(GatheredText& out, std::string_view entity) {
    // Drops the '&' and the ';', so the entity must come whole, with both.
    const std::string_view body = entity.substr(1, entity.size() - 2);
    if (body.starts_with('#')) {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        // strtoul needs a terminated string, which a view does not promise, hence the copy. "#x7B"
        // leaves "7B", read in base 16 as 123, a '{'.
        const std::string digits(body.substr(hex ? 2 : 1));
        addCodePoint(out,
                     static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)));
        return;
    }
    static constexpr std::pair<std::string_view, uint32_t> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    for (const auto& [name, c] : kNamed) {
        if (body == name) return addCodePoint(out, c);
    }
    // A name outside the table goes out as written, '&' and ';' included.
    out.add(entity);
}

// The character of UTF-8 that ends (or starts) the text, for the soft break's rule.
uint32_t lastCharacter(const std::string& utf8) {
    // Steps back over the continuation bytes (10xxxxxx) to just behind the lead byte of the last
    // character.
    size_t start = utf8.size();
    while (start > 0 && (static_cast<unsigned char>(utf8[start - 1]) & 0xC0) == 0x80) --start;
    // No lead byte, as in an empty text, gives 0, which isWide refuses.
    if (start == 0) return 0;
    --start;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data() + start);
    const size_t n = utf8.size() - start;
    // 0xE4 0xB8 0xAD, for example, decodes to 0x4E2D. The ranges of isWide hold only three-byte
    // characters, so no other length needs decoding.
    if (n == 3 && (p[0] & 0xF0) == 0xE0) {
        return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    }
    return n == 1 ? p[0] : 0x80;  // other lengths hold no CJK character of the rule
}

// Decodes three-byte characters only. For others the bare first byte is enough: it is at most
// 0xFF, far below the first wide character.
uint32_t firstCharacter(std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() >= 3 && (p[0] & 0xF0) == 0xE0) {
        return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    }
    return utf8.empty() ? 0 : p[0];
}

// CJK ideographs, kana, Hangul syllables and the CJK punctuation and full-width forms: the
// characters a line break between two of which a browser drops.
bool isWide(uint32_t c) {
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Raw HTML: its text without tags, comments, scripts and styles, a block's lines kept.
class HtmlText {
  public:
    // Appends the visible part of one piece to out. The state left at the end applies to the next
    // piece, so one object must see all pieces of a document in order. "x<!-- y --> z" gives "x"
    // and " z".
    void add(std::string_view html, GatheredText& out) {
        for (size_t i = 0; i < html.size();) {
            if (!closing_.empty()) {  // inside a comment, a script or a style
                const size_t end = findNoCase(html, closing_, i);
                // The end is not in this piece: the rest of it is dropped, and closing_ stays set
                // for the next.
                if (end == std::string_view::npos) return;
                i = end + closing_.size();
                inTag_ = closing_ != "-->";  // a script's or a style's end tag goes on to '>'
                closing_.clear();
                continue;
            }
            if (inTag_) {
                const size_t end = html.find('>', i);
                if (end == std::string_view::npos) return;
                inTag_ = false;
                i = end + 1;
                continue;
            }
            const size_t lt = html.find('<', i);
            out.add(html.substr(i, lt == std::string_view::npos ? lt : lt - i));
            if (lt == std::string_view::npos) return;
            const std::string_view tag = html.substr(lt);
            if (tag.starts_with("<!--")) {
                closing_ = "-->";
                i = lt + 4;
            } else if (startsNoCase(tag, "<script")) {
                closing_ = "</script";
                i = lt + 7;
            } else if (startsNoCase(tag, "<style")) {
                closing_ = "</style";
                i = lt + 6;
            } else {
                inTag_ = true;
                i = lt + 1;
            }
        }
    }

  private:
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
    // Only s is lowered, so the prefix must be given in lower case.
    static bool startsNoCase(std::string_view s, std::string_view prefix) {
        if (s.size() < prefix.size()) return false;
        for (size_t k = 0; k < prefix.size(); ++k) {
            if (lower(s[k]) != prefix[k]) return false;
        }
        return true;
    }
    static size_t findNoCase(std::string_view s, std::string_view what, size_t from) {
        for (size_t k = from; k + what.size() <= s.size(); ++k) {
            if (startsNoCase(s.substr(k), what)) return k;
        }
        return std::string_view::npos;
    }

    std::string closing_;  // what ends the comment, script or style we are in
    bool inTag_ = false;
};

// What the callbacks share during one parse. Text that may follow a soft break has to go through
// add, which settles the break first.
struct Walk {
    GatheredText out;
    HtmlText html;
    bool softBreak = false;  // a soft break waits for the text after it

    void add(std::string_view utf8) {
        // Empty text leaves the break waiting, since it has no first character to judge by.
        if (softBreak && !utf8.empty()) {
            softBreak = false;
            // Only two wide neighbours join directly: "a", break, "b" gives "a b", and a wide
            // character beside a Latin one gets the space too.
            if (!(isWide(lastCharacter(out.utf8())) && isWide(firstCharacter(utf8)))) out.add(' ');
        }
        out.add(utf8);
    }
    // A break still waiting is forgotten, or its space would open the next line.
    void endLine() {
        softBreak = false;
        out.endLine();
    }
};

// A block ends the line before it too: an item's nested list starts a line of its own.
int enterBlock(MD_BLOCKTYPE, void*, void* data) {
    static_cast<Walk*>(data)->endLine();
    return 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* data) {
    auto* walk = static_cast<Walk*>(data);
    switch (type) {
        case MD_BLOCK_H:
        case MD_BLOCK_P:
        // The items of a tight list hold their text without a paragraph block, so the item itself
        // has to end the line.
        case MD_BLOCK_LI:
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
        case MD_BLOCK_CODE:
        case MD_BLOCK_HTML:
            walk->endLine();
            break;
        // Containers such as lists, quotes and table rows add nothing: the blocks inside them have
        // ended their own lines.
        default:
            break;
    }
    return 0;
}

// Serves both entering and leaving. Returning 0 lets md4c go on, where any other value would stop
// the parse.
int span(MD_SPANTYPE, void*, void*) { return 0; }

int text(MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size, void* data) {
    auto* walk = static_cast<Walk*>(data);
    const std::string_view t(chars, size);
    switch (type) {
        case MD_TEXT_NULLCHAR:
            walk->add("\xEF\xBF\xBD");
            break;
        case MD_TEXT_BR:
            walk->out.add('\n');
            break;
        case MD_TEXT_SOFTBR:
            walk->softBreak = true;
            break;
        case MD_TEXT_ENTITY: {
            // Decoded apart first, so that the soft break's rule sees the character meant and not
            // the '&' of its spelling.
            GatheredText decoded;
            addEntity(decoded, t);
            walk->add(decoded.utf8());
            break;
        }
        case MD_TEXT_HTML: {
            // A piece that is nothing but a tag leaves this empty, and a waiting soft break then
            // waits on for real text.
            GatheredText plain;
            walk->html.add(t, plain);
            walk->add(plain.utf8());
            break;
        }
        default:
            walk->add(t);
            break;
    }
    return 0;
}

}  // namespace

std::u16string markdownText(std::string_view utf8) {
    Walk walk;
    // Zeroed, because md4c wants abi_version 0 and takes null for the callbacks that are not set.
    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = span;
    parser.leave_span = span;
    parser.text = text;
    // The callbacks all return 0, so another result here is a failure of md4c itself.
    if (md_parse(utf8.data(), static_cast<MD_SIZE>(utf8.size()), &parser, &walk) != 0) {
        throwMarkdownFailed();
    }
    return walk.out.toUtf16();
}

}  // namespace lumrask
