#include "pipeline/extraction.h"

#include <optional>
#include <span>

#include "base/side_by_side.h"

namespace lumrask {

namespace {

// Up to 64 KB of prose the view made side by side on five idle cores is no faster than on one
// thread, and slower on busy ones (bench: BM_RankByWeightProseSideBySide): the parts are too
// small for their hand-offs. From there on the matching goes to pieces too.
constexpr size_t kSideBySideFrom = kParallelFrom;

}  // namespace

bool paysSideBySide(std::string_view article) { return article.size() >= kSideBySideFrom; }

void extractKeywords(std::string_view article, const ExtractionPlan& plan, ResultTable& table,
                     LexiconHits* systemHits, LexiconHits* userHits,
                     const std::function<void(const ExtractedHits&)>& view) {
    table.reset();
    const size_t besideFrom = plan.sideBySide ? kBesideFrom : SIZE_MAX;
    if (!plan.keepHits) {
        const LexiconList* lists[2];
        size_t used = 0;
        if (plan.system) lists[used++] = plan.system;
        if (plan.user) lists[used++] = plan.user;
        MatchRankedKeyWords(std::span(lists, used), article, table, EntryTrie::kWindow,
                            plan.parallelFrom, besideFrom);
        return;
    }

    LexiconHits* const hits[] = {plan.system ? systemHits : nullptr,
                                 plan.user ? userHits : nullptr};
    std::optional<ArticleCharacters> characters;
    auto match = [&] {
        if (plan.system)
            MatchKeyWords(*plan.system, article, *hits[0], EntryTrie::kWindow, besideFrom);
        if (plan.user) MatchKeyWords(*plan.user, article, *hits[1], EntryTrie::kWindow, besideFrom);
    };
    if (plan.sideBySide && view && article.size() <= kBesideFrom) {
        runSideBySide([&] { characters.emplace(article); }, match);
    } else {
        match();
    }
    auto list = [&] {
        const LexiconHits* reported[] = {hits[0], hits[1]};
        ReportRankedKeyWords(reported, table, article.size() > besideFrom);
    };
    auto recommended = [&] { view({hits[0], hits[1], characters ? &*characters : nullptr}); };
    if (plan.list && view && plan.sideBySide) {
        runSideBySide(list, recommended);
    } else {
        if (plan.list) list();
        if (view) recommended();
    }
}

}  // namespace lumrask
