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
// A thin strip at the right edge shows where in the article the occurrences are, top to end,
// the current one marked; a click there makes the occurrence nearest to that place current.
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
    static constexpr int kStripWidth = 10;

    // Where the strip draws an occurrence of the article's bytes, between 0 and height - 1; and
    // the occurrence (a line of the pane) nearest to where a click at y points.
    static int stripPosition(size_t byte, size_t articleBytes, int height);
    int occurrenceAt(int y, int height) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void hideEvent(QHideEvent* event) override;

  private:
    void showKeywordOf(int row);
    void selectInEditor(const QModelIndex& index);
    void highlightInEditor(bool on);
    QTextCursor editorRange(const KeywordOccurrence& at) const;

    const widgets::TStringGrid& grid_;
    const int keywordColumn_;
    friend class OccurrenceStrip;
    void placeStrip();

    KeywordContextModel* model_;
    QWidget* strip_;
    QPointer<widgets::TMemo> editor_;
    ArticlePositions positions_{QStringView()};
    int row_ = -1;
};

}  // namespace lumrask
