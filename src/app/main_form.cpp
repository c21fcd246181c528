/*
 * Builds the main window from top to bottom (tool bar, article editor, status bar) and connects
 * its buttons to the click handlers. The handlers work through the widget pointers set here and
 * through the two lexicon lists, which closing the form releases. Construction ends with DoCreate,
 * once the widgets and connections are in place.
 */
#include "app/main_form.h"

#include <QVBoxLayout>

#include "lexicon/lexicon_store.h"
#include "platform/version.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/open_dialog.h"
#include "widgets/status_bar.h"
#include "widgets/tool_bar.h"

namespace lumrask {

using widgets::TToolButtonStyle;

// Null before a form is constructed and again after the form it points to is destroyed.
TForm1* Form1 = nullptr;

namespace {
// Panels are addressed from 0, so 4 gives 0 to 3; loading a user lexicon writes its count to panel
// 1.
constexpr int kStatusPanels = 4;
constexpr int kStatusPanelWidth = 100;
constexpr int kFontPixels = 12;
}  // namespace

TForm1::TForm1(std::string programPath, QWidget* parent)
    : TForm(parent), programPath_(std::move(programPath)) {
    // Set before the rest of the construction, so that code reached from DoCreate already finds
    // the form here.
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setCaption(QStringLiteral("Lumrask ") + QString::fromLatin1(kVersionText));
    setFont(widgets::SongFont(kFontPixels));
    setClientSize(kClientWidth, kClientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new widgets::TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 =
        ToolBar1->addButton(QStringLiteral("ToolButton1"), TToolButtonStyle::tbsButton, "全部词库");
    ToolButton2 =
        ToolBar1->addButton(QStringLiteral("ToolButton2"), TToolButtonStyle::tbsButton, "系统词库");
    ToolButton3 =
        ToolBar1->addButton(QStringLiteral("ToolButton3"), TToolButtonStyle::tbsButton, "用户词库");
    ToolButton4 =
        ToolBar1->addButton(QStringLiteral("ToolButton4"), TToolButtonStyle::tbsButton, "载入词库");
    ToolButton5 =
        ToolBar1->addButton(QStringLiteral("ToolButton5"), TToolButtonStyle::tbsSeparator);
    ToolButton6 =
        ToolBar1->addButton(QStringLiteral("ToolButton6"), TToolButtonStyle::tbsCheck, "换行方式");
    ToolButton7 =
        ToolBar1->addButton(QStringLiteral("ToolButton7"), TToolButtonStyle::tbsButton, "文章下载");
    layout->addWidget(ToolBar1);

    Memo1 = new widgets::TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The stretch of 1, against 0 for both bars, gives the editor the spare height when the window
    // grows.
    layout->addWidget(Memo1, 1);

    StatusBar1 = new widgets::TStatusBar(this, kStatusPanels, kStatusPanelWidth);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    OpenDialog1 = new widgets::TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

    // ToolButton5 is a separator and gets no connection.
    connect(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TForm1::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm1::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TForm1::ToolButton4Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TForm1::ToolButton6Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TForm1::ToolButton7Click);

    DoCreate();
}

TForm1::~TForm1() {
    // If a later form has taken over the pointer, destroying this one must leave it alone.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormClose(widgets::TCloseAction&) {
    // The extraction and lexicon loading handlers test these pointers first, so a click after this
    // returns without doing anything.
    iSysKeyWordsList.reset();
    iUseKeyWordsList.reset();
}

}  // namespace lumrask
