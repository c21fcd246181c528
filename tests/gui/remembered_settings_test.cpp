// What the program remembers from one start to the next, in the user's settings (a temporary
// folder here, see main): the main window's placement, the line-wrap choice, the dialogs'
// folders and the user lexicon loaded last, with the per-user data folder behind it.
#include <QDir>
#include <QSettings>
#include <QtTest>

#include "lexicon/lexicon_store.h"
#include "platform/user_data_folder.h"
#include "results_test_support.h"
#include "widgets/memo.h"
#include "widgets/tool_bar.h"

namespace lumrask::test {

class RememberedSettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

    // The program ends, as closing its window ends it, and starts again.
    void restart() {
        if (form_) form_->close();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    std::string makeFolder(const std::string& name) const {
        QDir().mkpath(QString::fromStdString(dir_->path(name)));
        return dir_->path(name);
    }

  private slots:
    void init() {
        QSettings().clear();
        dir_ = std::make_unique<ProgramDir>();
        restart();
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        QSettings().clear();
        QDir(QString::fromStdString(userDataFolder())).removeRecursively();
        LUMRASK_CHECK_MODALS();
    }

    void theMainWindowsPlacementSurvivesARestart() {
        QCOMPARE(form_->size(), QSize(688, 381));
        const QRect moved(40, 30, 800, 500);
        form_->setGeometry(moved);
        QTRY_COMPARE(form_->geometry(), moved);
        restart();
        QCOMPARE(form_->geometry(), moved);
    }

    // Remembered as it is switched, also when the program does not end normally.
    void theLineWrapChoiceSurvivesARestart() {
        for (const bool off : {true, false}) {
            QTest::mouseClick(form_->ToolButton6, Qt::LeftButton);
            form_.reset();
            restart();
            QCOMPARE(form_->Memo1->ScrollBars(),
                     off ? widgets::TScrollStyle::ssBoth : widgets::TScrollStyle::ssVertical);
            QCOMPARE(form_->ToolButton6->Down(), off);
        }
    }

    void theDialogsOpenWhereTheyWereLeft_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("载入词库") << "ToolButton4"
                                  << "lexicons/mine.KeyWords";
        QTest::newRow("打开文章") << "ToolButton8"
                                  << "articles/article.txt";
    }
    void theDialogsOpenWhereTheyWereLeft() {
        QFETCH(QString, button);
        QFETCH(QString, file);
        const std::string folder = makeFolder(file.section('/', 0, 0).toStdString()) + "/";
        const std::string path = dir_->write(file.toStdString(), "a\r\n");
        DialogSeen chosen;
        answerFileDialog(path, &chosen);
        clickButton(form_.get(), button.toLatin1().constData());
        QVERIFY(chosen.shown);
        QVERIFY(chosen.directory.toStdString() != folder);
        for (int start = 0; start < 2; ++start) {
            DialogSeen seen;
            answerFileDialog("", &seen);
            clickButton(form_.get(), button.toLatin1().constData());
            QCOMPARE(seen.directory.toStdString(), folder);
            restart();
        }
    }

    // Without a default user lexicon beside the program: the file loaded last, then the default
    // name in the per-user data folder. A file beside the program comes first.
    void theUserLexiconOfTheNextStart() {
        makeFolder("lexicons");
        const std::string mine = dir_->write("lexicons/mine.KeyWords", "a\r\nb\r\nc\r\n");
        DialogSeen seen;
        answerFileDialog(mine, &seen);
        clickButton(form_.get(), "ToolButton4");
        restart();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户3词条"));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("mine.KeyWords"));

        dir_->write("lumrask.KeyWords", "d\r\n");
        restart();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户1词条"));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("lumrask.KeyWords"));

        QVERIFY(QFile::remove(QString::fromStdString(dir_->defaultLexiconPath())));
        QVERIFY(QFile::remove(QString::fromStdString(mine)));
        const QString perUser = QString::fromStdString(userDataFolder());
        QVERIFY(QDir().mkpath(perUser));
        QFile own(perUser + QStringLiteral("/lumrask.KeyWords"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("e\r\nf\r\n");
        own.close();
        restart();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("lumrask.KeyWords"));
        QCOMPARE(iUseKeyDir, dir_->defaultLexiconPath());
    }
};

LUMRASK_GUI_TEST(RememberedSettingsTest);

}  // namespace lumrask::test

#include "remembered_settings_test.moc"
