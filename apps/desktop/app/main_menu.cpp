#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <vector>

#include "app/main_form.h"
#include "app/status_texts.h"
#include "app/user_settings.h"
#include "lexicon/lexicon_store.h"
#include "widgets/memo.h"
#include "widgets/message_box.h"

namespace lumrask {

// The toolbar's commands keep their keys (Ctrl+O, F5 ...); the menu names them without taking
// the keys a second time, which would make them ambiguous.
void TForm1::createMenuBar() {
    MenuBar1 = new QMenuBar(this);
    MenuBar1->setObjectName(QStringLiteral("MenuBar1"));
    MenuBar1->setNativeMenuBar(false);

    QMenu* file = MenuBar1->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(QStringLiteral("打开文章(&O)…"), this, &TForm1::ToolButton8Click);
    RecentMenu = file->addMenu(QStringLiteral("最近打开的文章(&R)"));
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    connect(RecentMenu, &QMenu::aboutToShow, this, &TForm1::fillRecentMenu);
    fillRecentMenu();
    file->addSeparator();
    file->addAction(QStringLiteral("载入词库(&L)…"), this, &TForm1::ToolButton4Click);
    file->addAction(QStringLiteral("卸载用户词库(&U)"), this, &TForm1::UnloadUserLexicon);
    file->addAction(QStringLiteral("停用词表(&S)…"), this, [this] { EditStopList(this); })
        ->setObjectName(QStringLiteral("StopListMenuAction"));
    // No results window is open: nothing points into the list loaded before.
    file->addAction(QStringLiteral("用户词库(&W)…"), this,
                    [this] {
                        std::vector<std::unique_ptr<LexiconList>> replaced;
                        EditUserLexicon(this, replaced);
                    })
        ->setObjectName(QStringLiteral("LexiconMenuAction"));
    file->addSeparator();
    file->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);

    QMenu* edit = MenuBar1->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    edit->addAction(QStringLiteral("撤销(&U)"), Memo1, &QPlainTextEdit::undo);
    edit->addAction(QStringLiteral("重做(&R)"), Memo1, &QPlainTextEdit::redo);
    edit->addSeparator();
    edit->addAction(QStringLiteral("剪切(&T)"), Memo1, &QPlainTextEdit::cut);
    edit->addAction(QStringLiteral("复制(&C)"), Memo1, &QPlainTextEdit::copy);
    edit->addAction(QStringLiteral("粘贴(&P)"), Memo1, &QPlainTextEdit::paste);
    edit->addSeparator();
    edit->addAction(QStringLiteral("全选(&A)"), Memo1, &QPlainTextEdit::selectAll);

    QMenu* help = MenuBar1->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->addAction(QStringLiteral("关于(&A)"), this, &TForm1::AboutClick);
}

// Made again each time it opens: another start of the program may have opened files meanwhile.
void TForm1::fillRecentMenu() {
    RecentMenu->clear();
    const QStringList recent = UserSettings().recentArticles();
    if (recent.isEmpty()) RecentMenu->addAction(QStringLiteral("（无）"))->setEnabled(false);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        RecentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), this,
                              [this, path] { OpenArticle(path.toStdString()); });
    }
}

void TForm1::AboutClick() {
    widgets::MessageBox(aboutText(), QStringLiteral("关于"), widgets::TMessageIcon::Information);
}

}  // namespace lumrask
