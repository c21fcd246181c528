// The results window's recommended view: switching to it and back, "不再推荐" and "加入词库".
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <utility>
#include <vector>

#include "keywords/recommended_layout.h"
#include "results/keyword_context_pane.h"
#include "results/results_form.h"
#include "text/qt_strings.h"
#include "widgets/memo.h"
#include "widgets/status_bar.h"
#include "widgets/string_grid.h"
#include "widgets/tool_bar.h"

namespace lumrask {

void TForm2::setExtraction(std::unique_ptr<const ExtractionHits> extraction,
                           std::optional<PreparedView> prepared) {
    extraction_ = std::move(extraction);
    prepared_ = std::move(prepared);
    recommendedFilled_ = false;
    if (isVisible() && StringGrid2->isVisible()) fillRecommended();  // else when shown
}

void TForm2::ToolButton3Click() {
    // The button has toggled already; it is set again below, to the view that is shown.
    const bool recommended = ToolButton3->isChecked();
    showRecommended(recommended);
    rememberRecommendedView(recommended);
}

// The view is made the first time it is shown: the stop words read, the article segmented.
// Should that fail, the count view stays, and the error goes to the report.
void TForm2::showRecommended(bool recommended) {
    ToolButton3->setChecked(!recommended);
    if (recommended && !recommendedFilled_) fillRecommended();
    if (recommended == StringGrid2->isVisibleTo(this)) {
        ToolButton3->setChecked(recommended);
        return;
    }
    if (recommended) {
        countStatus_ = StatusBar1->PanelText(0);
        setRecommendedStatus();
    } else {
        StatusBar1->setPanelText(0, countStatus_);
    }
    switchView(recommended);
    showFilterStatus();
    fitColumns(ShownGrid());
    ShownGrid().setFocus();
}

// Only which widgets show: the window may not be shown yet, nor its view filled.
void TForm2::switchView(bool recommended) {
    StringGrid1->setVisible(!recommended);
    ListBox1->setVisible(!recommended && hasContext_);
    StringGrid2->setVisible(recommended);
    ListBox2->setVisible(recommended && hasContext_);
    ToolButton3->setChecked(recommended);
    ToolButton4->setEnabled(recommended);
    ToolButton5->setEnabled(recommended);
    // The recommended view's buttons and columns run past the count view's designed width:
    // the window widens to show them whole, and never narrows what the user widened.
    const int toolBarWidth = ToolBar1->sizeHint().width();
    if (recommended && width() < toolBarWidth) resize(toolBarWidth, height());
}

void TForm2::fillRecommended() {
    // The first time, the view is made with the stop words and the IDF table loaded for it,
    // unless it came made with the extraction; later, with the stop words "不再推荐" added to.
    if (!prepared_ && !stopWords_ && extraction_) prepared_ = prepareRecommendedView(*extraction_);
    std::vector<RecommendedKeyword> rows;
    if (prepared_) {
        PreparedView view = std::move(*std::exchange(prepared_, std::nullopt));
        if (view.failure) std::rethrow_exception(view.failure);
        stopWords_ = std::move(view.stopWords);
        idf_ = std::move(view.idf);
        rows = std::move(view.rows);
    } else if (extraction_) {
        rows = recommendedView(*extraction_, *stopWords_, idf_ ? *idf_ : IdfTable::builtIn());
    }
    writeRecommendedBody(*StringGrid2, rows);
    const std::string newTerm = encodeGbk(u"新词");
    for (size_t i = 0; i < rows.size(); ++i)
        StringGrid2->setCells(kNewTermColumn, static_cast<int>(i) + 1,
                              rows[i].isNew ? newTerm : std::string());
    StringGrid2->setRowCount(recommendedRowCount(rows.size()));
    NumberGridRows(*StringGrid2, kRowNumberSuffix, 0);
    fitNumberColumn(*StringGrid2);
    fitColumns(*StringGrid2);
    if (hasContext_ && extraction_ && !recommendedFilled_) {
        ListBox2->setArticle(extraction_->article, contextEditor_);
    }
    recommendedFilled_ = true;
}

// The rows of the view that hold a keyword, the headings' row left out.
void TForm2::setRecommendedStatus() {
    int keywords = 0;
    for (int row = 1; row < StringGrid2->RowCount(); ++row)
        keywords += !StringGrid2->Cells(1, row).empty();
    StatusBar1->setPanelText(0, QStringLiteral("推荐%1关键词").arg(keywords));
}

TForm2::SelectedRows TForm2::selectedRecommended() const {
    const widgets::TGridRect block = StringGrid2->Selection();
    SelectedRows selected{
        std::max(block.Top, 1), std::min(block.Bottom, StringGrid2->RowCount() - 1), {}, {}};
    for (int row = selected.top; row <= selected.bottom; ++row) {
        if (StringGrid2->isRowHidden(row - 1)) continue;  // left out by the filter
        selected.storedRows.push_back(StringGrid2->StoredRow(row));
        std::string word = StringGrid2->Cells(1, row);
        if (!word.empty()) selected.keywords.push_back(std::move(word));
    }
    return selected;
}

// The words go into the stop list first: the view loses them only once they are there. The
// rows below move up, as the user left them, edits included; Ctrl+Z brings them back.
void TForm2::ToolButton4Click() {
    if (!StringGrid2->isVisibleTo(this)) return;
    auto [top, bottom, words, storedRows] = selectedRecommended();
    if (words.empty() || !extraction_) return;
    NotRecommended taken = notRecommend(std::move(storedRows), std::move(words));
    StringGrid2->setSelection({1, std::min(top, StringGrid2->RowCount() - 1), 1,
                               std::min(top, StringGrid2->RowCount() - 1)});
    pushNotRecommend(std::move(taken));
}

TForm2::NotRecommended TForm2::notRecommend(std::vector<int> storedRows,
                                            std::vector<std::string> words) {
    NotRecommended taken;
    taken.appended = addToUserStopList(extraction_->programFolder, words);
    for (const std::string& word : words) stopWords_->add(word);
    taken.words = std::move(words);
    taken.rowCount = StringGrid2->RowCount();
    taken.rows = StringGrid2->TakeRows(std::move(storedRows));
    if (StringGrid2->RowCount() < 2) StringGrid2->setRowCount(2);
    NumberGridRows(*StringGrid2, kRowNumberSuffix, 0);
    setRecommendedStatus();
    showFilterStatus();
    return taken;
}

// The words leave the stop list first: the rows come back only once they are out of it.
void TForm2::recommendAgain(const NotRecommended& taken) {
    takeBackUserStopWords(taken.appended);
    for (const std::string& word : taken.words) stopWords_->remove(word);
    StringGrid2->PutRows(taken.rows);
    StringGrid2->setRowCount(taken.rowCount);
    NumberGridRows(*StringGrid2, kRowNumberSuffix, 0);
    fitColumns(*StringGrid2);
    setRecommendedStatus();
    showFilterStatus();
    if (!taken.rows.empty()) {
        const int row = StringGrid2->ShownRow(taken.rows.front().stored);
        StringGrid2->setSelection({1, row, 1, row});
    }
}

// The lexicon holds them now, whether they were added or there already.
void TForm2::ToolButton5Click() {
    if (!StringGrid2->isVisibleTo(this) || !OnAddToLexicon) return;
    const auto [top, bottom, words, storedRows] = selectedRecommended();
    if (words.empty()) return;
    const int32_t added = OnAddToLexicon(words);
    for (const int stored : storedRows)
        StringGrid2->setCells(kNewTermColumn, StringGrid2->ShownRow(stored), {});
    StatusBar1->setPanelText(1, QStringLiteral("加入词库%1关键词").arg(added));
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        endFilter();
        return true;
    }
    if ((watched == StringGrid1 || watched == StringGrid2) && event->type() == QEvent::Resize)
        fitColumns(*static_cast<widgets::TStringGrid*>(watched));
    if (watched == StringGrid2 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        ToolButton4Click();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

}  // namespace lumrask
