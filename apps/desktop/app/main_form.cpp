#include "app/main_form.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "app/status_texts.h"
#include "app/user_settings.h"
#include "lexicon/lexicon_store.h"
#include "results/recommended_view.h"
#include "widgets/background_work.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/open_dialog.h"
#include "widgets/status_bar.h"
#include "widgets/tool_bar.h"

namespace lumrask {

using widgets::TToolButtonStyle;

TForm1* Form1 = nullptr;

namespace {
constexpr int kStatusPanels = 4;
constexpr int kStatusPanelWidth = 100;
constexpr int kFontPixels = 12;
}  // namespace

TForm1::TForm1(std::string programPath, QWidget* parent)
    : TForm(parent), programPath_(std::move(programPath)) {
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setCaption(mainWindowCaption());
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
    ToolButton8 =
        ToolBar1->addButton(QStringLiteral("ToolButton8"), TToolButtonStyle::tbsButton, "打开文章");
    ToolButton10 =
        ToolBar1->addButton(QStringLiteral("ToolButton10"), TToolButtonStyle::tbsCheck, "全部文字");
    ToolButton9 =
        ToolBar1->addButton(QStringLiteral("ToolButton9"), TToolButtonStyle::tbsCheck, "IDF表");
    layout->addWidget(ToolBar1);
    ToolButton1->setHint(QStringLiteral("用系统词库和用户词库提取文章的关键词"), Qt::Key_F5);
    ToolButton2->setHint(QStringLiteral("只用系统词库提取文章的关键词"), Qt::Key_F6);
    ToolButton3->setHint(QStringLiteral("只用用户词库提取文章的关键词"), Qt::Key_F7);
    ToolButton4->setHint(
        QStringLiteral("载入另一个用户词库文件（GBK、UTF-8或UTF-16），代替现在的用户词库"));
    ToolButton6->setHint(QStringLiteral("切换编辑框的自动换行：按下时长行不换行"));
    ToolButton7->setHint(QStringLiteral("在浏览器中打开中文维基新闻，寻找要处理的文章"));
    ToolButton8->setHint(
        QStringLiteral(
            "把一个文本文件（GBK、UTF-8或UTF-16）、网页或文档（Word、OpenDocument、Markdown、PDF）"
            "打开到编辑框；网页只取正文"),
        QKeySequence::Open);
    ToolButton10->setHint(
        QStringLiteral("按下时，打开网页取其全部文字（导航、页眉、页脚和菜单也在内），不只是正文"));
    ToolButton9->setHint(
        QStringLiteral("推荐视图按选定的IDF表（每行“词 IDF值”，如lumrask-cli "
                       "--make-idf所写）加权；再按一下改回内置的表"));
    ToolButton9->setChecked(!chosenIdfFile().isEmpty());

    Memo1 = new widgets::TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->OnDropFiles = [this](const QStringList& files) {
        OpenArticle(files.constFirst().toStdString());
    };
    createMenuBar();  // its "编辑" works on the editor
    layout->addWidget(MenuBar1);
    layout->addWidget(Memo1, 1);

    StatusBar1 = new widgets::TStatusBar(this, kStatusPanels, kStatusPanelWidth);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    OpenDialog1 = new widgets::TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog2 = new widgets::TOpenDialog(this);
    OpenDialog2->setObjectName(QStringLiteral("OpenDialog2"));
    BackgroundWork1 = new widgets::TBackgroundWork(this);

    connect(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TForm1::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm1::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TForm1::ToolButton4Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TForm1::ToolButton6Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TForm1::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TForm1::ToolButton8Click);
    connect(ToolButton9, &QToolButton::clicked, this, &TForm1::ToolButton9Click);

    DoCreate();
    restoreRemembered();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormClose(widgets::TCloseAction&) {
    UserSettings().setMainWindowPlacement(saveGeometry());
    iSysKeyWordsList.reset();
    iUseKeyWordsList.reset();
}

// restoreGeometry brings a window that stood on a screen no longer there back onto one.
void TForm1::restoreRemembered() {
    const UserSettings settings;
    const QByteArray placement = settings.mainWindowPlacement();
    if (!placement.isEmpty()) restoreGeometry(placement);
    if (settings.lineWrapOff()) {
        ToolButton6->setChecked(true);
        Memo1->setScrollBars(widgets::TScrollStyle::ssBoth);
    }
}

}  // namespace lumrask
