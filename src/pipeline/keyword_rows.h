#pragma once

#include <vector>

#include "extract/result_table.h"
#include "keywords/corpus_summary.h"
#include "keywords/recommended_keywords.h"

namespace lumrask {

// What the programs make of an extraction's ranked table beside the figures keywordFigures
// worked out, the same for every program that takes an article's keywords.

// The figures of each row of the table, by its text: the same for a text each lexicon holds.
// Every keyword of the table must have its figures.
std::vector<RecommendedKeyword> figuresOfTable(const ResultTable& table,
                                               const std::vector<RecommendedKeyword>& figures);

// Each keyword text of the table once, in its order, with its count and, when figures are given,
// its standalone count (else 0): what a corpus summary takes of the article.
std::vector<DocumentKeyword> documentKeywords(const ResultTable& table,
                                              const std::vector<RecommendedKeyword>* figures);

}  // namespace lumrask
