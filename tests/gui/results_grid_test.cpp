// Working with the results window's grids through the real window: sorting by a heading and
// back, the filter, undo of in-place edits and of "不再推荐" (the stop list's bytes as they
// were), Escape in an edit, the columns fitting their content, and the strip beside the context
// lines that shows where the keyword occurs.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QUndoStack>
#include <QtTest>

#include "lexicon/lexicon_store.h"
#include "platform/user_data_folder.h"
#include "results/keyword_context_pane.h"
#include "results/keyword_list_form.h"
#include "results_test_support.h"
#include "text/qt_strings.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

using widgets::TStringGrid;

// As in the recommended view's tests: 可以 is a built-in stop word, 天 never a word of its own.
const char* const kLexicon = "北京\r\n上海\r\n天气\r\n天\r\n可以\r\n";
const char* const kArticle = "北京天气很好。上海天气。北京可以。北京";
const QStringList kCountRows{"1.|北京|3", "2.|天气|2", "3.|天|2", "4.|上海|1", "5.|可以|1"};
const QStringList kRecommendedRows{"1.|北京|3|3|31.579%|35.86", "2.|天气|2|2|21.053%|23.91",
                                   "3.|上海|1|1|10.526%|11.95"};

TStringGrid* recommendedGridOf(QWidget* form) {
    return form->findChild<TStringGrid*>(QStringLiteral("StringGrid2"));
}

// The rows of the grid, "number|keyword|count...", its first `columns` columns.
QStringList rowsOf(const TStringGrid& grid, int columns) {
    QStringList rows;
    for (int row = 1; row < grid.RowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < columns; ++col) cells.append(grid.CellText(col, row));
        rows.append(cells.join('|'));
    }
    return rows;
}

QString statusOf(QWidget* results, int panel) {
    return results->findChild<widgets::TStatusBar*>(QStringLiteral("StatusBar1"))->PanelText(panel);
}

void clickHeading(TStringGrid& grid, int col) {
    QHeaderView* header = grid.horizontalHeader();
    const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Types into the grid's current cell, as the user does, and ends the edit with the key.
void typeIntoCell(TStringGrid& grid, int col, int row, const QString& text, Qt::Key end) {
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(row - 1, col - 1));
    QTest::keyClicks(&grid, text.left(1));  // opens the editor, as any key does
    const QPointer<QLineEdit> editor = grid.findChild<QLineEdit*>(QStringLiteral("InplaceEditor"));
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, end);
    QTRY_VERIFY(!editor || !editor->isVisible());  // Return ends the edit from the event loop
}

// Types Chinese characters, which QTest::keyClicks takes only as Latin letters.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, c, {});
}

// Ctrl+F, Ctrl+Z and Ctrl+Shift+Z, as the actions bound to them, run from the event loop as a
// shortcut is (where a failure is reported): a key sent to an offscreen window a loaded machine has
// not yet made active never reaches its shortcut.
void runFromTheEventLoop(QAction* action) {
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(action, QEvent::MetaCall);
}
void find(TForm2* results) {
    QCOMPARE(results->FindAction->shortcut(), QKeySequence(QKeySequence::Find));
    runFromTheEventLoop(results->FindAction);
}
void undo(TForm2* results) {
    QCOMPARE(results->UndoAction->shortcut(), QKeySequence(QKeySequence::Undo));
    runFromTheEventLoop(results->UndoAction);
}
void redo(TForm2* results) {
    QCOMPARE(results->RedoAction->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
    runFromTheEventLoop(results->RedoAction);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ResultsGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

    void extract(std::function<void(TForm2*)> during, const char* lexicon = kLexicon,
                 const char* article = kArticle) {
        iUseKeyWordsList->loadFromText(encodeGbk(QString::fromUtf8(lexicon)));
        form_->Memo1->setPlainText(QString::fromUtf8(article));
        ResultsSeen seen;
        bool active = false;
        // The keys go to the window as the user's would: to the active one, with its shortcuts.
        answerResults(&seen, [&](TForm2* results) {
            results->activateWindow();
            active = QTest::qWaitForWindowActive(results);
            if (active) during(results);
        });
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(seen.shown);
        QVERIFY(active);
    }

    static QString dataFolderList() {
        return QString::fromStdString(userDataFolder()) + "/lumrask.StopWords";
    }

  public slots:
    void openFile(const QUrl&) {}

  private slots:
    void init() {
        rememberRecommendedView(false);
        QFile::remove(dataFolderList());
        dir_ = std::make_unique<ProgramDir>();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        QFile::remove(dataFolderList());
        rememberRecommendedView(false);
        chooseIdfFile({});
        LUMRASK_CHECK_MODALS();
    }

    // A heading sorts (Chinese in pinyin order), again reverses, a third time gives the ranked
    // order back; the numbers stay in the order shown, and the keyword lists take it.
    void aHeadingSortsReversesAndGoesBack() {
        QStringList up, down, back, byCount, listed;
        bool markedUp = false;
        extract([&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            clickHeading(grid, 1);
            up = gridRows(grid);
            markedUp = grid.Sort() == widgets::TGridSort{1, widgets::TSortDirection::Ascending};
            answerNextModal([&](QWidget* modal) {
                listed = qobject_cast<TForm3*>(modal)->Memo1->toPlainText().split(
                    '\n', Qt::SkipEmptyParts);
                modal->close();
            });
            clickButton(results, "ToolButton2");
            clickHeading(grid, 1);
            down = gridRows(grid);
            clickHeading(grid, 1);
            back = gridRows(grid);
            clickHeading(grid, 2);  // counts by value, ties in the ranked order
            byCount = gridRows(grid);
        });
        QVERIFY(markedUp);
        QCOMPARE(up, (QStringList{"1.|北京|3", "2.|可以|1", "3.|上海|1", "4.|天|2", "5.|天气|2"}));
        QCOMPARE(listed, (QStringList{"北京", "可以", "上海", "天", "天气"}));
        QCOMPARE(down,
                 (QStringList{"1.|天气|2", "2.|天|2", "3.|上海|1", "4.|可以|1", "5.|北京|3"}));
        QCOMPARE(back, kCountRows);
        QCOMPARE(byCount,
                 (QStringList{"1.|上海|1", "2.|可以|1", "3.|天气|2", "4.|天|2", "5.|北京|3"}));
    }

    // A drag of a heading's border widens the column and sorts nothing.
    void aDragOfTheBorderDoesNotSort() {
        widgets::TGridSort sort{1, widgets::TSortDirection::Ascending};
        extract([&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            QWidget* heading = grid.horizontalHeader()->viewport();
            const int border = grid.horizontalHeader()->sectionSize(0) - 1;
            QTest::mousePress(heading, Qt::LeftButton, {}, QPoint(border, 8));
            QTest::mouseRelease(heading, Qt::LeftButton, {}, QPoint(border, 8));
            sort = grid.Sort();
        });
        QCOMPARE(sort, widgets::TGridSort{});
    }

    // The workbook has the rows as the sorted view shows them.
    void theExportTakesTheOrderShown() {
        const QTemporaryDir books;
        qputenv("LUMRASK_WORKBOOK_DIR", books.path().toUtf8());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
        BoxSeen box;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            TStringGrid& grid = *recommendedGridOf(results);
            clickHeading(grid, 5);  // 权重, ascending
            closeNextMessageBox(&box);
            clickButton(results, "ToolButton1");
        });
        qunsetenv("LUMRASK_WORKBOOK_DIR");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(box.shown);
        const QStringList files = QDir(books.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QProcess read;
        read.start("/usr/bin/python3", {LUMRASK_READ_WORKBOOK, books.path() + "/" + files[0]});
        QVERIFY(read.waitForFinished(30000));
        const QJsonObject book = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
        QStringList rows;
        for (const QJsonValue row : book["cells"].toArray()) {
            QStringList cells;
            for (const QJsonValue cell : row.toArray())
                cells.append(cell.toObject()["value"].toVariant().toString());
            rows.append(cells.join('|'));
        }
        QCOMPARE(rows, (QStringList{"编号|关键词|数量|独立|密度|权重", "1|上海|1|1|0.10526|11.95",
                                    "2|天气|2|2|0.21053|23.91", "3|北京|3|3|0.31579|35.86"}));
    }

    // Ctrl+F shows the box; what is typed keeps the rows whose keyword holds it, counted in the
    // status bar, in the other view too; Escape clears it and leaves the window open.
    void theFilterKeepsTheRowsHoldingTheText() {
        bool boxHidden = false, boxFocused = false, openAfterEscape = false, boxGone = false;
        QList<bool> hidden;
        QString counted, recommendedCount, cleared;
        int shownAfter = 0;
        extract([&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            boxHidden = !results->Edit1->isVisible();
            grid.setFocus();
            find(results);
            boxFocused = results->Edit1->isVisible() && results->focusWidget() == results->Edit1;
            typeText(results->Edit1, QStringLiteral("天"));
            for (int row = 1; row < grid.RowCount(); ++row)
                hidden.append(grid.isRowHidden(row - 1));
            counted = statusOf(results, 1);
            clickButton(results, "ToolButton3");
            recommendedCount = statusOf(results, 1);
            clickButton(results, "ToolButton3");
            QTest::keyClick(results->Edit1, Qt::Key_Escape);
            openAfterEscape = results->isVisible();
            boxGone = !results->Edit1->isVisible() && results->Edit1->text().isEmpty();
            cleared = statusOf(results, 1);
            shownAfter = grid.ShownRowCount();
        });
        QVERIFY(boxHidden);
        QVERIFY(boxFocused);
        QCOMPARE(hidden, (QList<bool>{true, false, false, true, true}));
        QCOMPARE(counted, QStringLiteral("筛选出2关键词"));
        QCOMPARE(recommendedCount, QStringLiteral("筛选出1关键词"));  // 天气
        QVERIFY(openAfterEscape);
        QVERIFY(boxGone);
        QCOMPARE(cleared, QString());
        QCOMPARE(shownAfter, 5);
    }

    // A block selected across rows the filter hides takes only those shown.
    void notRecommendingLeavesTheRowsTheFilterHides() {
        QStringList rows;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            find(results);
            typeText(results->Edit1, QStringLiteral("京"));
            results->StringGrid2->setSelection({1, 1, 1, 3});
            clickButton(results, "ToolButton4");
            QTest::keyClick(results->Edit1, Qt::Key_Escape);
            rows = rowsOf(*results->StringGrid2, 6);
        });
        QCOMPARE(rows, (QStringList{"1.|天气|2|2|21.053%|23.91", "2.|上海|1|1|10.526%|11.95"}));
        QCOMPARE(bytesOf(dataFolderList()), QByteArray("北京\r\n"));
    }

    // Ctrl+Z gives the cell its text back, with a notice, and Ctrl+Shift+Z types it again;
    // sorted meanwhile, the cell is found where it is shown.
    void undoOfAnEdit() {
        QString edited, undone, notice, redone;
        QStringList sortedUndone, ranked;
        extract([&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            typeIntoCell(grid, 1, 5, QStringLiteral("x"), Qt::Key_Return);
            edited = grid.CellText(1, 5);
            undo(results);
            undone = grid.CellText(1, 5);
            notice = statusOf(results, 1);
            redo(results);
            redone = grid.CellText(1, 5);
            clickHeading(grid, 1);  // "x" comes first, before the Chinese keywords
            undo(results);
            sortedUndone = gridRows(grid);
            clickHeading(grid, 1);
            clickHeading(grid, 1);
            ranked = gridRows(grid);
        });
        QCOMPARE(edited, QStringLiteral("x"));
        QCOMPARE(undone, QStringLiteral("可以"));
        QCOMPARE(notice, QStringLiteral("撤销了修改“可以”"));
        QCOMPARE(redone, QStringLiteral("x"));
        QCOMPARE(sortedUndone,
                 (QStringList{"1.|可以|1", "2.|北京|3", "3.|上海|1", "4.|天|2", "5.|天气|2"}));
        QCOMPARE(ranked, kCountRows);
    }

    // Escape ends an edit with the cell as it was, and leaves nothing to undo.
    void escapeInAnEditRestoresTheCell() {
        QString after;
        int undoable = -1;
        bool open = false;
        extract([&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            typeIntoCell(grid, 2, 2, QStringLiteral("99"), Qt::Key_Escape);
            after = grid.CellText(2, 2);
            undoable = results->UndoStack->count();
            open = results->isVisible();
        });
        QCOMPARE(after, QStringLiteral("2"));
        QCOMPARE(undoable, 0);
        QVERIFY(open);
    }

    // Undone, "不再推荐" takes its words out of the stop list, leaving the file's bytes as they
    // were (removed when it made the file), and the rows come back where they were, the sort
    // shown kept; done again, they go as the first time.
    void undoOfNotRecommending_data() {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QByteArray>("before");  // null: no list
        QTest::addColumn<QByteArray>("after");
        // The words go in as the sorted view shows them.
        QTest::newRow("no list yet") << false << QByteArray() << QByteArray("天气\r\n北京\r\n");
        QTest::newRow("GBK beside the program, no last line break")
            << true << QByteArray("\xC4\xE3\xBA\xC3")
            << QByteArray("\xC4\xE3\xBA\xC3\r\n\xCC\xEC\xC6\xF8\r\n\xB1\xB1\xBE\xA9\r\n");
        QTest::newRow("UTF-8 in the data folder")
            << false << QByteArray("你好\n") << QByteArray("你好\n天气\r\n北京\r\n");
    }
    void undoOfNotRecommending() {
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
        QByteArray taken, undone, redone;
        bool listGone = false;
        QStringList removedRows, backRows, rankedRows, redoneRows;
        QString notice, status;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            TStringGrid& grid = *recommendedGridOf(results);
            clickHeading(grid, 2);  // 数量 ascending: 上海, 天气, 北京
            grid.setSelection({1, 2, 2, 3});
            grid.setFocus();
            QTest::keyClick(&grid, Qt::Key_Delete);
            taken = bytesOf(list);
            removedRows = rowsOf(grid, 6);
            undo(results);
            undone = bytesOf(list);
            listGone = !QFile::exists(list);
            backRows = rowsOf(grid, 6);
            notice = statusOf(results, 1);
            status = statusOf(results, 0);
            clickHeading(grid, 2);
            clickHeading(grid, 2);
            rankedRows = rowsOf(grid, 6);
            redo(results);
            redone = bytesOf(list);
            redoneRows = rowsOf(grid, 6);
        });
        QCOMPARE(taken, after);
        QCOMPARE(removedRows, QStringList{"1.|上海|1|1|10.526%|11.95"});
        QCOMPARE(undone, before.isNull() ? QByteArray() : before);
        QCOMPARE(listGone, before.isNull());
        QCOMPARE(backRows, (QStringList{"1.|上海|1|1|10.526%|11.95", "2.|天气|2|2|21.053%|23.91",
                                        "3.|北京|3|3|31.579%|35.86"}));
        QCOMPARE(notice, QStringLiteral("撤销了不再推荐2关键词"));
        QCOMPARE(status, QStringLiteral("推荐3关键词"));
        QCOMPARE(rankedRows, kRecommendedRows);
        QCOMPARE(redone, after);
        QCOMPARE(redoneRows, QStringList{"1.|上海|1|1|10.526%|11.95"});
    }

    // A stop list that cannot be written back keeps the rows out and the command undoable; the
    // error names the file.
    void anUndoTheStopListRefusesKeepsTheRowsOut() {
        BoxSeen box;
        QStringList rows;
        int undoable = -1;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            results->StringGrid2->setSelection({1, 1, 1, 1});
            clickButton(results, "ToolButton4");
            QFile file(dataFolderList());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("改过\n");
            file.close();
            closeNextMessageBox(&box);
            undo(results);
            rows = rowsOf(*results->StringGrid2, 2);
            undoable = results->UndoStack->index();
        });
        QVERIFY(box.shown);
        QCOMPARE(box.text, "Cannot take the words back out of " + dataFolderList() +
                               ": the file has changed since they were added.");
        QCOMPARE(rows, (QStringList{"1.|天气", "2.|上海"}));
        QCOMPARE(undoable, 1);
    }

    // Every cell's text is shown whole: a weight of many digits widens its column. The keyword
    // column takes what the window is widened by, and gives it back.
    void theColumnsFitTheirContentAndStretch() {
        const std::string table = dir_->write("site.idf", "北京 12345.678\n天气 5\n上海 0.5\n");
        chooseIdfFile(QString::fromStdString(table));
        QStringList cut;
        int keyword = 0, wider = 0, narrower = 0;
        extract([&](TForm2* results) {
            clickButton(results, "ToolButton3");
            TStringGrid& grid = *recommendedGridOf(results);
            for (int row = 0; row < grid.RowCount(); ++row) {
                for (int col = 1; col < grid.ColCount(); ++col) {
                    const int needed =
                        grid.fontMetrics().horizontalAdvance(grid.CellText(col, row));
                    if (needed + 2 > grid.ColWidths(col)) cut.append(grid.CellText(col, row));
                }
            }
            keyword = grid.ColWidths(1);
            results->resize(results->width() + 100, results->height());
            QTRY_COMPARE(grid.width(), results->width());
            wider = grid.ColWidths(1);
            results->resize(results->width() - 100, results->height());
            QTRY_COMPARE(grid.width(), results->width());
            narrower = grid.ColWidths(1);
        });
        QCOMPARE(cut, QStringList());
        QCOMPARE(keyword, 76);
        QCOMPARE(wider, 176);
        QCOMPARE(narrower, 76);
    }

    // The strip beside the context lines has a line where each occurrence is, top to end, and
    // a click on one makes it the current line, selected in the editor.
    void theStripShowsWhereTheKeywordIsAndJumps() {
        const QString article = QStringLiteral("中文") + QString(48, QChar(0x3002)) +
                                QStringLiteral("中文") + QString(48, QChar(0x3002)) +
                                QStringLiteral("中文");
        QList<int> drawn, marked, expected;
        int current = -1, selectionStart = -1;
        extract(
            [&](TForm2* results) {
                auto* pane = results->findChild<KeywordContextPane*>(QStringLiteral("ListBox1"));
                auto* strip = pane->findChild<QWidget*>(QStringLiteral("OccurrenceStrip"));
                QVERIFY(strip && strip->isVisible());
                QVERIFY(strip->geometry().left() >= pane->viewport()->geometry().right());
                for (const size_t byte : {0, 100, 200})
                    expected.append(KeywordContextPane::stripPosition(byte, 204, strip->height()));
                QTest::mouseClick(strip, Qt::LeftButton, {},
                                  QPoint(strip->width() / 2, expected[1] + 1));
                const QImage image = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QRgb line = strip->palette().color(QPalette::ButtonText).rgb();
                const QRgb mark = KeywordContextPane::markColour().rgb();
                for (int y = 0; y < image.height(); ++y) {
                    const QRgb pixel = image.pixel(image.width() / 2, y);
                    if (pixel == line) drawn.append(y);
                    if (pixel == mark) marked.append(y);
                }
                current = pane->currentIndex().row();
                selectionStart = form_->Memo1->textCursor().selectionStart();
            },
            "中文\r\n", article.toUtf8().constData());
        // The current occurrence, the one clicked, is marked three pixels high.
        QCOMPARE(drawn, (QList<int>{expected[0], expected[2]}));
        QCOMPARE(marked, (QList<int>{expected[1] - 1, expected[1], expected[1] + 1}));
        QCOMPARE(current, 1);
        QCOMPARE(selectionStart, 50);
    }
};

LUMRASK_GUI_TEST(ResultsGridTest);

// The grid sorted by count on a real X server, for a look at it: the sort mark in the heading,
// clear of its text.
class ResultsGridScreenshotTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { LUMRASK_CHECK_MODALS(); }

    void theSortedGridOnTheScreen() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const ProgramDir dir;
        const std::unique_ptr<TForm1> form = startShownProgram(dir.programPath());
        QVERIFY(form);
        iUseKeyWordsList->loadFromText(encodeGbk(QString::fromUtf8(kLexicon)));
        form->Memo1->setPlainText(QString::fromUtf8(kArticle));
        QImage shot;
        QRect heading;
        ResultsSeen seen;
        answerResults(&seen, [&](TForm2* results) {
            if (!QTest::qWaitForWindowExposed(results)) return;
            TStringGrid& grid = *gridOf(results);
            clickHeading(grid, 2);  // the narrow column, widened for the mark
            QHeaderView* header = grid.horizontalHeader();
            heading = QRect(
                header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(1), 0)),
                QSize(header->sectionSize(1), header->height()));
            QTest::qWait(300);  // for the X server to have the window's pixels
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            shot.copy(results->frameGeometry())
                .save(QStringLiteral(QT_TESTCASE_BUILDDIR "/sorted-grid.png"));
        });
        clickButton(form.get(), "ToolButton3");
        QVERIFY(seen.shown);
        QVERIFY(!shot.isNull());
        // Across the heading, the columns of pixels with ink: the text's, then a gap, then the
        // mark's, at the right end.
        const QImage cell =
            shot.copy(heading.adjusted(0, 1, -1, -1)).convertToFormat(QImage::Format_Grayscale8);
        QString ink;
        for (int x = 0; x < cell.width(); ++x) {
            bool dark = false;
            for (int y = 0; y < cell.height(); ++y) dark |= qGray(cell.pixel(x, y)) < 100;
            ink += dark ? '#' : '.';
        }
        const QStringList runs = ink.split('.', Qt::SkipEmptyParts);
        QVERIFY2(runs.size() >= 2, qPrintable(ink));
        const int markFrom = static_cast<int>(ink.lastIndexOf('.', ink.lastIndexOf('#'))) + 1;
        QVERIFY2(markFrom >= cell.width() - TStringGrid::kSortMarkRoom, qPrintable(ink));
        QVERIFY2(ink.left(markFrom).endsWith(QStringLiteral("..")), qPrintable(ink));
    }
};

LUMRASK_XVFB_TEST(ResultsGridScreenshotTest);

}  // namespace lumrask::test

#include "results_grid_test.moc"
