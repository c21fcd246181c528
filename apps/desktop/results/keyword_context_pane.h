#pragma once

#include <QListView>
#include <QPointer>
#include <QTextCursor>
#include <string>

#include "text/article_positions.h"

namespace lumrask {

namespace widgets {
class TMemo;
class TStringGrid;
}  // namespace widgets

class KeywordContextModel;
struct KeywordOccurrence;

// The occurrences of the results grid's current keyword in the article the results were found
// in: one line each, the keyword highlighted in the middle of the text around it. Activating a
// line selects that occurrence in the editor that holds the article and scrolls to it; while
// the pane is shown, the editor highlights every occurrence. Only the lines in view are drawn.
class KeywordContextPane : public QListView {
    Q_OBJECT

  public:
    // The keywords are the grid's cells in keywordColumn, user edits included.
    KeywordContextPane(QWidget* parent, const widgets::TStringGrid& grid, int keywordColumn);
    ~KeywordContextPane() override;

    // The article (GBK, as it was matched) and the editor whose text it was, which must keep
    // that text while the pane is shown. The keyword of the grid's current row is shown.
    void setArticle(std::string article, widgets::TMemo* editor);

    // The keyword (GBK) whose occurrences are shown.
    const std::string& keyword() const;

    // The keyword's mark, in the lines and in the editor alike, with its own text colour: under
    // a dark palette the text is light, and light on the mark could not be read.
    static QColor markColour() { return {255, 222, 89}; }
    static QColor markTextColour() { return Qt::black; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void showKeywordOf(int row);
    void selectInEditor(const QModelIndex& index);
    void highlightInEditor(bool on);
    QTextCursor editorRange(const KeywordOccurrence& at) const;

    const widgets::TStringGrid& grid_;
    const int keywordColumn_;
    KeywordContextModel* model_;
    QPointer<widgets::TMemo> editor_;
    ArticlePositions positions_{QStringView()};
    int row_ = -1;
};

}  // namespace lumrask
