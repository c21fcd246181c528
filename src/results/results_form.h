#pragma once

#include <string>
#include <string_view>

#include "widgets/form.h"

namespace lumrask {

namespace widgets {
class TMemo;
class TStatusBar;
class TStringGrid;
class TToolBar;
class TToolButton;
}  // namespace widgets

class KeywordContextPane;

// Writes the row's number and the suffix into the given column of every data row; a column
// outside the grid is left alone.
void NumberGridRows(widgets::TStringGrid& grid, std::string_view suffix, int column);

// The results window: the ranked keywords of one extraction in a grid of number, keyword and
// count, which the user may edit before laying the keywords out as text.
class TForm2 : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 297;
    static constexpr int kClientHeight = 446;
    static constexpr int kDesignedRows = 50;

    explicit TForm2(QWidget* owner);
    ~TForm2() override;

    widgets::TToolBar* ToolBar1;
    widgets::TToolButton* ToolButton1;  // "导出到Excel"
    widgets::TToolButton* ToolButton2;  // "整理文本"
    widgets::TStringGrid* StringGrid1;  // "编号", "关键词", "数量"
    KeywordContextPane* ListBox1;       // the current keyword in context, under the grid
    widgets::TStatusBar* StatusBar1;    // "总计找到N关键词"

    // The article the results were found in (GBK, as matched) and the editor holding it, for
    // the keywords' context; until then the grid has the context pane's place too.
    void setArticle(std::string article, widgets::TMemo* editor);

  public slots:
    // excel_export.cpp: writes the grid into a new workbook and says how it went.
    void ToolButton1Click();
    // results_form.cpp: the keyword list window over column 1.
    void ToolButton2Click();

  protected:
    void FormCreate() override;    // results_form.cpp: headings, widths, centring
    void FormActivate() override;  // results_form.cpp: numbering
    void showEvent(QShowEvent* event) override;

  private:
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void fitNumberColumn();
};

}  // namespace lumrask
