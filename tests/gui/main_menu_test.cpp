// The main window's menu bar under the toolbar: "文件" with the recent articles, "编辑" on the
// editor, "帮助" with "关于"; the recent articles survive a restart.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

#include "gui_test_support.h"
#include "platform/version.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

// Compares the whole text, with the access key mark and the ellipsis. It gives nullptr when no
// entry matches, and the tests trigger the result unchecked, so a renamed entry has to be renamed
// here too.
QAction* actionOf(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// A separator has no text and gives an empty string, which is how the expected lists show the
// separators' places.
QStringList textsOf(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) texts.append(action->text());
    return texts;
}

}  // namespace

class MainMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

    void restart() {
        // The first call, from init, has no window yet. Later ones close the old window before the
        // new one starts, so that it reads what the old one left in the settings.
        if (form_) form_->close();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    const QMenu* menu(const char* name) const { return form_->findChild<QMenu*>(name); }
    // What "最近打开的文章" lists as it opens.
    QStringList recentShown() {
        QMenu* recent = form_->RecentMenu;
        // Emitting the signal stands for opening the menu: its list is brought up to date without
        // a popup that would wait for input. Tests that trigger an entry call this first.
        emit recent->aboutToShow();
        return textsOf(recent);
    }

  private slots:
    void init() {
        // Cleared before the window starts, because recent articles outlast a run and the first
        // list has to be empty.
        QSettings().clear();
        dir_ = std::make_unique<ProgramDir>();
        restart();
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        // After the window is gone, so that nothing it stored reaches the next test.
        QSettings().clear();
        LUMRASK_CHECK_MODALS();
    }

    void theMenusAndTheirCommands() {
        QStringList titles;
        for (const QAction* action : form_->MenuBar1->actions()) titles.append(action->text());
        QCOMPARE(titles, (QStringList{"文件(&F)", "编辑(&E)", "帮助(&H)"}));
        QCOMPARE(
            textsOf(menu("FileMenu")),
            (QStringList{"打开文章(&O)…", "最近打开的文章(&R)", "", "载入词库(&L)…",
                         "卸载用户词库(&U)", "停用词表(&S)…", "用户词库(&W)…", "", "退出(&X)"}));
        QCOMPARE(recentShown(), QStringList{"（无）"});

        // "编辑" works on the editor.
        form_->Memo1->setText(QStringLiteral("北京天气"));
        actionOf(menu("EditMenu"), QStringLiteral("全选(&A)"))->trigger();
        QCOMPARE(form_->Memo1->textCursor().selectedText(), QStringLiteral("北京天气"));
        // Cuts what the command before selected, and the undo after it brings the text back: the
        // three steps depend on each other's state.
        actionOf(menu("EditMenu"), QStringLiteral("剪切(&T)"))->trigger();
        QCOMPARE(editorText(*form_->Memo1), QString());
        actionOf(menu("EditMenu"), QStringLiteral("撤销(&U)"))->trigger();
        QCOMPARE(editorText(*form_->Memo1), QStringLiteral("北京天气"));
    }

    void aboutNamesTheVersionAndTheLexiconsLicences() {
        BoxSeen box;
        // The box is modal and holds trigger() until it is closed, so what closes it has to be set
        // up first.
        closeNextMessageBox(&box);
        actionOf(menu("HelpMenu"), QStringLiteral("关于(&A)"))->trigger();
        QVERIFY(box.shown);
        QCOMPARE(box.caption, QStringLiteral("关于"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QVERIFY2(
            box.text.startsWith(QStringLiteral("Lumrask ") + QLatin1String(kVersionText) + '\n'),
            qPrintable(box.text));
        for (const char* licence : {"jieba（MIT）", "segment-dict（ISC）", "OpenCC（Apache-2.0）",
                                    "china-division（MIT）"})
            QVERIFY2(box.text.contains(QString::fromUtf8(licence)), licence);
    }

    // The latest first, eight at most, each once; a click opens it again through the same open.
    void theRecentArticlesSurviveARestart() {
        QStringList paths;
        for (int i = 1; i <= 9; ++i) {
            // Prepending keeps paths in the order expected of the menu, the latest first: article9
            // down to article1 after the loop.
            paths.prepend(QString::fromStdString(
                dir_->write("article" + std::to_string(i) + ".txt", "text " + std::to_string(i))));
            form_->OpenArticle(paths.first().toStdString());
        }
        // paths[3] is article6. Moved to the front it gives 6, 9, 8, 7, 5, 4, 3, 2, 1, and
        // dropping the last leaves the eight that fit, without article1.
        form_->OpenArticle(paths[3].toStdString());  // again: it moves to the front
        paths.move(3, 0);
        paths.removeLast();
        QStringList expected;
        for (int i = 0; i < 8; ++i)
            expected.append(QStringLiteral("&%1 %2").arg(i + 1).arg(paths[i]));

        restart();
        QCOMPARE(recentShown(), expected);
        // The third entry is article8, after 6 and 9. Opening it from the menu puts it first in
        // turn, as the last check shows.
        form_->RecentMenu->actions().at(2)->trigger();
        QCOMPARE(editorText(*form_->Memo1), QStringLiteral("text 8"));
        QCOMPARE(form_->windowTitle(),
                 QStringLiteral("article8.txt - Lumrask ") + QLatin1String(kVersionText));
        QCOMPARE(recentShown().first(), QStringLiteral("&1 ") + paths[2]);
    }

    // One that cannot be opened stays listed, and the error names it.
    void aRecentArticleThatIsGoneIsReported() {
        const std::string path = dir_->write("gone.txt", "x");
        form_->OpenArticle(path);
        // Deleted only after it was opened, so that it is listed and can then fail to open.
        QVERIFY(QFile::remove(QString::fromStdString(path)));
        // A text unlike the file's "x", so that the check below can tell that the failed open left
        // the editor alone.
        form_->Memo1->setText(QStringLiteral("留着"));
        QCOMPARE(recentShown().size(), 1);
        BoxSeen box;
        closeNextMessageBox(&box);
        // Queued, so that the entry is triggered from the event loop, which QTRY_VERIFY runs while
        // it waits for the box to be shown and closed.
        QMetaObject::invokeMethod(form_->RecentMenu->actions().first(), &QAction::trigger,
                                  Qt::QueuedConnection);
        QTRY_VERIFY(box.shown);
        QVERIFY2(box.text.contains(QString::fromStdString(path)), qPrintable(box.text));
        QCOMPARE(editorText(*form_->Memo1), QStringLiteral("留着"));
        QCOMPARE(recentShown().size(), 1);
    }
};

LUMRASK_GUI_TEST(MainMenuTest);

}  // namespace lumrask::test

#include "main_menu_test.moc"
