#pragma once

#include <vector>

#include "readers/page_blocks.h"

namespace lumrask {

// Which blocks of a page are its article, not the navigation, headers, footers and menus
// around it (true: kept), by the density of their text.
//
// Each block is worth its characters outside links when it reads as prose (it has sentence
// punctuation, or is long); a block that is mostly links (a menu, a list of other pages)
// counts a quarter of its characters against it, a short plain line (a label, a byline, a
// copyright) a twentieth. The article is the block element whose blocks are worth the most
// together, as a maximum-sum subtree: the one that takes in the most prose and the least of
// the rest; of equal ones the innermost. Links weigh less than prose so that an article's own
// tables of links do not outweigh the prose around them: the menus beside it only need to
// weigh something to be left out. Its sibling elements worth a fifth of it or more are part
// of it too (an article cut into several elements); within what is kept, the blocks that are
// mostly links are left out. A page worth nothing anywhere (a list, a page of links) keeps
// every block: it has no article to tell apart from the rest.
std::vector<bool> mainContent(const PageBlocks& page);

}  // namespace lumrask
