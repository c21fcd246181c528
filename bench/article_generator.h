#pragma once

#include <cstddef>
#include <string>

#include "lexicon/lexicon_list.h"

namespace lumrask::bench {

// A GBK article of about `bytes` bytes that reads statistically like prose: lexicon words drawn
// with a Zipf distribution (over a fixed shuffle of the lexicon, since it carries no
// frequencies), common single characters between them, punctuation and line breaks. The same
// seed gives the same article.
std::string makeArticle(const LexiconList& lexicon, size_t bytes, unsigned seed = 1);

}  // namespace lumrask::bench
