#pragma once

#include <string>
#include <string_view>

#include "keywords/corpus_summary.h"

namespace lumrask {

// Adds a partial summary, as the json summary writer writes it ({"documents": N, "keywords":
// [{"keyword", "count", "standalone", "documents", "first"}]}), to the summary of the articles
// before it: parts of a corpus added in its order give what one summary over the whole corpus
// holds, the order first seen included. Fails with "NAME: not a summary of --summary --format
// json: REASON" (name: a path or "standard input") on text that is not such a summary.
void addSummaryPart(CorpusSummary& summary, std::string_view json, const std::string& name);

}  // namespace lumrask
