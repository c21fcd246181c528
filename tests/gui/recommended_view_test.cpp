// The results window's recommended view through the real window: the switch to it and back,
// the view remembered for the next window, "不再推荐" and the user stop list, the new terms'
// mark and "加入词库", the keyword lists and the export of the view shown.
#include <sys/file.h>
#include <sys/stat.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include "lexicon/lexicon_store.h"
#include "platform/user_data_folder.h"
#include "results/keyword_context_pane.h"
#include "results/keyword_list_form.h"
#include "results_test_support.h"
#include "text/gbk.h"
#include "text/qt_strings.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

using widgets::TStringGrid;

// The form has two string grids side by side in its object tree, so this one is found by its
// object name. The result is null when the form has no such child, and the callers use it
// unchecked.
TStringGrid* recommendedGridOf(QWidget* form) {
    return form->findChild<TStringGrid*>(QStringLiteral("StringGrid2"));
}

// Each data row of the recommended grid as "number|keyword|count|standalone|density|weight",
// the columns the export shares; the new terms' mark is looked at on its own.
QStringList recommendedRows(const TStringGrid& grid) {
    QStringList rows;
    for (int row = 1; row < grid.RowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < TForm2::kNewTermColumn; ++col)
            cells.append(grid.CellText(col, row));
        rows.append(cells.join('|'));
    }
    return rows;
}

// What the window showed: which grid, its rows, the status text and the buttons' state.
struct ViewSeen {
    // The defaults describe the count view. A record that was never filled therefore has no rows
    // and an empty status, which the comparisons with real rows catch.
    bool recommended = false;
    QStringList rows;
    QString status;
    bool buttonDown = false;
    bool notRecommendEnabled = false;
};

// Returns nothing and fills `into` because QVERIFY2 leaves the function with a bare return on
// failure. It reads the window as it stands at the call, so a test calls it once for each state it
// wants to compare, while the window is still open.
void look(TForm2* results, ViewSeen* into) {
    ViewSeen& seen = *into;
    seen.recommended = recommendedGridOf(results)->isVisible();
    // Exactly one of the two grids must be visible. If both or neither were, `recommended` alone
    // would not tell which view the user sees.
    QVERIFY2(seen.recommended != gridOf(results)->isVisible(), "one grid at a time");
    seen.rows = seen.recommended ? recommendedRows(*recommendedGridOf(results))
                                 : gridRows(*gridOf(results));
    seen.status =
        results->findChild<widgets::TStatusBar*>(QStringLiteral("StatusBar1"))->PanelText(0);
    seen.buttonDown =
        results->findChild<widgets::TToolButton*>(QStringLiteral("ToolButton3"))->Down();
    seen.notRecommendEnabled =
        results->findChild<widgets::TToolButton*>(QStringLiteral("ToolButton4"))->isEnabled();
}

// The user lexicon's words and the article of most cases: 可以 is a built-in stop word, 天 is
// never a word of its own; user words weigh alike, and none is known to the IDF.
const char* const kLexicon = "北京\r\n上海\r\n天气\r\n天\r\n可以\r\n";
const char* const kArticle = "北京天气很好。上海天气。北京可以。北京";
const QStringList kCountRows{"1.|北京|3", "2.|天气|2", "3.|天|2", "4.|上海|1", "5.|可以|1"};
const QStringList kRecommendedRows{"1.|北京|3|3|31.579%|35.86", "2.|天气|2|2|21.053%|23.91",
                                   "3.|上海|1|1|10.526%|11.95"};

std::string gbk(const char* utf8) { return encodeGbk(QString::fromUtf8(utf8)); }

// An article that makes a term of its own of two lexicon words: 守护进程, which the lexicon
// lacks, beside 后台, which it holds.
const char* const kDaemonLexicon = "守护\r\n进程\r\n后台\r\n";
const char* const kDaemonArticle = "守护进程在后台运行。每个守护进程都有配置，守护进程的日志。";

// The recommended grid's keywords and their new terms' marks, "keyword|mark".
QStringList newTermMarks(const TStringGrid& grid) {
    QStringList marks;
    for (int row = 1; row < grid.RowCount(); ++row)
        marks.append(grid.CellText(1, row) + '|' + grid.CellText(TForm2::kNewTermColumn, row));
    return marks;
}

// Selects the row of the keyword in the recommended view shown.
void selectKeyword(TStringGrid& grid, const QString& keyword) {
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (grid.CellText(1, row) == keyword) grid.setSelection({1, row, 1, row});
    }
}

}  // namespace

class RecommendedViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    // Declared after dir_ so that it is destroyed first: the window goes before the folder that it
    // was started from.
    std::unique_ptr<TForm1> form_;

    // Extracts the article with the user lexicon and runs `during` while the window is shown.
    void extract(std::function<void(TForm2*)> during, const char* lexicon = kLexicon,
                 const char* article = kArticle) {
        // The lexicon is handed over as GBK bytes and loaded on every call, so a second extraction
        // in the same test starts from the same words.
        iUseKeyWordsList->loadFromText(gbk(lexicon));
        form_->Memo1->setPlainText(QString::fromUtf8(article));
        ResultsSeen seen;
        // Must come before the click: the window opens during clickButton, and `during` has to be
        // waiting for it by then. The window is expected to have been shown by the time the click
        // returns, so the tests may capture their locals by reference.
        answerResults(&seen, std::move(during));
        clickButton(form_.get(), "ToolButton3");
        // A failure here returns from extract only. The calling test goes on to its own checks
        // with whatever `during` managed to record.
        QVERIFY(seen.shown);
    }

    static QString dataFolderList() {
        return QString::fromStdString(userDataFolder()) + "/lumrask.StopWords";
    }
    static QString dataFolderLexicon() {
        return QString::fromStdString(userDataFolder()) + "/lumrask.KeyWords";
    }

  public slots:
    // Takes the place of the desktop for file URLs in the export test and does nothing with them.
    // It is a public slot because QDesktopServices calls it by name, while QtTest looks for its
    // test functions among the private slots.
    void openFile(const QUrl&) {}

  private slots:
    void init() {
        rememberRecommendedView(false);
        QFile::remove(dataFolderList());
        QFile::remove(dataFolderLexicon());
        dir_ = std::make_unique<ProgramDir>();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        rememberRecommendedView(false);
        LUMRASK_CHECK_MODALS();
    }

    void theRecommendedViewsLayout() {
        TForm2 results(form_.get());
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QStringList captions;
        int left = 0;
        for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4",
                                 "ToolButton5", "ToolButton6"}) {
            const auto* button = results.findChild<widgets::TToolButton*>(name);
            QCOMPARE(button->size(), QSize(73, 20));
            QCOMPARE(button->mapTo(&results, QPoint()).x(), left);
            left += 73;
            captions.append(button->text());
        }
        QCOMPARE(captions, (QStringList{"导出到Excel", "整理文本", "推荐", "不再推荐", "加入词库",
                                        "导出CSV"}));
        QCOMPARE(results.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));
        QCOMPARE(results.findChild<widgets::TToolButton*>("ToolButton3")->Style(),
                 widgets::TToolButtonStyle::tbsCheck);

        const TStringGrid* grid = recommendedGridOf(&results);
        QVERIFY(!grid->isVisible());
        const QRect countGrid = gridOf(&results)->geometry();
        // The window widens to show the last button whole, the grid with it.
        results.ToolButton3->click();
        QTRY_COMPARE(results.width(), 6 * 73);
        QCOMPARE(grid->geometry(), QRect(countGrid.topLeft(), QSize(6 * 73, countGrid.height())));
        QVERIFY(results.ToolButton6->geometry().right() < results.width());
        results.ToolButton3->click();
        QCOMPARE(grid->DefaultRowHeight(), 19);
        QStringList headings;
        QList<int> widths;
        for (int col = 0; col < grid->ColCount(); ++col) {
            headings.append(grid->CellText(col, 0));
            widths.append(grid->ColWidths(col));
        }
        QCOMPARE(headings, (QStringList{"编号", "关键词", "数量", "独立", "密度", "权重", "新词"}));
        QCOMPARE(widths, (QList<int>{35, 76, 35, 35, 50, 45, 35}));
    }

    // The count view opens as ever; "推荐" switches to the recommended view and back, each
    // grid as the user left it.
    void theButtonSwitchesBetweenTheViews() {
        ViewSeen opened, recommended, back, again;
        extract([&](TForm2* results) {
            look(results, &opened);
            gridOf(results)->setCellText(1, 1, QStringLiteral("改过"));
            clickButton(results, "ToolButton3");
            look(results, &recommended);
            recommendedGridOf(results)->setCellText(1, 3, QStringLiteral("也改过"));
            clickButton(results, "ToolButton3");
            look(results, &back);
            clickButton(results, "ToolButton3");
            look(results, &again);
        });
        QVERIFY(!opened.recommended && !opened.buttonDown && !opened.notRecommendEnabled);
        QCOMPARE(opened.rows, kCountRows);
        QCOMPARE(opened.status, QStringLiteral("总计找到5关键词"));
        QVERIFY(recommended.recommended && recommended.buttonDown &&
                recommended.notRecommendEnabled);
        QCOMPARE(recommended.rows, kRecommendedRows);
        QCOMPARE(recommended.status, QStringLiteral("推荐3关键词"));
        QVERIFY(!back.recommended && !back.buttonDown && !back.notRecommendEnabled);
        QCOMPARE(back.rows.first(), QStringLiteral("1.|改过|3"));
        QCOMPARE(back.status, QStringLiteral("总计找到5关键词"));
        QCOMPARE(again.rows.last(), QStringLiteral("3.|也改过|1|1|10.526%|11.95"));
    }

    // Each view has its context pane under it, on the keyword of its own current row.
    void theContextPaneFollowsTheViewShown() {
        struct Panes {
            bool countShown, recommendedShown;
            QString keyword;
        };
        Panes count{}, recommended{};
        extract([&](TForm2* results) {
            const auto* countPane = results->findChild<KeywordContextPane*>("ListBox1");
            const auto* recommendedPane = results->findChild<KeywordContextPane*>("ListBox2");
            // Hides the free function of the same name within this test. The pane passed in is the
            // one expected to be shown, and its keyword is converted because the pane holds it as
            // GBK.
            const auto look = [&](Panes* into, const KeywordContextPane* shown) {
                *into = {countPane->isVisible(), recommendedPane->isVisible(),
                         QString::fromStdString(gbkToUtf8(shown->keyword()))};
            };
            // Selections are given as left, top, right, bottom, so this is column 1 of row 3. The
            // two views get different rows, so a pane following the wrong grid would show the
            // wrong keyword.
            gridOf(results)->setSelection({1, 3, 1, 3});  // 天
            look(&count, countPane);
            clickButton(results, "ToolButton3");
            recommendedGridOf(results)->setSelection({1, 2, 1, 2});  // 天气
            look(&recommended, recommendedPane);
        });
        QVERIFY(count.countShown && !count.recommendedShown);
        QCOMPARE(count.keyword, QStringLiteral("天"));
        QVERIFY(!recommended.countShown && recommended.recommendedShown);
        QCOMPARE(recommended.keyword, QStringLiteral("天气"));
    }

    void theBuiltInLexiconsKeywordsAreRecommendedToo() {
        form_->Memo1->setPlainText(QStringLiteral("发动机检修。发动机和发动"));
        ResultsSeen seen;
        QStringList rows;
        answerResults(&seen, [&](TForm2* results) {
            clickButton(results, "ToolButton3");
            rows = recommendedRows(*recommendedGridOf(results));
        });
        clickButton(form_.get(), "ToolButton2");
        QVERIFY(seen.shown);
        // 动机 is a fragment across 发动 and 机 and leaves; 发动 keeps its own occurrence.
        QStringList keywords;
        for (const QString& row : rows) keywords.append(row.section('|', 1, 1));
        QCOMPARE(keywords, (QStringList{"发动机", "检修", "发动"}));
        QVERIFY(!seen.rows.filter(QStringLiteral("|动机|")).isEmpty());
    }

    // Three windows in turn: the first is switched to the recommended view, the second must open
    // in it and is switched back, and the third must open in the count view. So both values of the
    // setting are seen to carry over.
    void theViewIsRememberedForTheNextWindow() {
        ViewSeen first, second, third;
        extract([&](TForm2* results) { clickButton(results, "ToolButton3"); });
        QVERIFY(recommendedViewRemembered());
        extract([&](TForm2* results) {
            look(results, &second);
            clickButton(results, "ToolButton3");
        });
        extract([&](TForm2* results) { look(results, &third); });
        QVERIFY(second.recommended && second.buttonDown);
        QCOMPARE(second.rows, kRecommendedRows);
        QCOMPARE(second.status, QStringLiteral("推荐3关键词"));
        QVERIFY(!third.recommended && !third.buttonDown);
        QCOMPARE(third.rows, kCountRows);
        QCOMPARE(third.status, QStringLiteral("总计找到5关键词"));
    }

    // By the button or by the Delete key; into the list beside the program when there is one,
    // else into the per-user data folder, appended after what is there, in its encoding.
    void notRecommendingPutsTheRowsIntoTheStopList_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QByteArray>("before");  // the list's bytes; null: no list
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("button, new list in the data folder")
            << false << false << QByteArray() << QByteArray("北京\r\n天气\r\n");
        QTest::newRow("Delete key, list beside the program, GBK, no last line break")
            << true << true << QByteArray("\xC4\xE3\xBA\xC3")
            << QByteArray("\xC4\xE3\xBA\xC3\r\n\xB1\xB1\xBE\xA9\r\n\xCC\xEC\xC6\xF8\r\n");
        QTest::newRow("button, list in the data folder, UTF-8")
            << false << false << QByteArray("你好\n") << QByteArray("你好\n北京\r\n天气\r\n");
    }
    void notRecommendingPutsTheRowsIntoTheStopList() {
        QFETCH(bool, byKey);
        QFETCH(bool, beside);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString list =
            beside ? QString::fromStdString(dir_->path("lumrask.StopWords")) : dataFolderList();
        if (!before.isNull()) {
            QDir().mkpath(QFileInfo(list).path());
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        ViewSeen removed, next;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            TStringGrid& grid = *recommendedGridOf(results);
            grid.setSelection({1, 1, 2, 2});
            if (byKey) {
                grid.setFocus();
                QTest::keyClick(&grid, Qt::Key_Delete);
            } else {
                clickButton(results, "ToolButton4");
            }
            look(results, &removed);
        });
        QCOMPARE(removed.rows, QStringList{"1.|上海|1|1|10.526%|11.95"});
        QCOMPARE(removed.status, QStringLiteral("推荐1关键词"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        // The next window, in the view the last one was left in, reads them.
        extract([&](TForm2* results) { look(results, &next); });
        QVERIFY(next.recommended);
        QCOMPARE(next.rows, removed.rows);
    }

    // A window that opens in the recommended view has it made with the extraction: with the
    // user stop list, which "不再推荐" then adds to.
    void aWindowOpeningInTheViewMakesItWithTheStopList() {
        dir_->write("lumrask.StopWords", "天气\n");
        rememberRecommendedView(true);
        ViewSeen opened, removed;
        extract([&](TForm2* results) {
            look(results, &opened);
            recommendedGridOf(results)->setSelection({1, 1, 1, 1});
            clickButton(results, "ToolButton4");
            look(results, &removed);
        });
        QVERIFY(opened.recommended);
        QCOMPARE(opened.rows,
                 (QStringList{"1.|北京|3|3|31.579%|35.86", "2.|上海|1|1|10.526%|11.95"}));
        QCOMPARE(removed.rows, QStringList{"1.|上海|1|1|10.526%|11.95"});
        QFile file(QString::fromStdString(dir_->path("lumrask.StopWords")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("天气\n北京\r\n"));
    }

    // Should the view that the window opens in fail, the count view is shown, and the error
    // goes to the report: the user stop list's with its reason, as the user's own file.
    void aViewThatCannotBeMadeLeavesTheCountView_data() {
        QTest::addColumn<bool>("lockedList");  // else an IDF file gone
        QTest::addColumn<QString>("text");     // @: the file's path
        QTest::newRow("IDF file gone") << false << "无法打开文件 @：No such file or directory。";
        QTest::newRow("stop list locked") << true << "无法打开文件 @：另一个程序锁定了它。";
    }
    void aViewThatCannotBeMadeLeavesTheCountView() {
        QFETCH(bool, lockedList);
        QFETCH(QString, text);
        const std::string file = dir_->path(lockedList ? "lumrask.StopWords" : "gone.txt");
        QFile list(QString::fromStdString(file));
        if (lockedList) {
            QVERIFY(list.open(QIODevice::WriteOnly));
            QCOMPARE(::flock(list.handle(), LOCK_EX), 0);
        } else {
            chooseIdfFile(QString::fromStdString(file));
        }
        rememberRecommendedView(true);
        BoxSeen box;
        closeNextMessageBox(&box);
        ViewSeen seen;
        extract([&](TForm2* results) { look(results, &seen); });
        chooseIdfFile({});
        QVERIFY(box.shown);
        QCOMPARE(box.text, text.replace('@', QString::fromStdString(file)));
        QVERIFY(!seen.recommended);
        QCOMPARE(seen.rows, kCountRows);
    }

    // The error goes to the report, with the reason, at once; the view keeps its rows until
    // they are in the list. A FIFO would wait for a reader, for ever when none comes.
    void aStopListThatCannotBeWrittenKeepsTheRows_data() {
        QTest::addColumn<bool>("fifo");  // else a file where its folder would be
        QTest::addColumn<QString>("text");
        QTest::newRow("folder in the way") << false << "Cannot write file @: Not a directory.";
        QTest::newRow("FIFO") << true << "无法打开文件 @：它是命名管道（FIFO），不是普通文件。";
    }
    void aStopListThatCannotBeWrittenKeepsTheRows() {
        QFETCH(bool, fifo);
        QFETCH(QString, text);
        const QString folder = QFileInfo(dataFolderList()).path();
        QDir(folder).removeRecursively();
        if (fifo) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::mkfifo(QFile::encodeName(dataFolderList()).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        ViewSeen seen;
        BoxSeen box;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            recommendedGridOf(results)->setSelection({1, 1, 1, 1});
            closeNextMessageBox(&box);
            clickButton(results, "ToolButton4");
            look(results, &seen);
        });
        QFile::remove(dataFolderList());
        QFile::remove(folder);
        QVERIFY(box.shown);
        QCOMPARE(box.text, text.replace('@', dataFolderList()));
        QCOMPARE(seen.rows, kRecommendedRows);
    }

    // A term the article makes of its own is marked; a lexicon word is not.
    void theNewTermsAreMarked() {
        QStringList marks;
        bool addEnabledInCountView = true, addEnabled = false;
        extract(
            [&](TForm2* results) {
                addEnabledInCountView = results->ToolButton5->isEnabled();
                clickButton(results, "ToolButton3");
                addEnabled = results->ToolButton5->isEnabled();
                marks = newTermMarks(*recommendedGridOf(results));
            },
            kDaemonLexicon, kDaemonArticle);
        QVERIFY(!addEnabledInCountView && addEnabled);
        QVERIFY2(marks.contains(QStringLiteral("守护进程|新词")), qPrintable(marks.join(',')));
        QVERIFY2(marks.contains(QStringLiteral("后台|")), qPrintable(marks.join(',')));
        QCOMPARE(marks.filter(QStringLiteral("|新词")).size(), 1);
    }

    // Into the user lexicon loaded (here the default one beside the program, which start-up
    // loads), else a new one in the per-user data folder; appended after what is there, in its
    // encoding and line end. The lexicon is loaded again: the count view finds the term, and a
    // second time it is not added.
    void addingToTheLexiconAppendsToItsFile_data() {
        QTest::addColumn<QByteArray>("before");  // the file beside the program; null: none
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("entries");  // the user lexicon's, after
        QTest::newRow("no file: new in the data folder, UTF-8")
            << QByteArray() << QByteArray("守护进程\r\n") << 1;
        QTest::newRow("GBK, CR LF")
            << QByteArray("\xCA\xD8\xBB\xA4\r\n\xBD\xF8\xB3\xCC\r\n\xBA\xF3\xCC\xA8\r\n")
            << QByteArray(
                   "\xCA\xD8\xBB\xA4\r\n\xBD\xF8\xB3\xCC\r\n\xBA\xF3\xCC\xA8\r\n"
                   "\xCA\xD8\xBB\xA4\xBD\xF8\xB3\xCC\r\n")
            << 4;
        QTest::newRow("UTF-8 with a byte order mark, LF, no last line break")
            << QByteArray("\xEF\xBB\xBF守护\n进程\n后台")
            << QByteArray("\xEF\xBB\xBF守护\n进程\n后台\n守护进程\n") << 4;
        const auto utf16 = [](const QString& text) {  // little-endian, as the host is
            return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        };
        QTest::newRow("UTF-16 LE with a byte order mark, CR LF")
            << QByteArray("\xFF\xFE") + utf16(QStringLiteral("守护\r\n进程\r\n后台\r\n"))
            << QByteArray("\xFF\xFE") +
                   utf16(QStringLiteral("守护\r\n进程\r\n后台\r\n守护进程\r\n"))
            << 4;
    }
    void addingToTheLexiconAppendsToItsFile() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(int, entries);
        QString lexicon = dataFolderLexicon();
        if (!before.isNull()) {
            lexicon = QString::fromStdString(dir_->write("lumrask.KeyWords", before.toStdString()));
            form_.reset();
            form_ = startShownProgram(dir_->programPath());
            QVERIFY(form_);
        } else {
            iUseKeyWordsList->loadFromText(gbk(kDaemonLexicon));
        }
        form_->Memo1->setPlainText(QString::fromUtf8(kDaemonArticle));
        QString added, again;
        QStringList marks;
        ResultsSeen first, second;
        answerResults(&first, [&](TForm2* results) {
            clickButton(results, "ToolButton3");
            selectKeyword(*recommendedGridOf(results), QStringLiteral("守护进程"));
            clickButton(results, "ToolButton5");
            added = results->StatusBar1->PanelText(1);
            marks = newTermMarks(*recommendedGridOf(results));
        });
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(first.shown);
        QCOMPARE(added, QStringLiteral("加入词库1关键词"));
        QVERIFY2(marks.contains(QStringLiteral("守护进程|")), qPrintable(marks.join(',')));
        QFile file(lexicon);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        file.close();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户%1词条").arg(entries));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("lumrask.KeyWords"));

        answerResults(&second, [&](TForm2* results) {  // in the view the first was left in
            selectKeyword(*recommendedGridOf(results), QStringLiteral("守护进程"));
            clickButton(results, "ToolButton5");
            again = results->StatusBar1->PanelText(1);
        });
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(second.shown);
        QVERIFY2(second.rows.filter(QStringLiteral("|守护进程|")).size() == 1,
                 qPrintable(second.rows.join(',')));
        QCOMPARE(again, QStringLiteral("加入词库0关键词"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
    }

    // The error goes to the report, naming the file, with the reason; the lexicon stays.
    void aLexiconThatCannotBeWrittenShowsTheError() {
        const QString folder = QString::fromStdString(userDataFolder());
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        iUseKeyWordsList->loadFromText(gbk(kDaemonLexicon));
        const QString entries = panelText(*form_, 1);
        form_->Memo1->setPlainText(QString::fromUtf8(kDaemonArticle));
        BoxSeen box;
        QStringList marks;
        ResultsSeen seen;
        answerResults(&seen, [&](TForm2* results) {
            clickButton(results, "ToolButton3");
            selectKeyword(*recommendedGridOf(results), QStringLiteral("守护进程"));
            closeNextMessageBox(&box);
            clickButton(results, "ToolButton5");
            marks = newTermMarks(*recommendedGridOf(results));
        });
        clickButton(form_.get(), "ToolButton3");
        QFile::remove(folder);
        QVERIFY(seen.shown);
        QVERIFY(box.shown);
        QCOMPARE(
            box.text,
            QStringLiteral("Cannot write file %1/lumrask.KeyWords: Not a directory.").arg(folder));
        QVERIFY2(marks.contains(QStringLiteral("守护进程|新词")), qPrintable(marks.join(',')));
        QCOMPARE(panelText(*form_, 1), entries);
        QCOMPARE(iUseKeyWordsList->count(), 3);
    }

    void notRecommendingTheLastRowLeavesAnEmptyOne() {
        ViewSeen seen;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            // Columns 1 to 5 of rows 1 to 3, which is every data row of the recommended view.
            recommendedGridOf(results)->setSelection({1, 1, 5, 3});
            clickButton(results, "ToolButton4");
            look(results, &seen);
            // The blank row that remains is not a keyword: a further click must neither add an
            // empty line to the list nor change it, as the file's three words show.
            clickButton(results, "ToolButton4");  // nothing left to take
        });
        // One row stays with its number and five empty cells, while the status counts 0 keywords.
        QCOMPARE(seen.rows, QStringList{"1.|||||"});
        QCOMPARE(seen.status, QStringLiteral("推荐0关键词"));
        QFile file(dataFolderList());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("北京\r\n天气\r\n上海\r\n"));
    }

    // The keyword lists are those of the view shown, all of them or the first 10, 20 or 50.
    void theKeywordListsHoldAsManyKeywordsAsChosen() {
        QByteArray lexicon, article;
        QStringList words;
        // Word i stands 60 - i times in the article: the first 60 times, the eleventh 50 times,
        // the last once. The ranking is therefore the order of `words`, and the expected lists are
        // simply its beginnings. Sixty words are more than the largest limit of 50, so "all" can
        // be told from it.
        for (int i = 0; i < 60; ++i) {
            const QString word = QStringLiteral("词%1").arg(QChar(0x4E00 + 2 * i));
            words.append(word);
            lexicon += word.toUtf8() + "\r\n";
            article += (word + QStringLiteral("。")).repeated(60 - i).toUtf8();
        }
        QMap<QString, QStringList> lists;  // the button clicked -> Memo1's lines
        extract(
            [&](TForm2* results) {
                clickButton(results, "ToolButton3");
                // Has to be in place before ToolButton2 is clicked below, since the keyword list
                // form is modal and its answer runs while that click is still waiting.
                answerNextModal([&](QWidget* modal) {
                    auto* form3 = qobject_cast<TForm3*>(modal);
                    // The order is 10, 50, 20, all, so the lists both grow and shrink between
                    // clicks. Lines left over from a longer list would show up in the shorter one
                    // after it.
                    for (const char* button :
                         {"ToolButton2", "ToolButton4", "ToolButton3", "ToolButton1"}) {
                        clickButton(form3, button);
                        const QString lines = form3->Memo1->toPlainText();
                        lists[button] = lines.split('\n', Qt::SkipEmptyParts);
                        // Memo2 holds the same keywords on one line, with a comma after each, the
                        // last included.
                        QCOMPARE(form3->Memo2->toPlainText(), lists[button].join(',') + ',');
                        QVERIFY(form3->findChild<widgets::TToolButton*>(button)->Down());
                    }
                    // Without this the modal form would stay open and the click that opened it
                    // would not return.
                    modal->close();
                });
                clickButton(results, "ToolButton2");
            },
            lexicon.constData(), article.constData());
        QCOMPARE(lists["ToolButton1"], words);
        QCOMPARE(lists["ToolButton2"], words.mid(0, 10));
        QCOMPARE(lists["ToolButton3"], words.mid(0, 20));
        QCOMPARE(lists["ToolButton4"], words.mid(0, 50));
    }

    // The IDF table chosen in the settings, made from a site's own articles, weighs instead of
    // the built-in one: 北京, in most of them, falls behind 天气.
    void theChosenIdfTableWeighsTheKeywords() {
        const std::string table = dir_->path("site.idf");
        QFile file(QString::fromStdString(table));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One word and its weight to a line. The weight in the view is the standalone count times
        // this value: 天气 2 × 5 = 10.00, 北京 3 × 1 = 3.00 and 上海 1 × 0.5 = 0.50, which puts 天气
        // first.
        file.write("北京 1\n天气 5\n上海 0.5\n");
        // Closing writes out the buffered text, so the program finds the whole table when it reads
        // the file.
        file.close();
        chooseIdfFile(QString::fromStdString(table));
        QStringList rows;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            rows = recommendedRows(*recommendedGridOf(results));
        });
        chooseIdfFile({});
        QCOMPARE(rows, (QStringList{"1.|天气|2|2|21.053%|10.00", "2.|北京|3|3|31.579%|3.00",
                                    "3.|上海|1|1|10.526%|0.50"}));
        // A second extraction with no table chosen must give the usual weights again, so nothing
        // of the chosen table may be kept.
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            rows = recommendedRows(*recommendedGridOf(results));
        });
        QCOMPARE(rows, kRecommendedRows);
    }

    // "IDF表" chooses a table and shows it pressed; a second click goes back to the built-in
    // one. A file that is no table is not chosen, and the error names it.
    void theIdfButtonChoosesTheTableAndDropsIt() {
        const std::string table = dir_->write("site.txt", "北京 1\n");
        const std::string broken = dir_->write("broken.txt", "北京\n");
        DialogSeen seen;
        answerFileDialog(table, &seen);
        QTest::mouseClick(form_->ToolButton9, Qt::LeftButton);
        QVERIFY(seen.shown);
        QCOMPARE(seen.nameFilters,
                 (QStringList{QStringLiteral("IDF表 (*.txt)"), QStringLiteral("所有文件 (*)")}));
        QCOMPARE(chosenIdfFile(), QString::fromStdString(table));
        QVERIFY(form_->ToolButton9->Down());

        QTest::mouseClick(form_->ToolButton9, Qt::LeftButton);
        QCOMPARE(chosenIdfFile(), QString());
        QVERIFY(!form_->ToolButton9->Down());

        DialogSeen again;
        BoxSeen box;
        answerFileDialog(broken, &again, &box);
        QTest::mouseClick(form_->ToolButton9, Qt::LeftButton);
        QVERIFY(box.shown);
        QVERIFY2(box.text.contains(QStringLiteral("broken.txt")), qPrintable(box.text));
        QCOMPARE(chosenIdfFile(), QString());
        QVERIFY(!form_->ToolButton9->Down());

        // Nor is one without a word, which would weigh every keyword 0.
        const std::string empty = dir_->write("empty.txt", "\n");
        DialogSeen third;
        BoxSeen refused;
        answerFileDialog(empty, &third, &refused);
        QTest::mouseClick(form_->ToolButton9, Qt::LeftButton);
        QVERIFY(refused.shown);
        QVERIFY2(refused.text.contains(QString::fromStdString("No word and IDF in " + empty)),
                 qPrintable(refused.text));
        QCOMPARE(chosenIdfFile(), QString());
        QVERIFY(!form_->ToolButton9->Down());
    }

    void theExportWritesTheViewShown() {
        const QTemporaryDir books;
        qputenv("LUMRASK_WORKBOOK_DIR", books.path().toUtf8());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
        BoxSeen box;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            closeNextMessageBox(&box);
            clickButton(results, "ToolButton1");
        });
        qunsetenv("LUMRASK_WORKBOOK_DIR");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(box.text, QStringLiteral("导出了4行6列数据到Excel，导出完毕！"));
        const QStringList files = QDir(books.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].startsWith(QStringLiteral("推荐关键词 ")), qPrintable(files[0]));
        QProcess read;
        read.start("/usr/bin/python3", {LUMRASK_READ_WORKBOOK, books.path() + "/" + files[0]});
        QVERIFY(read.waitForFinished(30000));
        const QJsonObject book = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
        QCOMPARE(book["sheets"].toArray(), QJsonArray{QStringLiteral("推荐关键词")});
        // The figures as numbers: the density a percentage of its own decimals.
        QStringList rows;
        for (const QJsonValue row : book["cells"].toArray()) {
            QStringList cells;
            for (const QJsonValue cell : row.toArray()) {
                const QJsonObject c = cell.toObject();
                cells.append(c["type"].toString() == "str"
                                 ? c["value"].toString()
                                 : c["type"].toString() + ' ' + c["value"].toVariant().toString() +
                                       ' ' + c["format"].toString());
            }
            rows.append(cells.join('|'));
        }
        QCOMPARE(rows, (QStringList{"编号|关键词|数量|独立|密度|权重",
                                    "int 1 General|北京|int 3 General|int 3 General|"
                                    "float 0.31579 0.000%|float 35.86 General",
                                    "int 2 General|天气|int 2 General|int 2 General|"
                                    "float 0.21053 0.000%|float 23.91 General",
                                    "int 3 General|上海|int 1 General|int 1 General|"
                                    "float 0.10526 0.000%|float 11.95 General"}));
    }
};

LUMRASK_GUI_TEST(RecommendedViewTest);

}  // namespace lumrask::test

#include "recommended_view_test.moc"
