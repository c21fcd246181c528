/*
 * Shows a model's cells in a table view whose row and column headers and corner stand for the
 * fixed cells, so painting from the headers, the delegate and the corner's event filter meets in
 * paintCell. Grid coordinates count the fixed row and column; model indexes and header sections do
 * not, so grid cell (1, 1) is index (0, 0). An edit goes from the line edit through the delegate
 * into the model at each keystroke, and closeEditor reports or undoes it. Rows are hidden by shown
 * position, so applyFilter must run after any change of order or count.
 */
#include "widgets/string_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <climits>
#include <utility>

#include "widgets/string_grid_model.h"

namespace lumrask::widgets {

namespace {

constexpr int kTextMargin = 2;

// The fixed row (horizontal) or the fixed column (vertical), drawn by the grid itself.
class FixedCellHeader : public QHeaderView {
  public:
    FixedCellHeader(Qt::Orientation orientation, TStringGrid* grid)
        : QHeaderView(orientation, grid), grid_(grid) {
        // The style's own minimum could be wider than a narrow column asked for through
        // setColWidths.
        setMinimumSectionSize(1);
        setSectionsClickable(false);
        setHighlightSections(false);
        setStretchLastSection(false);
    }

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        // Section 0 of the heading row is grid cell (1, 0); section 0 of the numbering column is
        // (0, 1).
        const bool row0 = orientation() == Qt::Horizontal;
        const int col = row0 ? logicalIndex + 1 : 0;
        const int row = row0 ? 0 : logicalIndex + 1;
        const int line = TStringGrid::kGridLineWidth;
        // The cell leaves its last pixel column and row free for the dark lines drawn below.
        grid_->paintCell(*painter, rect.adjusted(0, 0, -line, -line), col, row, {.fixed = true});
        const TGridSort sort = grid_->Sort();
        if (row0 && sort.column == col && sort.direction != TSortDirection::None)
            paintSortMark(*painter, rect, sort.direction == TSortDirection::Ascending);
        painter->setPen(palette().color(QPalette::Dark));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    // A click sorts; a press on a border, or one that moves, is the header's to resize with.
    void mousePressEvent(QMouseEvent* event) override {
        // A press that cannot become a click leaves -1 here, so a section remembered from an
        // earlier press is never taken for this one.
        pressed_ = -1;
        if (orientation() == Qt::Horizontal && event->button() == Qt::LeftButton) {
            const int x = event->position().toPoint().x();
            const int section = logicalIndexAt(x);
            const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
            const int left = sectionViewportPosition(section);
            // Within the grip margin of either edge the press belongs to resizing. With a section
            // at 100, 65 wide, and a grip of 4, x from 100 to 103 and from 161 to 164 count as
            // border.
            const bool onBorder =
                section < 0 || x - left < grip || left + sectionSize(section) - x <= grip;
            if (!onBorder) {
                pressed_ = section;
                pressedAt_ = event->position().toPoint();
            }
        }
        QHeaderView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QHeaderView::mouseReleaseEvent(event);
        // Taking the section and clearing it in one step lets a press give at most one click. The
        // release must also fall in the same section, nearer to the press than the platform's drag
        // distance.
        const int section = std::exchange(pressed_, -1);
        if (section >= 0 && logicalIndexAt(event->position().toPoint()) == section &&
            (event->position().toPoint() - pressedAt_).manhattanLength() <
                QApplication::startDragDistance()) {
            emit grid_->HeadingClicked(section + 1);
        }
    }

  private:
    // A small triangle at the heading's right end, pointing up for ascending.
    void paintSortMark(QPainter& painter, const QRect& rect, bool up) const {
        constexpr int kHalf = 3;
        // The mark reaches from 10 to 4 pixels left of the rectangle's last pixel column, so it
        // needs 3 * 3 + 2 = 11 pixels. ContentWidth reserves kSortMarkRoom, and the two must stay
        // in step.
        static_assert(TStringGrid::kSortMarkRoom >= 3 * kHalf + 2);
        const QPoint centre(rect.right() - 2 * kHalf - 1, rect.center().y());
        // y grows downwards, so a negative offset puts the tip above the centre and the base below
        // it.
        const int tip = up ? -kHalf : kHalf;
        const QPoint points[] = {{centre.x(), centre.y() + tip},
                                 {centre.x() - kHalf, centre.y() - tip},
                                 {centre.x() + kHalf, centre.y() - tip}};
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::ButtonText));
        painter.drawPolygon(points, 3);
        painter.restore();
    }

    TStringGrid* grid_;
    int pressed_ = -1;
    QPoint pressedAt_;
};

// Draws the data cells through the grid, and edits them so that every keystroke reaches the
// cell at once: a command run in the middle of an edit sees the text typed so far.
class CellDelegate : public QStyledItemDelegate {
  public:
    explicit CellDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const TGridDrawState state{
            .fixed = false,
            .selected = option.state.testFlag(QStyle::State_Selected),
            .focused = option.state.testFlag(QStyle::State_HasFocus),
        };
        grid_->paintCell(*painter, option.rect, index.column() + 1, index.row() + 1, state);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("InplaceEditor"));
        editor->setFrame(false);
        // textEdited is sent for the user's typing but not for setText, so setEditorData cannot
        // set off another commit. commitData makes the view call setModelData. The cast is needed
        // because createEditor is const and the signal is not.
        connect(editor, &QLineEdit::textEdited, this,
                [this, editor] { emit const_cast<CellDelegate*>(this)->commitData(editor); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The cell changes with every keystroke; setting the same text back would move the
        // caret to the end.
        if (line->text() != text) line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

  private:
    TStringGrid* grid_;
};

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), model_(new TStringGridModel(this)) {
    setHorizontalHeader(new FixedCellHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedCellHeader(Qt::Vertical, this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));

    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A section is one pixel wider than the cell, for the grid line: a width of 64 makes a section
    // of 65. ColWidths and setColWidths convert the same way.
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth + kGridLineWidth);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Keeps what the user selects one rectangle, which is the shape Selection returns.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setShowGrid(true);

    // Cell (0, 0) is the view's corner; it is painted like the other fixed cells.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        corner_ = button;
        // The corner button is internal to QTableView and has no paint method to override here, so
        // eventFilter catches its paint events.
        corner_->installEventFilter(this);
    }

    setDefaultRowHeight(kDefaultRowHeight);
    setColWidths(0, kDefaultColWidth);
    model_->setGridSize(colCount_, rowCount_);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::setColCount(int count) {
    // Column 0 is the fixed one and always exists, so a count of 0 or less becomes 1, a grid
    // without data columns. setRowCount does the same for the heading row.
    colCount_ = std::max(count, 1);
    model_->setGridSize(colCount_, rowCount_);
}

void TStringGrid::setRowCount(int count) {
    rowCount_ = std::max(count, 1);
    model_->setGridSize(colCount_, rowCount_);
    // Rows just added start out visible; an active filter has to be tried on them.
    applyFilter();
}

// Sets the height of the data rows and the heading alike, each with a pixel for its grid line: 24
// gives 25. The minimum is lowered first so that it cannot hold a small height up.
void TStringGrid::setDefaultRowHeight(int height) {
    rowHeight_ = height;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height + kGridLineWidth);
    horizontalHeader()->setFixedHeight(height + kGridLineWidth);
}

int TStringGrid::ColWidths(int col) const {
    if (col == 0) return verticalHeader()->width() - kGridLineWidth;
    return horizontalHeader()->sectionSize(col - 1) - kGridLineWidth;
}

// Column 0 is as wide as the vertical header, the others are header sections. A column at or past
// the column count has no section, and its width is dropped, so the count must be set before the
// widths.
void TStringGrid::setColWidths(int col, int width) {
    if (col == 0) {
        verticalHeader()->setFixedWidth(width + kGridLineWidth);
    } else if (col < colCount_) {
        horizontalHeader()->resizeSection(col - 1, width + kGridLineWidth);
    }
}

std::string TStringGrid::Cells(int col, int row) const { return model_->bytes(col, row); }

void TStringGrid::setCells(int col, int row, std::string_view gbk) {
    model_->setBytes(col, row, gbk);
    cellChanged(col, row);
}

QString TStringGrid::CellText(int col, int row) const { return model_->text(col, row); }

void TStringGrid::setCellText(int col, int row, const QString& text) {
    model_->setText(col, row, text);
    cellChanged(col, row);
}

// Data cells repaint through the model's signal; the fixed ones are the headers' and the
// corner's to repaint.
void TStringGrid::cellChanged(int col, int row) {
    if (row == 0 && col == 0) {
        if (corner_) corner_->update();
    } else if (row == 0) {
        horizontalHeader()->viewport()->update();
    } else if (col == 0) {
        verticalHeader()->viewport()->update();
    }
}

TGridSort TStringGrid::Sort() const { return model_->sort(); }

void TStringGrid::setSort(TGridSort sort) {
    model_->setSort(sort);
    // The sort mark is painted by the heading, which the model's change signal does not repaint.
    horizontalHeader()->viewport()->update();
    // Hidden flags stay with positions while the sort moves texts between them, so each position
    // is judged again.
    applyFilter();
}

int TStringGrid::StoredRow(int row) const { return model_->storedRow(row); }

int TStringGrid::ShownRow(int storedRow) const { return model_->shownRow(storedRow); }

// Takes rows out through the model, which ignores duplicates and rows outside the grid, and
// returns them in ascending stored order, the order PutRows needs. The row count is read back from
// the model, since fewer rows may go than were asked for.
std::vector<TStringGrid::TRow> TStringGrid::TakeRows(std::vector<int> storedRows) {
    std::vector<TRow> rows = model_->takeRows(std::move(storedRows));
    rowCount_ = model_->gridRows();
    applyFilter();
    return rows;
}

void TStringGrid::PutRows(const std::vector<TRow>& rows) {
    model_->putRows(rows);
    rowCount_ = model_->gridRows();
    applyFilter();
}

void TStringGrid::setFilter(int col, const QString& text) {
    filterCol_ = col;
    filter_ = text;
    applyFilter();
}

// Rows are only unhidden once a filter has hidden some: 100,000 rows need not be gone through
// for nothing. With updates on, the header works out the place of every row for each one hidden
// (200,000 rows took seconds); off, it does so once.
void TStringGrid::applyFilter() {
    // After a filter is cleared filtered_ is still true for one pass, which unhides the rows;
    // later calls return here until a filter is set again.
    if (filter_.isEmpty() && !filtered_) return;
    setUpdatesEnabled(false);
    verticalHeader()->setUpdatesEnabled(false);
    for (int row = 1; row < rowCount_; ++row) {
        setRowHidden(row - 1,
                     !filter_.isEmpty() &&
                         !CellText(filterCol_, row).contains(filter_, Qt::CaseInsensitive));
    }
    filtered_ = !filter_.isEmpty();
    verticalHeader()->setUpdatesEnabled(true);
    setUpdatesEnabled(true);
}

int TStringGrid::ShownRowCount() const {
    int shown = 0;
    for (int row = 1; row < rowCount_; ++row) shown += !isRowHidden(row - 1);
    return shown;
}

// The widest text is among the longest: a GBK character of two bytes is about as wide as two
// of one byte. Only those are measured, so that 100,000 rows are not.
int TStringGrid::ContentWidth(int col) const {
    // Cells up to two bytes shorter than the longest are measured too, as byte length tells width
    // only roughly: with a longest of 20 bytes, those of 18 and more. The heading counts towards
    // the longest.
    constexpr size_t kSlack = 2;
    constexpr int kMeasuredAtMost = 256;
    size_t longest = 0;
    for (int row = 0; row < rowCount_; ++row) longest = std::max(longest, Cells(col, row).size());
    // The heading is centred: a sort mark at its right end wants as much room on either side.
    const bool marked = Sort().column == col && Sort().direction != TSortDirection::None;
    int width =
        fontMetrics().horizontalAdvance(CellText(col, 0)) + (marked ? 2 * kSortMarkRoom : 0);
    int measured = 0;
    for (int row = 1; row < rowCount_ && measured < kMeasuredAtMost; ++row) {
        if (Cells(col, row).size() + kSlack < longest) continue;
        width = std::max(width, fontMetrics().horizontalAdvance(CellText(col, row)));
        ++measured;
    }
    return width + 2 * kTextMargin;
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool wasEditing = state() == QAbstractItemView::EditingState;
    // The text must be taken before the base call: a key that starts the edit is handed on to the
    // new editor and may be in the cell by the time that call returns. The stored row is kept, not
    // the shown one, so that the cell is found again if the order changes meanwhile. A call during
    // an edit leaves the first record alone.
    const std::optional<Editing> before =
        index.isValid() && !wasEditing
            ? std::optional<Editing>(Editing{index.column() + 1, StoredRow(index.row() + 1),
                                             CellText(index.column() + 1, index.row() + 1)})
            : std::nullopt;
    const bool started = QTableView::edit(index, trigger, event);
    if (started && before) editing_ = before;
    return started;
}

// Every keystroke is in the cell already: Escape writes back what was there.
void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The record is cleared before anything is written or emitted, so a second close, or one
    // caused by a listener, reports nothing more. Typing 123 over 12 and pressing Enter emits 12
    // and 123; Escape writes 12 back silently.
    if (const std::optional<Editing> ended = std::exchange(editing_, std::nullopt)) {
        const int row = ShownRow(ended->storedRow);
        const QString after = CellText(ended->col, row);
        if (hint == QAbstractItemDelegate::RevertModelCache) {
            if (after != ended->before) setCellText(ended->col, row, ended->before);
        } else if (after != ended->before) {
            emit CellEdited(ended->col, ended->storedRow, ended->before, after);
        }
    }
    QTableView::closeEditor(editor, hint);
}

// Returns the block around the selected ranges in grid coordinates. With nothing selected it is
// the current cell, and without a current cell it is (1, 1), so callers get a block of at least
// one cell.
TGridRect TStringGrid::Selection() const {
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        const QModelIndex current = currentIndex();
        const int col = current.isValid() ? current.column() + 1 : 1;
        const int row = current.isValid() ? current.row() + 1 : 1;
        return {col, row, col, row};
    }
    // The extremes make the first range set all four sides. Index columns 0 to 1 and rows 2 to 4
    // give Left 1, Top 3, Right 2, Bottom 5.
    TGridRect block{INT_MAX, INT_MAX, -1, -1};
    for (const QItemSelectionRange& range : selection) {
        block.Left = std::min(block.Left, range.left() + 1);
        block.Top = std::min(block.Top, range.top() + 1);
        block.Right = std::max(block.Right, range.right() + 1);
        block.Bottom = std::max(block.Bottom, range.bottom() + 1);
    }
    return block;
}

void TStringGrid::setSelection(const TGridRect& block) {
    const QModelIndex topLeft = model_->index(block.Top - 1, block.Left - 1);
    const QModelIndex bottomRight = model_->index(block.Bottom - 1, block.Right - 1);
    // A corner outside the data cells, the fixed ones included, leaves the selection as it was.
    // Select All on a grid without data cells ends here.
    if (!topLeft.isValid() || !bottomRight.isValid()) return;
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces as a whole.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight),
                             QItemSelectionModel::ClearAndSelect);
}

namespace {

// A cell as spreadsheets copy one: a text holding a tab or a line end, or beginning with a
// quote, is quoted with its quotes doubled, so that pasting it gives one cell again.
QString copiedCell(const QString& text) {
    // A quote further in needs no quoting by itself: 5" is copied as it stands, while "a" becomes
    // """a""".
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')) && !text.startsWith(QLatin1Char('"'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString TStringGrid::SelectionText() const {
    const TGridRect block = Selection();
    QString text;
    // Separators go before every row and cell but the first, so the text ends without a line end.
    // A block of two by two gives a, tab, b, CR LF, c, tab, d.
    for (int row = block.Top; row <= block.Bottom; ++row) {
        if (row > block.Top) text += QStringLiteral("\r\n");
        for (int col = block.Left; col <= block.Right; ++col) {
            if (col > block.Left) text += QLatin1Char('\t');
            text += copiedCell(CellText(col, row));
        }
    }
    return text;
}

// The view gives data positions relative to its viewport, so the viewport's place in the widget is
// added; fixed cells take theirs from the header's geometry. The sizes leave out the one-pixel
// grid line.
QRect TStringGrid::CellRect(int col, int row) const {
    const QRect vertical = verticalHeader()->geometry();
    const QRect horizontal = horizontalHeader()->geometry();
    const QRect data = viewport()->geometry();
    const int x = col == 0 ? vertical.x() : data.x() + columnViewportPosition(col - 1);
    const int y = row == 0 ? horizontal.y() : data.y() + rowViewportPosition(row - 1);
    return QRect(x, y, ColWidths(col), row == 0 ? rowHeight_ : rowHeight(row - 1) - 1);
}

void TStringGrid::paintCell(QPainter& painter, const QRect& rect, int col, int row,
                            TGridDrawState state) const {
    const QPalette& colours = palette();
    // Fixed wins over selected, so headings keep their button colours whatever the state says.
    const QColor background = state.fixed      ? colours.color(QPalette::Button)
                              : state.selected ? colours.color(QPalette::Highlight)
                                               : colours.color(QPalette::Base);
    const QColor foreground = state.fixed      ? colours.color(QPalette::ButtonText)
                              : state.selected ? colours.color(QPalette::HighlightedText)
                                               : colours.color(QPalette::Text);
    // The save and restore enclose OnDrawCell as well, so a pen, font or clip the callback changes
    // does not carry over to the next cell. The clip cuts a text longer than the cell.
    painter.save();
    painter.setClipRect(rect);
    painter.setFont(font());
    painter.setBackground(background);
    painter.setPen(foreground);
    painter.fillRect(rect, background);
    painter.drawText(rect.adjusted(kTextMargin, kTextMargin, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, CellText(col, row));
    if (OnDrawCell) OnDrawCell(painter, col, row, rect, state);
    painter.restore();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    // Handled before the base class, whose own copy takes just the current cell.
    if (event == QKeySequence::Copy) {
        QApplication::clipboard()->setText(SelectionText());
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        setSelection({1, 1, colCount_ - 1, rowCount_ - 1});
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter painter(corner_);
        const QRect rect = corner_->rect();
        // Leaves room for the same dark lines as FixedCellHeader draws, so that the corner joins
        // up with both headers.
        paintCell(painter, rect.adjusted(0, 0, -kGridLineWidth, -kGridLineWidth), 0, 0,
                  {.fixed = true});
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        // Returning true keeps the button from painting itself over the cell.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace lumrask::widgets
