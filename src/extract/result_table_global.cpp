/*
 * Keeps one namespace-level result table and forwards the calls that name no table to the
 * overloads taking one.
 */
#include "extract/matcher.h"
#include "extract/result_table.h"

namespace lumrask {

ResultTable iKeyWordResultTable(ResultTable::kInitialSlots);

void MatchKeyWords(const LexiconList& list, std::string_view article) {
    MatchKeyWords(list, article, iKeyWordResultTable);
}

void RankKeyWordResults() { RankKeyWordResults(iKeyWordResultTable); }

}  // namespace lumrask
