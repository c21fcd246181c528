// The results window beside the article: the current keyword's occurrences in context, the
// editor following them, and the results windows resized, remembered and numbered in full.
#include <QClipboard>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

#include "lexicon/lexicon_store.h"
#include "results/keyword_context_pane.h"
#include "results/keyword_list_form.h"
#include "results_test_support.h"
#include "text/gbk.h"
#include "text/qt_strings.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/settings.h"
#include "widgets/window_placement.h"

namespace lumrask::test {

namespace {

using widgets::TStringGrid;

const QString kKeyword = QStringLiteral("中文");

// setTextBytes and loadFromText are handed GBK bytes, so literals go through here first. Text with
// characters GBK lacks is put into the editor by setPlainText, from a file or from the clipboard
// instead.
std::string gbk(const QString& text) { return encodeGbk(text); }

// Looks the pane up by its object name and gives null if the results window has no such child.
// Callers use the result straight away, so the name has to stay ListBox1.
KeywordContextPane* paneOf(TForm2* results) {
    return results->findChild<KeywordContextPane*>(QStringLiteral("ListBox1"));
}

// Reads the lines through the model rather than the viewport, so lines scrolled out of sight are
// included, in model order.
QStringList paneLines(const KeywordContextPane& pane) {
    QStringList lines;
    for (int row = 0; row < pane.model()->rowCount(); ++row) {
        lines.append(pane.model()->index(row, 0).data().toString());
    }
    return lines;
}

// Makes the grid row whose keyword is `keyword` the current one, as a click does.
void clickKeyword(TStringGrid& grid, const QString& keyword) {
    // Grid row 0 is the heading and is not in the model, so the search starts at row 1 and grid
    // row 1 is model row 0. Column 1 holds the keyword.
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (grid.CellText(1, row) != keyword) continue;
        const QModelIndex cell = grid.model()->index(row - 1, 0);
        // A row outside the viewport has a rectangle outside it too, and the click would miss;
        // scrolling first brings the centre of the cell under the mouse.
        grid.scrollTo(cell);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        return;
    }
    QFAIL(qPrintable("no row for " + keyword));
}

// Where each occurrence of the keyword stands in the editor's text.
QList<int> startsIn(const QString& text, const QString& keyword) {
    QList<int> starts;
    // Stepping on by one character, not by the keyword's length, would find overlapping
    // occurrences as well. The positions count UTF-16 units, as the editor's cursor positions do,
    // so the two can be compared directly.
    for (qsizetype at = text.indexOf(keyword); at >= 0; at = text.indexOf(keyword, at + 1)) {
        starts.append(static_cast<int>(at));
    }
    return starts;
}

// The starts of the editor's marks in the order the editor holds them, for keywords equal to
// kKeyword; a test that extracts another keyword has to read the marks itself.
QList<int> markedStarts(const widgets::TMemo& editor) {
    QList<int> starts;
    for (const QTextEdit::ExtraSelection& mark : editor.extraSelections()) {
        starts.append(mark.cursor.selectionStart());
        // A mark over the wrong text adds -1, a start no occurrence can have, so the comparison
        // with the expected list fails even if the mark begins in the right place.
        if (mark.cursor.selectedText() != kKeyword) starts.append(-1);
    }
    return starts;
}

}  // namespace

// Each test puts an article in the editor, calls extract() with a lexicon and looks at the results
// window inside the callback. What it sees there goes into locals that are mostly compared after
// extract() returns, because a failed check inside a lambda leaves just the lambda, not the test.
class KeywordContextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    // Declared after dir_, so it is destroyed first and the program is gone before the directory
    // it was started in.
    std::unique_ptr<TForm1> form_;

    // Runs the user lexicon's extraction over the editor's text, and `during` while its window
    // is shown.
    void extract(const QString& lexicon, std::function<void(TForm2*)> during) {
        // The lexicon is global, so it is replaced before the click that starts the extraction,
        // and no keywords of an earlier test remain in it.
        iUseKeyWordsList->loadFromText(gbk(lexicon));
        ResultsSeen seen;
        // The answer has to be in place before the click: `during` runs while the click is still
        // being handled, so the locals it captures are filled when clickButton returns.
        answerResults(&seen, std::move(during));
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(seen.shown);
    }

  private slots:
    void init() {
        // Stored settings outlive a test. Clearing them before the program starts lets the first
        // opening in theSizesSurviveAReopen find the designed sizes.
        QSettings().clear();
        dir_ = std::make_unique<ProgramDir>();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        LUMRASK_CHECK_MODALS();
    }

    // Fifteen characters either side, a line end as one space; the first occurrence opens the
    // article and the last one ends it.
    void theCurrentKeywordsOccurrencesInContext() {
        // The fifteen characters are counted in the article, where a line end is two, CR and LF,
        // and only then shown as one space. The first occurrence is at 0 and 1, so its context
        // runs from 2 to 16, and 16 is 一. The last one starts at 31, so its line begins at 16,
        // again with 一.
        form_->Memo1->setTextBytes(gbk(
            QStringLiteral("中文开头\r\n这里的中文和中文\r\n一二三四五六七八九十甲乙丙丁戊中文")));
        QStringList lines;
        QString keyword;
        bool shown = false;
        extract(QStringLiteral("文\r\n中文\r\n"), [&](TForm2* results) {
            clickKeyword(*results->StringGrid1, kKeyword);
            KeywordContextPane* pane = paneOf(results);
            shown = pane->isVisible();
            keyword = QString::fromStdString(gbkToUtf8(pane->keyword()));
            lines = paneLines(*pane);
        });
        QVERIFY(shown);
        QCOMPARE(keyword, kKeyword);
        QCOMPARE(lines, (QStringList{
                            QStringLiteral("中文开头 这里的中文和中文 一"),
                            QStringLiteral("中文开头 这里的中文和中文 一二三四五六七八九十"),
                            QStringLiteral("中文开头 这里的中文和中文 一二三四五六七八九十甲乙丙"),
                            QStringLiteral("一二三四五六七八九十甲乙丙丁戊中文"),
                        }));
    }

    // The window opens on the first keyword; another row, or an edit of the keyword, shows
    // that keyword instead.
    void theContextFollowsTheGrid() {
        // The article is shorter than the context, so every line shows it whole and the number of
        // lines tells the keywords apart: 中文 occurs twice, 文章 once and 文 three times.
        form_->Memo1->setTextBytes(gbk(QStringLiteral("中文中文文章")));
        QStringList atOpening, afterClick, afterEdit;
        extract(QStringLiteral("中文\r\n文章\r\n"), [&](TForm2* results) {
            TStringGrid& grid = *results->StringGrid1;
            atOpening = paneLines(*paneOf(results));
            clickKeyword(grid, QStringLiteral("文章"));
            afterClick = paneLines(*paneOf(results));
            // Column 1 of row 2 is the keyword just clicked. 文 is not in the lexicon, so the three
            // lines expected afterwards can come only from searching the article for the edited
            // text.
            grid.setCellText(1, 2, QStringLiteral("文"));
            afterEdit = paneLines(*paneOf(results));
        });
        QCOMPARE(atOpening,
                 (QStringList{QStringLiteral("中文中文文章"), QStringLiteral("中文中文文章")}));
        QCOMPARE(afterClick, QStringList{QStringLiteral("中文中文文章")});
        QCOMPARE(afterEdit, QStringList(3, QStringLiteral("中文中文文章")));
    }

    // The editor's text has what the article lacks or holds otherwise: a line end of one
    // position, a character beyond GBK, an invisible one.
    void aLineSelectsItsOccurrenceInTheEditor() {
        // In the editor 😀 takes positions 2 and 3 and the invisible character 4, so the second 中文
        // starts at 5. The two line ends are one position each, at 7 and 8, and 文 is at 9, which
        // puts the third at 10.
        const QString text = QStringLiteral("中文😀\u200B中文\n\n文中文");
        form_->Memo1->setPlainText(text);
        widgets::TMemo& editor = *form_->Memo1;
        QList<int> marked, followed, activated;
        QStringList selected;
        // Starts at -1 so that a callback that did not run cannot pass for an editor without
        // marks.
        int marksAfterClosing = -1;
        extract(QStringLiteral("中文\r\n"), [&](TForm2* results) {
            KeywordContextPane& pane = *paneOf(results);
            // Read before a line is clicked: the marks are there from the opening of the window.
            marked = markedStarts(editor);
            for (int row = 0; row < pane.model()->rowCount(); ++row) {
                const QModelIndex line = pane.model()->index(row, 0);
                QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                                  pane.visualRect(line).center());
                followed.append(editor.textCursor().selectionStart());
                selected.append(editor.textCursor().selectedText());
                // Takes the selection away again, so that Return has to bring it back by itself.
                // For the first line the start of the text is also the expected 0; the lines at 5
                // and 10 show that Return works.
                editor.moveCursor(QTextCursor::Start);
                QTest::keyClick(&pane, Qt::Key_Return);
                activated.append(editor.textCursor().selectionStart());
            }
            // Closed here rather than left to the helper, so that the marks can be counted once
            // the window has closed.
            results->close();
            marksAfterClosing = static_cast<int>(editor.extraSelections().size());
        });
        const QList<int> starts{0, 5, 10};
        QCOMPARE(startsIn(text, kKeyword), starts);
        QCOMPARE(marked, starts);
        QCOMPARE(followed, starts);
        QCOMPARE(activated, starts);
        QCOMPARE(selected, QStringList(3, kKeyword));
        QCOMPARE(marksAfterClosing, 0);
    }

    // Opened or pasted, the article stays as the user has it in the editor: the occurrences of a
    // keyword with a space are found on no-break spaces too, and stand where the editor has
    // them, after characters GBK lacks.
    void anArticleWithWebCharactersKeepsThemAndItsPositions_data() {
        QTest::addColumn<bool>("opened");  // from a file, else pasted
        QTest::newRow("opened") << true;
        QTest::newRow("pasted") << false;
    }
    void anArticleWithWebCharactersKeepsThemAndItsPositions() {
        QFETCH(bool, opened);
        // 中 is at 0, the no-break space at 1 and 文 at 2. U+1F600 takes two positions and U+3400
        // one, so the next 中 is at 6. The line end is at 9 and U+20000 takes 10 and 11, so the
        // last 中 is at 12.
        const QString text =
            QStringLiteral("中\u00A0文\U0001F600\u3400中\u00A0文\n\U00020000中 文");
        widgets::TMemo& editor = *form_->Memo1;
        if (opened) {
            BoxSeen box;
            // Opening this file brings up a message box, so the closing of it is arranged before
            // OpenArticle is called.
            closeNextMessageBox(&box);
            form_->OpenArticle(dir_->write("web.txt", text.toStdString()));
            QVERIFY(box.shown);
        } else {
            editor.clear();
            QApplication::clipboard()->setText(text);
            QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(editorText(editor), text);
        QList<int> marked, followed;
        QStringList selected;
        extract(QStringLiteral("中 文\r\n"), [&](TForm2* results) {
            KeywordContextPane& pane = *paneOf(results);
            // markedStarts would add -1 for these marks, since their text is not kKeyword.
            for (const QTextEdit::ExtraSelection& mark : editor.extraSelections()) {
                marked.append(mark.cursor.selectionStart());
            }
            for (int row = 0; row < pane.model()->rowCount(); ++row) {
                // Home and Down change the current line without a click or Return, so moving
                // through the pane by keyboard is enough to select in the editor.
                QTest::keyClick(&pane, row == 0 ? Qt::Key_Home : Qt::Key_Down);
                followed.append(editor.textCursor().selectionStart());
                selected.append(editor.textCursor().selectedText());
            }
        });
        const QList<int> starts{0, 6, 12};
        QCOMPARE(marked, starts);
        QCOMPARE(followed, starts);
        QCOMPARE(selected, (QStringList{QStringLiteral("中\u00A0文"), QStringLiteral("中\u00A0文"),
                                        QStringLiteral("中 文")}));
        QCOMPARE(editorText(editor), text);
    }

    // The keyword stands alone after 300 lines, too far down to be in view without scrolling. If
    // the check inside the callback fails, scrolled stays 0 and inView false, so the test fails
    // after it too.
    void theEditorScrollsToTheOccurrence() {
        QString text;
        for (int line = 0; line < 300; ++line) text += QStringLiteral("一二三四五六七八九十\n");
        form_->Memo1->setPlainText(text + kKeyword);
        widgets::TMemo& editor = *form_->Memo1;
        bool inView = false;
        int scrolled = 0;
        extract(QStringLiteral("中文\r\n"), [&](TForm2* results) {
            KeywordContextPane& pane = *paneOf(results);
            QCOMPARE(pane.model()->rowCount(), 1);
            QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {},
                               pane.visualRect(pane.model()->index(0, 0)).center());
            scrolled = editor.verticalScrollBar()->value();
            inView = editor.viewport()->rect().contains(editor.cursorRect());
        });
        QVERIFY(scrolled > 0);
        QVERIFY(inView);
    }

    // Opened at the designed size, centred; resized, the grid and the lists take the room; the
    // next time, each window opens at the size it was closed at, centred again.
    void theSizesSurviveAReopen() {
        form_->Memo1->setTextBytes(gbk(kKeyword));
        QSize resultsFirst, listsFirst, resultsAgain, listsAgain;
        QPoint resultsPlace;
        QRect grid, pane, status, memo1, memo2;
        // Opens the results window and, from it, the keyword lists. Both sizes are taken before
        // `also` and `alsoLists` run, so a resize there shows up at the next opening, not in this
        // one.
        const auto openBoth = [&](QSize* results, QSize* lists, std::function<void(TForm2*)> also,
                                  std::function<void(TForm3*)> alsoLists) {
            extract(QStringLiteral("中文\r\n"), [&](TForm2* window) {
                *results = window->size();
                answerNextModal([&](QWidget* modal) {
                    auto* form3 = qobject_cast<TForm3*>(modal);
                    if (form3) {
                        *lists = form3->size();
                        alsoLists(form3);
                    }
                    // Whatever modal window appeared is closed, or the click on ToolButton2 would
                    // not return and `also` would not run.
                    modal->close();
                });
                clickButton(window, "ToolButton2");
                also(window);
            });
        };
        openBoth(
            &resultsFirst, &listsFirst, [](TForm2* window) { window->resize(500, 540); },
            [](TForm3* lists) { lists->resize(600, 500); });
        openBoth(
            &resultsAgain, &listsAgain,
            [&](TForm2* window) {
                resultsPlace = window->pos();
                grid = window->StringGrid1->geometry();
                pane = paneOf(window)->geometry();
                status = window->StatusBar1->geometry();
            },
            [&](TForm3* lists) {
                memo1 = lists->Memo1->geometry();
                memo2 = lists->Memo2->geometry();
            });
        QCOMPARE(resultsFirst, QSize(297, 446));
        QCOMPARE(listsFirst, QSize(424, 446));
        QCOMPARE(resultsAgain, QSize(500, 540));
        QCOMPARE(listsAgain, QSize(600, 500));
        // The centre is worked out for 508 by 574, not for the bare 500 by 540 of window->size().
        const widgets::WindowPosition centred = widgets::centredPosition(
            widgets::ScreenWidth(), widgets::ScreenHeight(), 500 + 8, 540 + 34);
        QCOMPARE(resultsPlace, QPoint(centred.left, centred.top));
        QCOMPARE(grid.topLeft(), QPoint(0, 24));
        QCOMPARE(grid.width(), 500);
        // QRect::bottom() is the last row inside the grid, so the pane starts one below it, with
        // no gap. Its height is compared with itself here; the next line is what bounds it.
        QCOMPARE(pane, QRect(0, grid.bottom() + 1, 500, pane.height()));
        QVERIFY(grid.height() > 2 * pane.height() && pane.height() > 100);
        QCOMPARE(status, QRect(0, 540 - 19, 500, 19));
        QCOMPARE(memo1, QRect(8, 28, 288, 467));  // under the toolbar
        // Of the 600 pixels, 8 are left at each edge and 8 between the lists: 8 + 288 + 8 = 304,
        // and 304 + 288 + 8 = 600.
        QCOMPARE(memo2, QRect(304, 28, 288, 467));
    }

    // Column 0 is as wide as the widest number: "100000." is wider than its designed 35 pixels.
    void theNumberColumnFitsTheLastNumber() {
        TForm2 results(form_.get());
        TStringGrid& grid = *results.StringGrid1;
        // The heading counts as a row, so 100001 rows make 100000 the last number.
        grid.setRowCount(100001);
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        const int needed = grid.fontMetrics().horizontalAdvance(QStringLiteral("100000."));
        QCOMPARE(grid.CellText(0, 100000), QStringLiteral("100000."));
        // Guards the test itself: in a font where the text fitted into 35 pixels, the designed
        // width would do and the next check would prove nothing.
        QVERIFY(needed > 35);
        QVERIFY2(grid.ColWidths(0) > needed, qPrintable(QString::number(grid.ColWidths(0))));
    }
};

LUMRASK_GUI_TEST(KeywordContextTest);

}  // namespace lumrask::test

#include "keyword_context_test.moc"
