#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "extract/matcher.h"
#include "extract/result_table.h"
#include "extract/results_layout.h"
#include "lexicon/lexicon_store.h"
#include "pipeline/extraction.h"
#include "platform/file_system.h"
#include "results/recommended_view.h"
#include "results/results_form.h"
#include "widgets/memo.h"
#include "widgets/status_bar.h"
#include "widgets/string_grid.h"

namespace lumrask {

namespace {

// One extraction over the editor's article with the given lexicons, the system's first (either
// may be none), shown in a new results window until the user closes it. The hits are kept for
// the window's recommended view; when the window opens in that view, the view is made here,
// while the extraction's own list is reported and ranked beside it.
void extractKeyWords(TForm1& form, const LexiconList* system, const LexiconList* user,
                     const std::string& programPath) {
    auto extraction = std::make_unique<ExtractionHits>();
    extraction->article = form.Memo1->TextBytes();
    extraction->programFolder = folderOf(programPath);
    ResultTable& table = iKeyWordResultTable;
    std::optional<PreparedView> prepared;
    std::function<void(const ExtractedHits&)> view;
    if (recommendedViewRemembered()) {
        view = [&](const ExtractedHits& hits) {
            prepared = prepareRecommendedView(*extraction, hits.characters);
        };
    }
    extractKeywords(extraction->article, {.system = system, .user = user}, table,
                    system ? &extraction->system.emplace() : nullptr,
                    user ? &extraction->user.emplace() : nullptr, view);

    // The lexicons the hits point into, when "加入词库" has loaded the user lexicon again.
    std::vector<std::unique_ptr<LexiconList>> replaced;
    const auto results = std::make_unique<TForm2>(&form);
    results->OnAddToLexicon = [&form, &replaced](std::span<const std::string> words) {
        std::unique_ptr<LexiconList> old;
        const int32_t added = form.addToUserLexicon(words, old);
        replaced.push_back(std::move(old));
        return added;
    };
    results->OnEditStopList = [&form, &results] { form.EditStopList(results.get()); };
    results->OnEditLexicon = [&form, &results, &replaced] {
        form.EditUserLexicon(results.get(), replaced);
    };
    widgets::TStringGrid& grid = *results->StringGrid1;
    // Filled before RowCount is set: the grid keeps cells beyond its rows.
    writeResultsBody(grid, table);
    grid.setRowCount(resultsRowCount(table));
    results->StatusBar1->setPanelText(0, QStringLiteral("总计找到%1关键词").arg(table.used));
    results->setArticle(extraction->article, form.Memo1);
    results->setExtraction(std::move(extraction), std::move(prepared));
    results->ShowModal();
}

}  // namespace

// The lists are missing only when a damaged program stopped start-up before making them.
void TForm1::ToolButton1Click() {
    if (!iSysKeyWordsList || !iUseKeyWordsList) return;
    extractKeyWords(*this, iSysKeyWordsList.get(), iUseKeyWordsList.get(), programPath_);
}

void TForm1::ToolButton2Click() {
    if (!iSysKeyWordsList) return;
    extractKeyWords(*this, iSysKeyWordsList.get(), nullptr, programPath_);
}

void TForm1::ToolButton3Click() {
    if (!iUseKeyWordsList) return;
    extractKeyWords(*this, nullptr, iUseKeyWordsList.get(), programPath_);
}

}  // namespace lumrask
