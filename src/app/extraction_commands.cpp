#include <initializer_list>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "extract/matcher.h"
#include "extract/result_table.h"
#include "extract/results_layout.h"
#include "lexicon/lexicon_store.h"
#include "results/results_form.h"
#include "widgets/memo.h"
#include "widgets/status_bar.h"
#include "widgets/string_grid.h"

namespace lumrask {

namespace {

// One extraction over the editor's article with the given lexicons, in order, shown in a new
// results window until the user closes it.
void extractKeyWords(TForm1& form, std::initializer_list<const LexiconList*> lexicons) {
    ResultTable& table = iKeyWordResultTable;
    table.reset();
    std::string article = form.Memo1->TextBytes();
    for (const LexiconList* lexicon : lexicons) {
        MatchKeyWords(*lexicon, article, table);
    }
    RankKeyWordResults(table);

    const auto results = std::make_unique<TForm2>(&form);
    widgets::TStringGrid& grid = *results->StringGrid1;
    // Filled before RowCount is set: the grid keeps cells beyond its rows.
    writeResultsBody(grid, table);
    grid.setRowCount(resultsRowCount(table));
    results->StatusBar1->setPanelText(0, QStringLiteral("总计找到%1关键词").arg(table.used));
    results->setArticle(std::move(article), form.Memo1);
    results->ShowModal();
}

}  // namespace

// The lists are missing only when a damaged program stopped start-up before making them.
void TForm1::ToolButton1Click() {
    if (!iSysKeyWordsList || !iUseKeyWordsList) return;
    extractKeyWords(*this, {iSysKeyWordsList.get(), iUseKeyWordsList.get()});
}

void TForm1::ToolButton2Click() {
    if (!iSysKeyWordsList) return;
    extractKeyWords(*this, {iSysKeyWordsList.get()});
}

void TForm1::ToolButton3Click() {
    if (!iUseKeyWordsList) return;
    extractKeyWords(*this, {iUseKeyWordsList.get()});
}

}  // namespace lumrask
