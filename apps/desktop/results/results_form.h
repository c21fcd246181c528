#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/recommended_keywords.h"
#include "keywords/recommended_layout.h"
#include "keywords/stop_words.h"
#include "results/recommended_view.h"
#include "widgets/form.h"
#include "widgets/string_grid.h"

class QAction;
class QLineEdit;
class QUndoStack;

namespace lumrask {

namespace widgets {
class TMemo;
class TStatusBar;
class TToolBar;
class TToolButton;
}  // namespace widgets

class KeywordContextPane;
class StringGridExportView;
class TKeywordPicturesForm;

// Writes the row's number and the suffix into the given column of every data row; a column
// outside the grid is left alone.
void NumberGridRows(widgets::TStringGrid& grid, std::string_view suffix, int column);

// The results window: the ranked keywords of one extraction in a grid of number, keyword and
// count, which the user may edit before laying the keywords out as text; and, a click away,
// the recommended view of the same extraction in a grid of its own. It opens in the view the
// user left the last one in. Either grid sorts by a click on a heading, is filtered by Ctrl+F,
// and has its edits and "不再推荐" undone by Ctrl+Z.
class TForm2 : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 297;
    static constexpr int kClientHeight = 446;
    static constexpr int kDesignedRows = 50;
    // The recommended grid's column after those the export shares: "新词" on a term of the
    // article's own, that no lexicon holds.
    static constexpr int kNewTermColumn = kRecommendedColumns;

    explicit TForm2(QWidget* owner);
    ~TForm2() override;

    // What the recommended view is made of; without it, that view is empty. The view may have
    // been made already: it is shown as it was made (or its error reported) the first time.
    void setExtraction(std::unique_ptr<const ExtractionHits> extraction,
                       std::optional<PreparedView> prepared = std::nullopt);

    widgets::TToolBar* ToolBar1;
    widgets::TToolButton* ToolButton1;  // "导出到Excel"
    widgets::TToolButton* ToolButton2;  // "整理文本"
    widgets::TToolButton* ToolButton3;  // "推荐", a check button: the recommended view
    widgets::TToolButton* ToolButton4;  // "不再推荐", in the recommended view only
    widgets::TToolButton* ToolButton5;  // "加入词库", in the recommended view only
    widgets::TToolButton* ToolButton6;  // "导出CSV"
    // The filter above the grid, hidden until Ctrl+F: the rows whose keyword holds its text.
    QLineEdit* Edit1;
    widgets::TStringGrid* StringGrid1;  // "编号", "关键词", "数量"
    KeywordContextPane* ListBox1;       // the current keyword in context, under the grid
    // The recommended view: "编号", "关键词", "数量", "独立", "密度", "权重", "新词"; hidden until
    // shown.
    widgets::TStringGrid* StringGrid2;
    KeywordContextPane* ListBox2;  // the current keyword in context, under StringGrid2
    // "总计找到N关键词", or "推荐N关键词"; and "加入词库N关键词", the words "加入词库" added
    widgets::TStatusBar* StatusBar1;
    // results_undo.cpp: in-place edits and "不再推荐", undone by Ctrl+Z and done again by
    // Ctrl+Shift+Z through the window's actions, which the grids' menus offer too.
    QUndoStack* UndoStack;
    QAction* UndoAction;
    QAction* RedoAction;
    QAction* FindAction;  // Ctrl+F: the filter
    // "关键词图", in the grids' menus: the pictures window of the recommended view's keywords.
    QAction* PicturesAction;
    // In the grids' menus, after those: "停用词表…" and "用户词库…", the word list windows of
    // the user stop list and the user lexicon (OnEditStopList, OnEditLexicon), there when set.
    QAction* StopListAction;
    QAction* LexiconAction;

    // Adds the words (GBK) to the user lexicon the program has loaded, and loads it again;
    // returns how many it did not hold yet. "加入词库" does nothing without it.
    std::function<int32_t(std::span<const std::string> words)> OnAddToLexicon;
    // Open the word list window of the user stop list, and that of the user lexicon, which is
    // loaded again once the window has changed it. The view shown keeps its rows: the stop
    // list counts from the next extraction on.
    std::function<void()> OnEditStopList;
    std::function<void()> OnEditLexicon;

    // The grid the window shows.
    widgets::TStringGrid& ShownGrid() const;

    // The article the results were found in (GBK, as matched) and the editor holding it, for
    // the keywords' context; until then the grid has the context pane's place too.
    void setArticle(std::string article, widgets::TMemo* editor);

  public slots:
    // excel_export.cpp: writes the grid shown into a new workbook and says how it went.
    void ToolButton1Click();
    // results_form.cpp: the keyword list window over the column 1 of the grid shown.
    void ToolButton2Click();
    // recommended_view.cpp: switches between the views, and remembers the one shown.
    void ToolButton3Click();
    // recommended_view.cpp: the keywords of the rows selected go into the user stop list and
    // out of the view; the Delete key in the recommended grid does the same. Ctrl+Z takes them
    // out of the list again and brings the rows back.
    void ToolButton4Click();
    // recommended_form.cpp: the keywords of the rows selected go into the user lexicon
    // (OnAddToLexicon), and lose their "新词" mark.
    void ToolButton5Click();
    // excel_export.cpp: writes the grid shown into a new CSV file beside the workbooks and says
    // where.
    void ToolButton6Click();
    // keyword_pictures_form.cpp: shows the pictures window of the recommended view's rows, as
    // the grid holds them now, the view filled first if need be.
    void PicturesActionClick();

  protected:
    void FormCreate() override;    // results_form.cpp: headings, widths, centring
    void FormActivate() override;  // results_form.cpp: numbering
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // results_undo.cpp
    class CellEdit;
    class NotRecommend;
    // What "不再推荐" took out: the rows, their words and what went into the stop list.
    struct NotRecommended {
        std::vector<widgets::TStringGrid::TRow> rows;
        std::vector<std::string> words;
        StopListAppend appended;
        int rowCount = 0;  // the grid's before
    };
    // recommended_form.cpp: "不再推荐" of the rows written at the stored rows, and its undoing.
    NotRecommended notRecommend(std::vector<int> storedRows, std::vector<std::string> words);
    void recommendAgain(const NotRecommended& taken);
    void setUndoNotice(const QString& text);  // in the status bar's second panel
    void pushCellEdit(widgets::TStringGrid& grid, int col, int storedRow, const QString& before,
                      const QString& after);
    void pushNotRecommend(NotRecommended taken);
    // results_form.cpp
    void sortBy(widgets::TStringGrid& grid, int col);
    void filterChanged();
    void endFilter();
    void showFilterStatus();
    void fitColumns(widgets::TStringGrid& grid);
    void StringGridDrawCell(const widgets::TStringGrid& grid, QPainter& canvas, int col, int row,
                            const QRect& rect);
    static void fitNumberColumn(widgets::TStringGrid& grid);
    // recommended_form.cpp
    void showRecommended(bool recommended);
    void switchView(bool recommended);
    void fillRecommended();
    void setRecommendedStatus();
    // The recommended grid's rows selected, its headings and the rows the filter hides left
    // out: their keywords and the rows they were written at.
    struct SelectedRows {
        int top = 0;
        int bottom = 0;
        std::vector<std::string> keywords;
        std::vector<int> storedRows;
    };
    SelectedRows selectedRecommended() const;
    // excel_export.cpp: the grid shown as the exports write it, and its sheet's title (GBK).
    StringGridExportView exportedGrid(std::string* title) const;

    std::unique_ptr<const ExtractionHits> extraction_;
    std::optional<StopWords> stopWords_;    // loaded with the view's first rows
    std::optional<IdfTable> idf_;           // ... with the IDF table chosen, if any
    std::optional<PreparedView> prepared_;  // made with the extraction, until first shown
    bool recommendedFilled_ = false;
    bool firstShow_ = true;
    QString countStatus_;  // the count view's status text, while the other view is shown
    // The editor holding the article, once there is one: the recommended view's context pane
    // gets it when that view is first filled.
    QPointer<widgets::TMemo> contextEditor_;
    bool hasContext_ = false;
    QPointer<TKeywordPicturesForm> pictures_;  // made the first time it is asked for
    QString panel1BeforeFilter_;  // the status bar's second panel, given back when it ends
    // What the keyword columns were last widened by for the window's width past its design.
    int stretchGiven1_ = 0;
    int stretchGiven2_ = 0;
};

}  // namespace lumrask
