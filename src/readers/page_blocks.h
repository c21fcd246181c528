#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumrask {

// A page's text as a reader sees it, cut where block elements (paragraphs, list items, table
// cells, headings ...) begin and end: what the main-content choice weighs, block by block.
struct TextBlock {
    std::string text;         // UTF-8, spaces collapsed; the lines of <br> and <pre> kept
    uint32_t characters = 0;  // characters other than spaces
    uint32_t linked = 0;      // ... of them inside links
    uint32_t stops = 0;       // sentence punctuation outside links
};

// A block element: the blocks inside it, which are consecutive, and the block element that
// holds it (kNone for the outermost).
struct BlockElement {
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t parent = kNone;
    uint32_t begin = 0;
    uint32_t end = 0;
};

struct PageBlocks {
    std::vector<TextBlock> blocks;
    std::vector<BlockElement> elements;  // in the page's order: a parent before its children
};

// The blocks of a page (UTF-8), parsed as browsers parse it: no tags, attributes, comments,
// scripts, styles, templates or hidden elements; entities decoded. A page that would nest more
// than 10,000 elements deep is refused (its parse would take minutes).
PageBlocks pageBlocks(std::string_view utf8);

}  // namespace lumrask
