/*
 * Shows a list of keywords in two boxes, one keyword per line on the left and joined by a chosen
 * separator on the right. The number buttons, the number box and setKeywords all go through
 * showKeywords, which stores the limit and the button it belongs to; showSeparator then rebuilds
 * both boxes from the stored state. A change of separator calls showSeparator directly, so the
 * limit in force is kept.
 */
#include "results/keyword_list_form.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include "results/keyword_lists.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/tool_bar.h"

namespace lumrask {

namespace {
constexpr int kFontPixels = 12;
constexpr int kMargin = 8;
constexpr int kMemoHeight = 433;  // the boxes as designed, without the toolbar above them
constexpr int kMemoGap = 4;       // under the toolbar
// The number box, the separator box and the copy button fit beside the four buttons within the
// window's designed width.
constexpr int kSpinBoxWidth = 52;
constexpr int kComboBoxWidth = 92;
}  // namespace

TForm3::TForm3(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("Form3"));
    setCaption(QStringLiteral("关键词列表"));
    setFont(widgets::SongFont(kFontPixels));
    setClientSize(kClientWidth, kClientHeight);
    setDialogFrame();

    ToolBar1 = new widgets::TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = ToolBar1->addButton(QStringLiteral("ToolButton1"),
                                      widgets::TToolButtonStyle::tbsCheck, QStringLiteral("全部"));
    ToolButton2 = ToolBar1->addButton(QStringLiteral("ToolButton2"),
                                      widgets::TToolButtonStyle::tbsCheck, QStringLiteral("前10"));
    ToolButton3 = ToolBar1->addButton(QStringLiteral("ToolButton3"),
                                      widgets::TToolButtonStyle::tbsCheck, QStringLiteral("前20"));
    ToolButton4 = ToolBar1->addButton(QStringLiteral("ToolButton4"),
                                      widgets::TToolButtonStyle::tbsCheck, QStringLiteral("前50"));

    SpinBox1 = new QSpinBox;
    SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
    // The range is set before the value, which would otherwise be held to the spin box's default
    // maximum of 99. It starts at 1 because a limit of 0 is what the \"全部\" button passes.
    SpinBox1->setRange(1, kMaxKeywordListLimit);
    // Set before valueChanged is connected, so the starting number does not replace the full list.
    SpinBox1->setValue(static_cast<int>(kKeywordListLimits[std::size(kKeywordListLimits) - 1]));
    SpinBox1->setPrefix(QStringLiteral("前"));
    SpinBox1->setFixedWidth(kSpinBoxWidth);
    SpinBox1->setToolTip(QStringLiteral("只列出前N个关键词，N任选"));
    ToolBar1->addControl(SpinBox1);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Items are added in the order of kListSeparators, since showSeparator uses the box's index to
    // look up the separator there.
    for (const SeparatorChoice& choice : kListSeparators)
        ComboBox1->addItem(QString::fromUtf8(choice.name));
    ComboBox1->setFixedWidth(kComboBoxWidth);
    ComboBox1->setToolTip(QStringLiteral("右边的列表用什么把关键词连起来"));
    ToolBar1->addControl(ComboBox1);
    ToolButton5 = ToolBar1->addButton(QStringLiteral("ToolButton5"),
                                      widgets::TToolButtonStyle::tbsButton, QStringLiteral("复制"));
    ToolButton5->setHint(QStringLiteral("把右边的列表复制到剪贴板"));

    Memo1 = new widgets::TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new widgets::TMemo(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));

    // The toolbar on top, and under it the two boxes side by side, 200 wide each at the
    // designed size; the window's growth goes to them in halves.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    auto* boxes = new QHBoxLayout;
    boxes->setContentsMargins(kMargin, kMemoGap, kMargin, kClientHeight - kMargin - kMemoHeight);
    boxes->setSpacing(kMargin);
    boxes->addWidget(Memo1);
    boxes->addWidget(Memo2);
    // The stretch gives the boxes the window's extra height, while the toolbar keeps its own.
    layout->addLayout(boxes, 1);
    rememberSize();
    layout->activate();

    // The buttons are connected by clicked, which setChecked does not emit; showSeparator can
    // therefore set their state without calling itself again.
    connect(ToolButton1, &QToolButton::clicked, this, [this] { showKeywords(0, ToolButton1); });
    // Position i here pairs with kKeywordListLimits[i], so the order of the buttons must follow
    // that of the limits, and the table needs at least three entries.
    widgets::TToolButton* const limited[] = {ToolButton2, ToolButton3, ToolButton4};
    for (size_t i = 0; i < std::size(limited); ++i) {
        connect(limited[i], &QToolButton::clicked, this,
                [this, i, button = limited[i]] { showKeywords(kKeywordListLimits[i], button); });
    }
    // Typing "123" goes through 1 and 12: each is shown on the way, which is quick.
    connect(SpinBox1, &QSpinBox::valueChanged, this,
            [this](int n) { showKeywords(static_cast<size_t>(n), nullptr); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm3::showSeparator);
    connect(ToolButton5, &QToolButton::clicked, this,
            [this] { QApplication::clipboard()->setText(Memo2->toPlainText()); });

    DoCreate();
}

TForm3::~TForm3() = default;

// Only presses the button; the boxes are filled when setKeywords is called.
void TForm3::FormCreate() {
    ToolButton1->setChecked(true);
    centreOnScreen();
}

// A new list starts again with all its keywords, whatever limit was chosen before, but the
// separator stays as it is.
void TForm3::setKeywords(std::vector<std::string> keywords) {
    keywords_ = std::move(keywords);
    showKeywords(0, ToolButton1);
}

// A null button means the limit came from the number box, and then none of the four buttons stays
// pressed.
void TForm3::showKeywords(size_t limit, widgets::TToolButton* button) {
    limit_ = limit;
    limitButton_ = button;
    showSeparator();
}

void TForm3::showSeparator() {
    // A check button toggles itself when clicked, so a second click on the pressed one would
    // release it. Setting all four from limitButton_ keeps it pressed and releases the others:
    // after a click on ToolButton3, only that one is down.
    for (widgets::TToolButton* b : {ToolButton1, ToolButton2, ToolButton3, ToolButton4})
        b->setChecked(b == limitButton_);
    const int choice = ComboBox1->currentIndex();
    // The first item and an empty box, whose index is -1, both give the comma, so the table is
    // never read at a negative index.
    const ListSeparator separator =
        choice > 0 ? kListSeparators[choice].separator : ListSeparator::Comma;
    const KeywordLists lists = buildKeywordLists(keywords_, limit_, separator);
    Memo1->setTextBytes(lists.lines);
    Memo2->setTextBytes(lists.commaList);
    // Leaves the cursor at the end of the joined list and scrolls there.
    Memo2->moveCursor(QTextCursor::End);
}

}  // namespace lumrask
