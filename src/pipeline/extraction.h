#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "extract/matcher.h"
#include "extract/result_table.h"
#include "keywords/recommended_keywords.h"
#include "lexicon/lexicon_list.h"

namespace lumrask {

// What an extraction of an article is to do, the same for both programs: match the lexicons,
// rank every keyword found, and work out the recommended view beside that.
struct ExtractionPlan {
    const LexiconList* system = nullptr;  // none: not matched
    const LexiconList* user = nullptr;
    // The hits are kept, for the recommended view; without them the article is matched straight
    // into the ranked table, and there is no view.
    bool keepHits = true;
    // The extraction's own list: every keyword found, ranked into the table.
    bool list = true;
    // The other cores help: they take pieces of the matching of an article larger than
    // kBesideFrom, or else one reads the article's characters for the view while the article is
    // matched, and the list is ranked while the view is worked out. Without them (each core has
    // articles of its own) everything runs on this thread.
    bool sideBySide = true;
    // Without kept hits: an article from this size on is matched in pieces, one per core.
    size_t parallelFrom = kParallelFrom;
};

// Whether an article is long enough for its extraction and view to go faster with the other
// cores (ExtractionPlan::sideBySide) than on one: below a few tens of KB, handing the parts out
// and waking the kept threads cost more than the parts save.
bool paysSideBySide(std::string_view article);

// The hits the view is worked out from, and the article's characters when they were read
// beside the matching (else null: the view reads them).
struct ExtractedHits {
    const LexiconHits* system = nullptr;  // null: the lexicon was not matched
    const LexiconHits* user = nullptr;
    const ArticleCharacters* characters = nullptr;
};

// Extracts the keywords of the article (GBK): the ranked list goes into table (reset first),
// the hits into systemHits and userHits (for the lexicons matched), and view, when given, works
// out the recommended view from them. The caller keeps the tables, so that they can serve
// article after article.
void extractKeywords(std::string_view article, const ExtractionPlan& plan, ResultTable& table,
                     LexiconHits* systemHits, LexiconHits* userHits,
                     const std::function<void(const ExtractedHits&)>& view = {});

}  // namespace lumrask
