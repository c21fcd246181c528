#pragma once

#include <string_view>

#include "extract/result_table.h"
#include "lexicon/lexicon_list.h"

namespace lumrask::bench {

// The straightforward matcher that the index replaces, kept only as the benchmarks' baseline:
// every entry is scanned over every byte offset of the article, with a first-byte test before
// the byte-by-byte comparison.
void referenceScan(const LexiconList& list, std::string_view article, ResultTable& table);

}  // namespace lumrask::bench
