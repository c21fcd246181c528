#include "readers/main_content.h"

namespace lumrask {

namespace {

// A block is mostly links beyond this share of its characters.
constexpr double kLinkDense = 0.5;
// A block of links counts this share of its characters against an element.
constexpr double kLinkWeight = 0.25;
// Prose without punctuation is at least this long.
constexpr uint32_t kProseLength = 40;
// A short plain line counts this share of its characters against an element.
constexpr double kPlainLineWeight = 0.05;
// A sibling of the article holds part of it when worth this share of it.
constexpr double kSiblingShare = 0.2;

bool linkDense(const TextBlock& block) { return block.linked > kLinkDense * block.characters; }

double worth(const TextBlock& block) {
    if (linkDense(block)) return -kLinkWeight * block.characters;
    const double own = block.characters - block.linked;
    if (block.stops > 0 || own >= kProseLength) return own;
    return -kPlainLineWeight * own;
}

}  // namespace

std::vector<bool> mainContent(const PageBlocks& page) {
    const size_t n = page.blocks.size();
    std::vector<double> sums(n + 1, 0.0);  // sums[i]: the worth of the blocks before i
    for (size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + worth(page.blocks[i]);
    const auto worthOf = [&](const BlockElement& e) { return sums[e.end] - sums[e.begin]; };

    // The best element; of equal ones, the innermost.
    const auto span = [](const BlockElement& e) { return e.end - e.begin; };
    const BlockElement* article = nullptr;
    for (const BlockElement& e : page.elements) {
        if (!article || worthOf(e) > worthOf(*article) ||
            (worthOf(e) == worthOf(*article) && span(e) < span(*article))) {
            article = &e;
        }
    }
    if (!article || worthOf(*article) <= 0) return std::vector<bool>(n, true);

    std::vector<bool> kept(n, false);
    const double least = kSiblingShare * worthOf(*article);
    for (const BlockElement& e : page.elements) {
        const bool part = &e == article || (article->parent != BlockElement::kNone &&
                                            e.parent == article->parent && worthOf(e) >= least);
        if (!part) continue;
        for (uint32_t i = e.begin; i < e.end; ++i) kept[i] = !linkDense(page.blocks[i]);
    }
    return kept;
}

}  // namespace lumrask
