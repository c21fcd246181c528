#include "results/results_form.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QUndoStack>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "extract/results_layout.h"
#include "keywords/recommended_layout.h"
#include "results/keyword_context_pane.h"
#include "results/keyword_list_form.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/status_bar.h"
#include "widgets/string_grid.h"
#include "widgets/tool_bar.h"

namespace lumrask {

namespace {
constexpr int kFontPixels = 12;
constexpr int kButtonWidth = 73;
constexpr int kRowHeight = 19;
constexpr int kNumberMargin = 4;  // between a number and the column's left edge
// Of the height under the toolbar, the grid takes three parts, the context pane one.
constexpr int kGridStretch = 3;
constexpr int kContextStretch = 1;
constexpr int kStatusPanels = 2;
constexpr int kStatusPanelWidth = 150;
// The designed widths of the grids' columns, column 0 first: the least they are given.
constexpr std::array kCountWidths{35, 200, 35};
constexpr std::array kRecommendedWidths{35, 76, 35, 35, 50, 45, 35};
}  // namespace

void NumberGridRows(widgets::TStringGrid& grid, std::string_view suffix, int column) {
    if (column < 0 || column >= grid.ColCount()) return;
    numberRows(grid, grid.RowCount(), suffix, column);
}

TForm2::TForm2(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("Form2"));
    setCaption(QStringLiteral("全部关键词"));
    setFont(widgets::SongFont(kFontPixels));
    setClientSize(kClientWidth, kClientHeight);
    setDialogFrame();

    ToolBar1 = new widgets::TToolBar(this, kButtonWidth);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = ToolBar1->addButton(QStringLiteral("ToolButton1"),
                                      widgets::TToolButtonStyle::tbsButton, "导出到Excel");
    ToolButton2 = ToolBar1->addButton(QStringLiteral("ToolButton2"),
                                      widgets::TToolButtonStyle::tbsButton, "整理文本");
    ToolButton1->setHint(QStringLiteral("把表格写成一个新的Excel工作簿，并用桌面的程序打开它"));
    ToolButton2->setHint(QStringLiteral("把关键词排成每行一个和用逗号连起来的两种文本，供复制"));
    ToolButton3 = ToolBar1->addButton(QStringLiteral("ToolButton3"),
                                      widgets::TToolButtonStyle::tbsCheck, "推荐");
    ToolButton4 = ToolBar1->addButton(QStringLiteral("ToolButton4"),
                                      widgets::TToolButtonStyle::tbsButton, "不再推荐");
    ToolButton5 = ToolBar1->addButton(QStringLiteral("ToolButton5"),
                                      widgets::TToolButtonStyle::tbsButton, "加入词库");
    ToolButton3->setHint(QStringLiteral("在全部关键词和值得选用的推荐关键词之间切换"));
    ToolButton4->setHint(QStringLiteral("把选中的关键词写进停用词表，从此不再推荐它们"));
    ToolButton5->setHint(QStringLiteral("把选中的关键词加进载入的用户词库，并重新载入它"));
    ToolButton6 = ToolBar1->addButton(QStringLiteral("ToolButton6"),
                                      widgets::TToolButtonStyle::tbsButton, "导出CSV");
    ToolButton6->setHint(
        QStringLiteral("把表格写成一个新的CSV文件（UTF-8），放在导出的Excel工作簿旁边"));

    StringGrid1 = new widgets::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColCount(kResultsColumns);
    StringGrid1->setRowCount(kDesignedRows);
    StringGrid2 = new widgets::TStringGrid(this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setColCount(kNewTermColumn + 1);
    StringGrid2->setRowCount(recommendedRowCount(0));
    StringGrid2->hide();
    StringGrid2->installEventFilter(this);
    StringGrid1->installEventFilter(this);  // for its size
    for (widgets::TStringGrid* grid : {StringGrid1, StringGrid2}) {
        grid->setDefaultRowHeight(kRowHeight);
        grid->OnDrawCell = [this, grid](QPainter& canvas, int col, int row, const QRect& rect,
                                        widgets::TGridDrawState) {
            StringGridDrawCell(*grid, canvas, col, row, rect);
        };
        connect(grid, &widgets::TStringGrid::HeadingClicked, this,
                [this, grid](int col) { sortBy(*grid, col); });
    }

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("筛选关键词（Esc清除）"));
    Edit1->setClearButtonEnabled(true);
    Edit1->hide();
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm2::filterChanged);
    FindAction = new QAction(QStringLiteral("筛选"), this);
    FindAction->setObjectName(QStringLiteral("FindAction"));
    FindAction->setShortcut(QKeySequence::Find);
    connect(FindAction, &QAction::triggered, this, [this] {
        Edit1->show();
        Edit1->setFocus();
        Edit1->selectAll();
    });
    addAction(FindAction);

    UndoStack = new QUndoStack(this);
    UndoAction = UndoStack->createUndoAction(this, QStringLiteral("撤销"));
    UndoAction->setObjectName(QStringLiteral("UndoAction"));
    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction = UndoStack->createRedoAction(this, QStringLiteral("重做"));
    RedoAction->setObjectName(QStringLiteral("RedoAction"));
    RedoAction->setShortcuts(QKeySequence::Redo);
    addActions({UndoAction, RedoAction});
    PicturesAction = new QAction(QStringLiteral("关键词图"), this);
    PicturesAction->setObjectName(QStringLiteral("PicturesAction"));
    connect(PicturesAction, &QAction::triggered, this, &TForm2::PicturesActionClick);
    auto* listsSeparator = new QAction(this);
    listsSeparator->setSeparator(true);
    StopListAction = new QAction(QStringLiteral("停用词表…"), this);
    StopListAction->setObjectName(QStringLiteral("StopListAction"));
    connect(StopListAction, &QAction::triggered, this, [this] {
        if (OnEditStopList) OnEditStopList();
    });
    LexiconAction = new QAction(QStringLiteral("用户词库…"), this);
    LexiconAction->setObjectName(QStringLiteral("LexiconAction"));
    connect(LexiconAction, &QAction::triggered, this, [this] {
        if (OnEditLexicon) OnEditLexicon();
    });
    for (widgets::TStringGrid* grid : {StringGrid1, StringGrid2}) {
        grid->addActions({UndoAction, RedoAction, FindAction, PicturesAction, listsSeparator,
                          StopListAction, LexiconAction});
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(grid, &widgets::TStringGrid::CellEdited, this,
                [this, grid](int col, int storedRow, const QString& before, const QString& after) {
                    pushCellEdit(*grid, col, storedRow, before, after);
                });
    }

    ListBox1 = new KeywordContextPane(this, *StringGrid1, 1);  // the keywords' column
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();
    ListBox2 = new KeywordContextPane(this, *StringGrid2, 1);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->hide();

    StatusBar1 = new widgets::TStatusBar(this, kStatusPanels, kStatusPanelWidth);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Its second panel runs past the window's designed width; it is cut, not a reason to widen.
    StatusBar1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    // At the designed size and without the context pane: the toolbar 24 high, the grid at
    // (0, 24), 297 x 403, the status bar at y = 427.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar's last button runs past the window's designed width: the toolbar keeps its
    // own width above the layout, cut by a narrower window, which it does not widen.
    layout->addSpacing(ToolBar1->minimumHeight());
    layout->addWidget(Edit1);
    ToolBar1->setGeometry(0, 0, ToolBar1->sizeHint().width(), ToolBar1->minimumHeight());
    layout->addWidget(StringGrid1, kGridStretch);
    layout->addWidget(ListBox1, kContextStretch);
    layout->addWidget(StringGrid2, kGridStretch);
    layout->addWidget(ListBox2, kContextStretch);
    layout->addWidget(StatusBar1);
    rememberSize();
    layout->activate();

    connect(ToolButton1, &QToolButton::clicked, this, &TForm2::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TForm2::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm2::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TForm2::ToolButton4Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TForm2::ToolButton5Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TForm2::ToolButton6Click);

    DoCreate();
}

TForm2::~TForm2() = default;

void TForm2::FormCreate() {
    writeResultsHeadings(*StringGrid1);
    for (size_t col = 0; col < kCountWidths.size(); ++col)
        StringGrid1->setColWidths(static_cast<int>(col), kCountWidths[col]);
    writeRecommendedHeadings(*StringGrid2);
    StringGrid2->setCellText(kNewTermColumn, 0, QStringLiteral("新词"));
    for (size_t col = 0; col < kRecommendedWidths.size(); ++col)
        StringGrid2->setColWidths(static_cast<int>(col), kRecommendedWidths[col]);
    ToolButton4->setEnabled(false);
    ToolButton5->setEnabled(false);
    // Chosen before the first show, so that the other view's context pane never marks the editor.
    if (recommendedViewRemembered()) switchView(true);

    centreOnScreen();
}

void TForm2::FormActivate() { NumberGridRows(ShownGrid(), kRowNumberSuffix, 0); }

void TForm2::setArticle(std::string article, widgets::TMemo* editor) {
    ListBox1->setArticle(std::move(article), editor);
    contextEditor_ = editor;
    hasContext_ = true;
    if (recommendedFilled_ && extraction_) ListBox2->setArticle(extraction_->article, editor);
    switchView(StringGrid2->isVisibleTo(this));  // the shown view's pane comes up
}

widgets::TStringGrid& TForm2::ShownGrid() const {
    return StringGrid2->isVisibleTo(this) ? *StringGrid2 : *StringGrid1;
}

// Activation may come only after the first paint; the numbers must be there before it. The
// first time, the window takes the view the user left the last one in.
void TForm2::showEvent(QShowEvent* event) {
    StopListAction->setEnabled(static_cast<bool>(OnEditStopList));
    LexiconAction->setEnabled(static_cast<bool>(OnEditLexicon));
    FormActivate();
    fitNumberColumn(*StringGrid1);
    fitColumns(*StringGrid1);
    TForm::showEvent(event);
    // The window opens in the remembered view (see FormCreate); its status and rows are made
    // now that the extraction has filled the count view.
    if (std::exchange(firstShow_, false) && StringGrid2->isVisibleTo(this)) {
        countStatus_ = StatusBar1->PanelText(0);
        try {
            if (!recommendedFilled_) fillRecommended();
        } catch (...) {
            // The count view stays, numbered now rather than when the window is activated, and
            // the error goes to the report.
            switchView(false);
            FormActivate();
            throw;
        }
        setRecommendedStatus();
        StringGrid2->setFocus();
    }
}

// The user cannot add rows, so the last number is the widest there will be.
void TForm2::fitNumberColumn(widgets::TStringGrid& grid) {
    const int last = grid.RowCount() - 1;
    const int needed = grid.fontMetrics().horizontalAdvance(grid.CellText(0, last)) + kNumberMargin;
    if (needed > grid.ColWidths(0)) grid.setColWidths(0, needed);
}

// Each column as wide as its widest text, or as designed; the keyword column also takes what the
// window is widened by past the view's designed width, and gives it back as it narrows. A
// column the user widened stays so.
void TForm2::fitColumns(widgets::TStringGrid& grid) {
    const bool count = &grid == StringGrid1;
    const int designedWidth = count ? kClientWidth : ToolBar1->sizeHint().width();
    int& given = count ? stretchGiven1_ : stretchGiven2_;
    const int stretch = std::max(0, grid.width() - designedWidth);
    for (int col = 1; col < grid.ColCount(); ++col) {
        int width = std::max(grid.ColWidths(col), grid.ContentWidth(col));
        if (col == kKeywordColumn) {
            const int designed = count ? kCountWidths[col] : kRecommendedWidths[col];
            width =
                std::max({designed, grid.ContentWidth(col), grid.ColWidths(col) + stretch - given});
        }
        if (width != grid.ColWidths(col)) grid.setColWidths(col, width);
    }
    given = stretch;
}

// Sorting keeps the filter, and the numbers stay in the order shown.
void TForm2::sortBy(widgets::TStringGrid& grid, int col) {
    grid.setSort(widgets::nextSort(grid.Sort(), col));
    fitColumns(grid);  // room for the heading's mark
}

void TForm2::filterChanged() {
    const QString text = Edit1->text();
    if (!text.isEmpty() && StringGrid1->Filter().isEmpty())
        panel1BeforeFilter_ = StatusBar1->PanelText(1);
    for (widgets::TStringGrid* grid : {StringGrid1, StringGrid2})
        grid->setFilter(kKeywordColumn, text);
    if (text.isEmpty()) {
        StatusBar1->setPanelText(1, panel1BeforeFilter_);
    } else {
        showFilterStatus();
    }
}

void TForm2::showFilterStatus() {
    if (Edit1->text().isEmpty()) return;
    StatusBar1->setPanelText(1, QStringLiteral("筛选出%1关键词").arg(ShownGrid().ShownRowCount()));
}

void TForm2::endFilter() {
    Edit1->clear();
    Edit1->hide();
    ShownGrid().setFocus();
}

void TForm2::StringGridDrawCell(const widgets::TStringGrid& grid, QPainter& canvas, int col,
                                int row, const QRect& rect) {
    const QString text = grid.CellText(col, row);
    if (col == 0) {
        canvas.fillRect(rect, canvas.background());
        canvas.drawText(rect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignRight, text);
    }
    // Cell (0, 0) is drawn a second time here, so its heading ends up centred.
    if (row == 0) {
        canvas.fillRect(rect, canvas.background());
        canvas.drawText(rect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignHCenter, text);
    }
}

// Only column 1 of the grid shown counts, as it stands now, user edits included.
void TForm2::ToolButton2Click() {
    const widgets::TStringGrid& grid = ShownGrid();
    std::vector<std::string> keywords;
    keywords.reserve(grid.RowCount());
    for (int row = 1; row < grid.RowCount(); ++row) keywords.push_back(grid.Cells(1, row));

    const auto form3 = std::make_unique<TForm3>(this);
    form3->setKeywords(std::move(keywords));
    form3->ShowModal();
}

}  // namespace lumrask
