#include "readers/page_blocks.h"

#include <gumbo.h>

#include <array>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "readers/tag_nesting.h"

namespace lumrask {

namespace {

// The most elements a page may hold open at once (readers/tag_nesting.h). The parser checks
// the elements open at each start tag, and frees its tree by recursion: a page nesting a few
// hundred thousand deep, damaged or made to hurt, takes minutes and then the thread's stack.
// Browsers flatten what lies deeper than 512; pages nest a few dozen deep.
constexpr size_t kMostOpenTags = 10'000;

// Elements that are no text a reader sees: code, styles, embedded things and form controls,
// whose words are the page's machinery rather than its article.
constexpr GumboTag kSkipped[] = {
    GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE,  GUMBO_TAG_NOSCRIPT, GUMBO_TAG_TEMPLATE,
    GUMBO_TAG_IFRAME, GUMBO_TAG_OBJECT, GUMBO_TAG_EMBED,    GUMBO_TAG_APPLET,
    GUMBO_TAG_SVG,    GUMBO_TAG_MATH,   GUMBO_TAG_CANVAS,   GUMBO_TAG_AUDIO,
    GUMBO_TAG_VIDEO,  GUMBO_TAG_SELECT, GUMBO_TAG_DATALIST, GUMBO_TAG_TEXTAREA,
};

// Elements that begin and end lines: the words of two of them never join.
constexpr GumboTag kBlocks[] = {
    GUMBO_TAG_HTML,     GUMBO_TAG_HEAD,       GUMBO_TAG_TITLE,     GUMBO_TAG_BODY,
    GUMBO_TAG_ADDRESS,  GUMBO_TAG_ARTICLE,    GUMBO_TAG_ASIDE,     GUMBO_TAG_BLOCKQUOTE,
    GUMBO_TAG_CAPTION,  GUMBO_TAG_CENTER,     GUMBO_TAG_DD,        GUMBO_TAG_DETAILS,
    GUMBO_TAG_DIR,      GUMBO_TAG_DIV,        GUMBO_TAG_DL,        GUMBO_TAG_DT,
    GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,    GUMBO_TAG_FOOTER,
    GUMBO_TAG_FORM,     GUMBO_TAG_H1,         GUMBO_TAG_H2,        GUMBO_TAG_H3,
    GUMBO_TAG_H4,       GUMBO_TAG_H5,         GUMBO_TAG_H6,        GUMBO_TAG_HEADER,
    GUMBO_TAG_HGROUP,   GUMBO_TAG_HR,         GUMBO_TAG_LEGEND,    GUMBO_TAG_LI,
    GUMBO_TAG_LISTING,  GUMBO_TAG_MAIN,       GUMBO_TAG_MENU,      GUMBO_TAG_NAV,
    GUMBO_TAG_OL,       GUMBO_TAG_P,          GUMBO_TAG_PLAINTEXT, GUMBO_TAG_PRE,
    GUMBO_TAG_SECTION,  GUMBO_TAG_SUMMARY,    GUMBO_TAG_TABLE,     GUMBO_TAG_TBODY,
    GUMBO_TAG_TD,       GUMBO_TAG_TFOOT,      GUMBO_TAG_TH,        GUMBO_TAG_THEAD,
    GUMBO_TAG_TR,       GUMBO_TAG_UL,         GUMBO_TAG_XMP,       GUMBO_TAG_FRAMESET,
    GUMBO_TAG_NOFRAMES, GUMBO_TAG_OPTGROUP,   GUMBO_TAG_OPTION,
};

// Elements whose text keeps its spaces and line ends.
constexpr GumboTag kPreformatted[] = {GUMBO_TAG_PRE, GUMBO_TAG_LISTING, GUMBO_TAG_XMP,
                                      GUMBO_TAG_PLAINTEXT};

template <size_t N>
constexpr std::array<bool, GUMBO_TAG_LAST + 1> tagSet(const GumboTag (&tags)[N]) {
    std::array<bool, GUMBO_TAG_LAST + 1> set{};
    for (const GumboTag t : tags) set[t] = true;
    return set;
}

constexpr auto kIsSkipped = tagSet(kSkipped);
constexpr auto kIsBlock = tagSet(kBlocks);
constexpr auto kIsPreformatted = tagSet(kPreformatted);

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Spaces that are kept, as written, but are no character of a word: a block of them is empty.
bool isKeptSpace(char32_t c) { return c == 0xA0 || c == 0x3000; }

// Wide characters, between which a line end of the source is no space (as CSS has it): the
// lines of a Chinese paragraph in the source are one run of text.
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isWideStop(char32_t c) {
    return c == 0x3002 || c == 0x3001 || c == 0xFF0C || c == 0xFF1B || c == 0xFF1A || c == 0xFF01 ||
           c == 0xFF1F;
}

bool isLatinStop(char32_t c) { return c == '.' || c == ',' || c == ';' || c == '!' || c == '?'; }

// The code point at s[i], of UTF-8 that the parser made valid; its length in n.
char32_t codePointAt(std::string_view s, size_t i, size_t& n) {
    const auto b = static_cast<unsigned char>(s[i]);
    n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + n > s.size()) {
        n = 1;
        return 0xFFFD;
    }
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

bool hidden(const GumboElement& element) {
    if (gumbo_get_attribute(&element.attributes, "hidden")) return true;
    const GumboAttribute* style = gumbo_get_attribute(&element.attributes, "style");
    if (!style) return false;
    std::string compact;
    for (const char* p = style->value; *p; ++p) {
        if (!isSpace(static_cast<unsigned char>(*p))) compact += *p;
    }
    return compact.find("display:none") != std::string::npos;
}

// Collects the blocks as the walk meets the page's nodes.
class BlockCollector {
  public:
    PageBlocks page;

    void beginBlockElement() {
        endBlock();
        page.elements.push_back({open_, size(), size()});
        open_ = static_cast<uint32_t>(page.elements.size() - 1);
    }
    void endBlockElement() {
        endBlock();
        BlockElement& element = page.elements[open_];
        element.end = size();
        open_ = element.parent;
    }
    void lineBreak() {
        if (!block_.text.empty() && block_.text.back() != '\n') block_.text += '\n';
        space_ = lineEndInSpace_ = false;
    }
    void enterLink() { ++links_; }
    void leaveLink() { --links_; }
    void enterPreformatted() { ++preformatted_; }
    void leavePreformatted() { --preformatted_; }

    void text(std::string_view s) {
        for (size_t i = 0, n = 0; i < s.size(); i += n) {
            const char32_t c = codePointAt(s, i, n);
            if (isSpace(c)) {
                if (latinStop_ && links_ == 0) ++block_.stops;
                latinStop_ = false;
                if (preformatted_ > 0) {
                    block_.text += static_cast<char>(c == '\r' ? '\n' : c);
                } else {
                    space_ = true;
                    lineEndInSpace_ = lineEndInSpace_ || c == '\n';
                }
                continue;
            }
            if (space_ && !block_.text.empty() && block_.text.back() != '\n' &&
                !(lineEndInSpace_ && isWide(last_) && isWide(c))) {
                block_.text += ' ';
            }
            space_ = lineEndInSpace_ = false;
            block_.text.append(s.substr(i, n));
            last_ = c;
            if (isKeptSpace(c)) continue;
            ++block_.characters;
            if (links_ > 0) {
                ++block_.linked;
            } else if (isWideStop(c)) {
                ++block_.stops;
            }
            latinStop_ = isLatinStop(c);
        }
    }

    void endBlock() {
        if (latinStop_ && links_ == 0) ++block_.stops;
        if (block_.characters > 0) {
            while (block_.text.back() == '\n' || block_.text.back() == ' ') block_.text.pop_back();
            block_.text.erase(0, block_.text.find_first_not_of('\n'));
            page.blocks.push_back(std::move(block_));
        }
        block_ = TextBlock{};
        space_ = lineEndInSpace_ = latinStop_ = false;
        last_ = 0;
    }

  private:
    uint32_t size() const { return static_cast<uint32_t>(page.blocks.size()); }

    TextBlock block_;
    uint32_t open_ = BlockElement::kNone;
    int links_ = 0;
    int preformatted_ = 0;
    bool space_ = false;           // spaces met since the last character
    bool lineEndInSpace_ = false;  // ... among them a line end
    bool latinStop_ = false;       // the last character is a Latin stop, a space may follow
    char32_t last_ = 0;
};

struct GumboOutputDeleter {
    void operator()(GumboOutput* output) const {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

// An anchor without a target is no link (XHTML's <a id="x"/> is one left open, to HTML).
bool isLink(const GumboElement& e) {
    return e.tag == GUMBO_TAG_A && gumbo_get_attribute(&e.attributes, "href");
}

// What the walk does on entering an element and, if it went in, on leaving it.
bool enter(BlockCollector& c, const GumboElement& e) {
    if (kIsSkipped[e.tag] || hidden(e)) return false;
    if (e.tag == GUMBO_TAG_BR) c.lineBreak();
    if (kIsBlock[e.tag]) c.beginBlockElement();
    if (isLink(e)) c.enterLink();
    if (kIsPreformatted[e.tag]) c.enterPreformatted();
    return true;
}

void leave(BlockCollector& c, const GumboElement& e) {
    if (kIsPreformatted[e.tag]) c.leavePreformatted();
    if (isLink(e)) c.leaveLink();
    if (kIsBlock[e.tag]) c.endBlockElement();
}

}  // namespace

PageBlocks pageBlocks(std::string_view utf8) {
    if (mostOpenTags(utf8) > kMostOpenTags) throwPageNestedTooDeep(kMostOpenTags);
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // the errors are not looked at; recording them costs
    const std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
        gumbo_parse_with_options(&options, utf8.data(), utf8.size()));
    BlockCollector collector;
    // The walk keeps its own stack: a page may nest elements deeper than the thread's stack.
    struct Step {
        const GumboNode* node;
        unsigned int next;  // the next child to visit
    };
    std::vector<Step> path{{output->root, 0}};
    if (!enter(collector, output->root->v.element)) path.clear();
    while (!path.empty()) {
        Step& step = path.back();
        const GumboVector& children = step.node->v.element.children;
        if (step.next == children.length) {
            leave(collector, step.node->v.element);
            path.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[step.next++]);
        switch (child->type) {
            case GUMBO_NODE_ELEMENT:
                if (enter(collector, child->v.element)) path.push_back({child, 0});
                break;
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
                collector.text(child->v.text.text);
                break;
            default:  // comments; templates, whose content is not shown
                break;
        }
    }
    collector.endBlock();
    return std::move(collector.page);
}

}  // namespace lumrask
