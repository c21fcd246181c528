#pragma once

#include <cstddef>
#include <string>

#include "lexicon/lexicon_list.h"

// What the benchmarks of lumrask_bench share (lexicon_bench.cpp).
namespace lumrask::bench {

const LexiconList& systemLexicon();
// The GBK article makeArticle gives of about that many bytes, made once.
const std::string& article(size_t bytes);

}  // namespace lumrask::bench
