/*
 * Shows the current grid keyword's occurrences as centred lines, as marks on a side strip and as
 * highlights in the editor. A grid row change or an edit of the cell reaches showKeywordOf, which
 * has the model search the article again; the model's reset then refreshes the lines and the
 * strip. A change of current line, from the list or the strip, goes through selectInEditor to the
 * editor. The pane, the delegate and the strip share the model's occurrence list, whose index is
 * also the row number. Nothing reaches the editor until setArticle has supplied one.
 */
#include "results/keyword_context_pane.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "extract/keyword_context.h"
#include "text/qt_strings.h"
#include "widgets/memo.h"
#include "widgets/string_grid.h"

namespace lumrask {

namespace {
constexpr int kLineMargin = 4;
constexpr int kLinePadding = 4;
}  // namespace

// One row per occurrence; a row's text is cut from the article only when it is asked for.
class KeywordContextModel : public QAbstractListModel {
  public:
    // The line's three parts: before the keyword, the keyword, after it.
    static constexpr int kPartsRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    // The occurrences are places in the old article, so they are dropped together with it; the
    // keyword stays empty until the next setKeyword.
    void setArticle(std::string article) {
        beginResetModel();
        article_ = std::move(article);
        keyword_.clear();
        occurrences_.clear();
        endResetModel();
    }
    // The search runs inside the reset, so views never see the new keyword with the old rows. The
    // reset also leaves the pane without a current line.
    void setKeyword(std::string keyword) {
        beginResetModel();
        keyword_ = std::move(keyword);
        occurrences_ = findKeywordOccurrences(article_, keyword_);
        endResetModel();
    }
    const std::string& keyword() const { return keyword_; }
    size_t articleSize() const { return article_.size(); }
    const std::vector<KeywordOccurrence>& occurrences() const { return occurrences_; }

    // The list is flat, so a valid parent has no children. The count is capped because Qt numbers
    // rows with int.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0
                                : static_cast<int>(std::min<size_t>(occurrences_.size(), INT_MAX));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role != Qt::DisplayRole && role != kPartsRole) return {};
        const KeywordContextLine line =
            keywordContextLine(article_, occurrences_[static_cast<size_t>(index.row())]);
        // Each part is decoded by itself, so the delegate can measure and colour the keyword
        // without searching for it in the joined line.
        const QStringList parts{decodeGbk(line.before), decodeGbk(line.keyword),
                                decodeGbk(line.after)};
        if (role == kPartsRole) return parts;
        return parts.join(QString());
    }

  private:
    std::string article_;
    std::string keyword_;
    std::vector<KeywordOccurrence> occurrences_;
};

namespace {

// The keyword stands marked in the middle of the line, so that the lines' keywords are one
// under another; what does not fit is cut at the pane's edges.
class ContextLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // With the text emptied, the style draws only the item's background and selection;
        // otherwise the whole line would also appear under the three parts drawn below.
        item.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

        const QStringList parts = index.data(KeywordContextModel::kPartsRole).toStringList();
        if (parts.size() != 3) return;
        const QRect line = option.rect.adjusted(kLineMargin, 0, -kLineMargin, 0);
        const int keywordWidth = option.fontMetrics.horizontalAdvance(parts[1]);
        // In a row 300 wide starting at 0, the line is 292 wide from 4; a keyword of 40 starts at
        // 4 + 126 = 130, with 126 left on either side. A keyword wider than the line starts at its
        // left margin.
        const int left = line.left() + std::max(0, (line.width() - keywordWidth) / 2);
        const QRect keyword(left, line.top(), keywordWidth, line.height());
        constexpr int kFlags = Qt::AlignVCenter | Qt::TextSingleLine;

        // The view uses the same painter for the following rows, so the clip, font and pen must be
        // put back.
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Right alignment keeps the characters next to the keyword and loses the far left ones
        // when the text is too long.
        painter->drawText(QRect(line.left(), line.top(), left - line.left(), line.height()),
                          kFlags | Qt::AlignRight, parts[0]);
        painter->drawText(
            QRect(keyword.right() + 1, line.top(), line.right() - keyword.right(), line.height()),
            kFlags | Qt::AlignLeft, parts[2]);
        // Filled after the texts on both sides, so the mark covers whatever reaches into the
        // keyword's box.
        painter->fillRect(keyword.adjusted(0, 1, 0, -1), KeywordContextPane::markColour());
        painter->setPen(KeywordContextPane::markTextColour());
        painter->drawText(keyword, kFlags | Qt::AlignLeft, parts[1]);
        painter->restore();
    }

    // The height depends on the font alone, as setUniformItemSizes requires of the rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), option.fontMetrics.height() + kLinePadding};
    }
};

}  // namespace

// The occurrences' places in the article, as in a concordance plot: a line each, the current
// one longer and in the keyword's mark.
class OccurrenceStrip : public QWidget {
  public:
    // The strip is a child of the pane, not of its viewport, so it does not scroll with the lines.
    OccurrenceStrip(KeywordContextPane* pane, const KeywordContextModel* model)
        : QWidget(pane), pane_(pane), model_(model) {
        setObjectName(QStringLiteral("OccurrenceStrip"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("关键词在文章中出现的位置（上为开头）；点击跳到那里"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        const auto& occurrences = model_->occurrences();
        const int current = pane_->currentIndex().isValid() ? pane_->currentIndex().row() : -1;
        painter.setPen(palette().color(QPalette::ButtonText));
        for (const KeywordOccurrence& at : occurrences) {
            const int y =
                KeywordContextPane::stripPosition(at.byteBegin, model_->articleSize(), height());
            painter.drawLine(1, y, width() - 2, y);
        }
        // Drawn after the thin lines, so that neighbouring occurrences do not cover the current
        // one's mark, which is three pixels high.
        if (current >= 0 && static_cast<size_t>(current) < occurrences.size()) {
            const int y = KeywordContextPane::stripPosition(
                occurrences[static_cast<size_t>(current)].byteBegin, model_->articleSize(),
                height());
            painter.fillRect(QRect(0, y - 1, width(), 3), KeywordContextPane::markColour());
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        const int row = pane_->occurrenceAt(event->position().toPoint().y(), height());
        if (row < 0) return;
        const QModelIndex line = pane_->model()->index(row, 0);
        // Making the line current is enough to move the editor, through the currentChanged
        // connection to selectInEditor.
        pane_->setCurrentIndex(line);
        pane_->scrollTo(line);
        event->accept();
    }

  private:
    KeywordContextPane* pane_;
    const KeywordContextModel* model_;
};

// Scales a byte offset to a pixel row: byte 500 of 1000 on a strip 101 high gives 500 * 100 / 1000
// = 50. An empty article or a strip of one pixel gives 0, which also avoids dividing by zero.
int KeywordContextPane::stripPosition(size_t byte, size_t articleBytes, int height) {
    if (articleBytes == 0 || height <= 1) return 0;
    return static_cast<int>(static_cast<double>(byte) * (height - 1) /
                            static_cast<double>(articleBytes));
}

// Measures in the strip's pixels, with the same stripPosition that paints the lines, so a click is
// matched to what is seen. Gives -1 when there is no occurrence to choose.
int KeywordContextPane::occurrenceAt(int y, int height) const {
    const auto& occurrences = model_->occurrences();
    if (occurrences.empty() || height <= 0) return -1;
    // Occurrences are in article order, and so are their places on the strip.
    int best = 0;
    for (size_t i = 0; i < occurrences.size(); ++i) {
        const int at = stripPosition(occurrences[i].byteBegin, model_->articleSize(), height);
        const int bestAt = stripPosition(occurrences[static_cast<size_t>(best)].byteBegin,
                                         model_->articleSize(), height);
        // With lines at 10, 20 and 40, a click at 32 moves from 10 to 20 and then to 40, which is
        // 8 away. At 30 both 20 and 40 are 10 away, and the strict comparison keeps the earlier
        // one.
        if (std::abs(at - y) < std::abs(bestAt - y)) best = static_cast<int>(i);
        // Later lines lie at or below this one, so none can be nearer to y.
        if (at > y) break;
    }
    return best;
}

KeywordContextPane::KeywordContextPane(QWidget* parent, const widgets::TStringGrid& grid,
                                       int keywordColumn)
    : QListView(parent),
      grid_(grid),
      keywordColumn_(keywordColumn),
      model_(new KeywordContextModel(this)),
      strip_(new OccurrenceStrip(this, model_)) {
    // Comes before the connections below: setModel gives the view a new selection model, and they
    // must attach to that one.
    setModel(model_);
    // Keeps the right edge of the pane free of lines; placeStrip puts the strip there.
    setViewportMargins(0, 0, kStripWidth, 0);
    setItemDelegate(new ContextLineDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The editor follows the current line, by keyboard or mouse; activating a line brings the
    // editor back to it.
    connect(this, &QAbstractItemView::activated, this, &KeywordContextPane::selectInEditor);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &KeywordContextPane::selectInEditor);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, strip_,
            qOverload<>(&QWidget::update));
    // A model reset clears the current line without emitting currentChanged, so the strip needs
    // this signal as well to drop its old marks.
    connect(model_, &QAbstractItemModel::modelReset, strip_, qOverload<>(&QWidget::update));

    // Grid rows and model rows count from the first data row; an edit of the current keyword
    // shows the new one.
    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) showKeywordOf(current.row() + 1);
            });
    connect(grid.model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // Cells counts the heading row and column, the grid's model does not: cell column
                // 1 is model column 0. Before any row is shown row_ is -1, giving -2 here, which
                // no change can contain.
                const int row = row_ - 1;
                const int col = keywordColumn_ - 1;
                if (topLeft.row() <= row && row <= bottomRight.row() && topLeft.column() <= col &&
                    col <= bottomRight.column()) {
                    showKeywordOf(row_);
                }
            });
}

// The editor may outlive the pane, so the highlights are taken off it; if it went first, the
// QPointer is null and nothing happens.
KeywordContextPane::~KeywordContextPane() { highlightInEditor(false); }

// The old editor's highlights go first, while editor_ still points to it. The positions are built
// from the editor's text at this moment, so later changes to that text would shift selections and
// highlights. A null editor leaves the lines and the strip working without either.
void KeywordContextPane::setArticle(std::string article, widgets::TMemo* editor) {
    highlightInEditor(false);
    editor_ = editor;
    positions_ = ArticlePositions(editor ? editor->toPlainText() : QString());
    model_->setArticle(std::move(article));
    const QModelIndex current = grid_.currentIndex();
    // No grid row matches -1, so showKeywordOf cannot return early, even for an empty cell that
    // equals the model's cleared keyword.
    row_ = -1;
    showKeywordOf(current.isValid() ? current.row() + 1 : 1);
}

const std::string& KeywordContextPane::keyword() const { return model_->keyword(); }

void KeywordContextPane::showEvent(QShowEvent* event) {
    highlightInEditor(true);
    QListView::showEvent(event);
}

void KeywordContextPane::resizeEvent(QResizeEvent* event) {
    // The base class comes first, since placeStrip reads the viewport's geometry.
    QListView::resizeEvent(event);
    placeStrip();
}

void KeywordContextPane::updateGeometries() {
    QListView::updateGeometries();
    placeStrip();
}

// In the viewport's right margin, between the lines and the scroll bar.
void KeywordContextPane::placeStrip() {
    const QRect lines = viewport()->geometry();
    strip_->setGeometry(lines.right() + 1, lines.top(), kStripWidth, lines.height());
}

void KeywordContextPane::hideEvent(QHideEvent* event) {
    highlightInEditor(false);
    QListView::hideEvent(event);
}

// Returns early only if both row and keyword are unchanged: an edited cell keeps its row but has a
// new keyword and must be searched again. While the pane is hidden only the model changes, and
// showEvent highlights later.
void KeywordContextPane::showKeywordOf(int row) {
    std::string keyword = grid_.Cells(keywordColumn_, row);
    if (row == row_ && keyword == model_->keyword()) return;
    row_ = row;
    model_->setKeyword(std::move(keyword));
    if (isVisible()) highlightInEditor(true);
}

void KeywordContextPane::selectInEditor(const QModelIndex& index) {
    if (!editor_ || !index.isValid()) return;
    editor_->setTextCursor(editorRange(model_->occurrences()[static_cast<size_t>(index.row())]));
    editor_->centerCursor();
}

// Builds the full list each time, because setExtraSelections replaces what the editor had; with on
// false the empty list clears it.
void KeywordContextPane::highlightInEditor(bool on) {
    if (!editor_) return;
    QList<QTextEdit::ExtraSelection> marks;
    if (on) {
        QTextCharFormat mark;
        mark.setBackground(markColour());
        mark.setForeground(markTextColour());
        marks.reserve(static_cast<qsizetype>(model_->occurrences().size()));
        for (const KeywordOccurrence& at : model_->occurrences()) {
            marks.append({editorRange(at), mark});
        }
    }
    editor_->setExtraSelections(marks);
}

QTextCursor KeywordContextPane::editorRange(const KeywordOccurrence& at) const {
    QTextCursor cursor(editor_->document());
    // The first setPosition moves the anchor too, and the second keeps it, so the cursor selects
    // the occurrence. The occurrence's character positions count in the article as matched, and
    // positions_ turns them into positions in the editor's text.
    cursor.setPosition(static_cast<int>(positions_.textPosition(at.charBegin)));
    cursor.setPosition(static_cast<int>(positions_.textEnd(at.charEnd)), QTextCursor::KeepAnchor);
    return cursor;
}

}  // namespace lumrask
