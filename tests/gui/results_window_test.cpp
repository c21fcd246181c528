// The results window and the keyword list window it opens: layout, numbering, drawing,
// editing, copying, and the texts the keyword list window receives.
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

#include "lexicon/lexicon_store.h"
#include "results/keyword_list_form.h"
#include "results_test_support.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/window_placement.h"

namespace lumrask::test {

namespace {

using widgets::TGridRect;
using widgets::TStringGrid;

// The texts are kept as bytes, not as QString, so that a test can compare the exact encoding the
// window received.
struct ListsSeen {
    bool shown = false;
    QByteArray lines;
    QByteArray commaList;
};

// Answers the next keyword list window: records both texts and closes it.
void answerKeywordLists(ListsSeen* seen) {
    // Must be called before the click that opens the window. `seen` is held as a pointer until
    // then.
    answerNextModal([seen](QWidget* modal) {
        if (auto* lists = qobject_cast<TForm3*>(modal)) {
            seen->shown = true;
            seen->lines = QByteArray::fromStdString(lists->Memo1->TextBytes());
            seen->commaList = QByteArray::fromStdString(lists->Memo2->TextBytes());
        }
        // Stands outside the condition, so that a window of another kind is closed too and does
        // not hold up the test; `shown` then stays false.
        modal->close();
    });
}

// Types into a cell through the in-place editor, as a user does, and leaves the editor open.
void typeIntoCell(TStringGrid& grid, int col, int row, const QString& text) {
    // Grid coordinates count the fixed row and column, the model's do not: grid cell (1, 1) is
    // model index (0, 0).
    const QModelIndex cell = grid.model()->index(row - 1, col - 1);
    grid.setCurrentIndex(cell);
    QTest::keyClick(&grid, Qt::Key_F2);
    // While a cell is being edited the view returns its editor as the index widget, so null means
    // that F2 opened none. QVERIFY then leaves this helper only, and the calling test runs on.
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
    QVERIFY(editor);
    // Selects the old text, so that the first character typed replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // With nothing to type no key would replace the selection, so Backspace deletes it.
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
    for (const QChar c : text) {
        // A character such as "中" has no key code of its own, so the event carries the text
        // itself.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The point is in the viewport's coordinates, so clicks that use it must go to grid.viewport(),
// not to the grid. As in typeIntoCell, 1 is taken off both coordinates.
QPoint cellCentre(const TStringGrid& grid, int col, int row) {
    return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
}

// The bounding box of the dark pixels, the text, inside a cell.
QRect inkIn(const QImage& image, const QRect& cell) {
    // Starts as a null rectangle, which a union ignores, so the first dark pixel alone sets the
    // box. A cell without ink gives an empty rectangle back.
    QRect ink;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 110) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Sends press, move and release straight to the header widget. The two button arguments differ on
// purpose: the move changes no button but has the left one held, and the release changes the left
// one and leaves none held. A move without a held button would not be a drag.
void dragHeading(QWidget* header, QPoint from, QPoint to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, header->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header, &press);
    QMouseEvent move(QEvent::MouseMove, to, header->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(header, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, header->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header, &release);
}

}  // namespace

// Each test gets a freshly started program from init. The two layout tests build their windows
// directly; the others go through extract, which opens the results window as a click does and
// works on it inside a callback while it is up. Values are mostly copied out of the callback and
// compared afterwards, because a failing check inside a lambda leaves only the lambda, not the
// test.
class ResultsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    // Declared after dir_, so that it is destroyed first, in the same order as in cleanup.
    std::unique_ptr<TForm1> form_;

    // Runs the user lexicon's extraction on the article and `during` while its window is shown.
    void extract(const std::string& lexicon, const std::string& article,
                 std::function<void(TForm2*)> during) {
        // Fills the program's own list directly, so no file dialog and no lexicon file are
        // involved.
        iUseKeyWordsList->loadFromText(lexicon);
        form_->Memo1->setTextBytes(article);
        ResultsSeen seen;
        // Has to be queued before the click, which does not return until the results window is
        // closed. That also keeps `seen` and the locals captured by `during` alive for as long as
        // the handler needs them.
        answerResults(&seen, std::move(during));
        clickButton(form_.get(), "ToolButton3");
        // A failure here returns from extract only; the test goes on with its variables as it
        // initialised them, so their starting values should make its own checks fail.
        QVERIFY(seen.shown);
    }

  private slots:
    void init() {
        dir_ = std::make_unique<ProgramDir>();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    void cleanup() {
        // The form goes before the folder it was started from.
        form_.reset();
        dir_.reset();
        LUMRASK_CHECK_MODALS();
    }

    void theResultsWindowsLayout() {
        // Built without an extraction, so the grid still has its initial 50 rows.
        TForm2 results(form_.get());
        QCOMPARE(results.parent(), form_.get());
        QCOMPARE(results.windowTitle(), QStringLiteral("全部关键词"));
        QCOMPARE(results.size(), QSize(297, 446));
        // The user may resize it, down to what its controls need and up without a limit.
        QVERIFY(results.minimumSize().width() < 297 && results.minimumSize().height() < 446);
        QCOMPARE(results.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(!(results.windowFlags() & Qt::WindowMinMaxButtonsHint));
        // Centring counts the frame, 8 pixels in width and 34 in height: the 297 by 446 window is
        // centred as one of 305 by 480.
        const widgets::WindowPosition centred = widgets::centredPosition(
            widgets::ScreenWidth(), widgets::ScreenHeight(), 297 + 8, 446 + 34);
        QCOMPARE(results.pos(), QPoint(centred.left, centred.top));

        const auto* button1 = results.findChild<widgets::TToolButton*>("ToolButton1");
        const auto* button2 = results.findChild<widgets::TToolButton*>("ToolButton2");
        QCOMPARE(button1->text(), QStringLiteral("导出到Excel"));
        QCOMPARE(button2->text(), QStringLiteral("整理文本"));
        // The buttons and the grid are measured only once the window is exposed, when their layout
        // has been applied.
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QCOMPARE(button1->size(), QSize(73, 20));
        QCOMPARE(button2->size(), QSize(73, 20));
        // Both positions are mapped to the window first, whatever the buttons' parent is. A
        // distance of 73, the width of one button, means that they touch without a gap.
        QCOMPARE(button2->mapTo(&results, QPoint()).x() - button1->mapTo(&results, QPoint()).x(),
                 73);

        const TStringGrid* grid = gridOf(&results);
        // The grid starts at 24 and ends at 24 + 403 = 427, where the status bar begins; its 19
        // pixels then reach the window's height of 446.
        QCOMPARE(grid->geometry(), QRect(0, 24, 297, 403));
        QCOMPARE(grid->ColCount(), 3);
        QCOMPARE(grid->RowCount(), 50);
        QCOMPARE(grid->DefaultRowHeight(), 19);
        QCOMPARE((QList<int>{grid->ColWidths(0), grid->ColWidths(1), grid->ColWidths(2)}),
                 (QList<int>{35, 200, 35}));
        QCOMPARE((QStringList{grid->CellText(0, 0), grid->CellText(1, 0), grid->CellText(2, 0)}),
                 (QStringList{"编号", "关键词", "数量"}));

        const auto* status = results.findChild<widgets::TStatusBar*>("StatusBar1");
        QCOMPARE(status->geometry(), QRect(0, 427, 297, 19));
        QCOMPARE(status->PanelCount(), 2);
        QCOMPARE(status->PanelRect(0).width(), 150);
        // Together the panels are 300 wide, 3 more than the bar, so the second width is not cut to
        // what fits.
        QCOMPARE(status->PanelRect(1).width(), 150);
    }

    void theKeywordListWindowsLayout() {
        TForm2 results(form_.get());
        // Made without any keywords, which is why both memos must be empty below.
        TForm3 lists(&results);
        QCOMPARE(lists.windowTitle(), QStringLiteral("关键词列表"));
        QCOMPARE(lists.size(), QSize(424, 446));
        QVERIFY(lists.minimumSize().width() < 424 && lists.minimumSize().height() < 446);
        QCOMPARE(lists.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        const widgets::WindowPosition centred = widgets::centredPosition(
            widgets::ScreenWidth(), widgets::ScreenHeight(), 424 + 8, 446 + 34);
        QCOMPARE(lists.pos(), QPoint(centred.left, centred.top));
        // The lists stand below the toolbar of how many keywords they hold, all at first.
        for (const auto& [name, place] : {std::pair{"Memo1", QRect(8, 28, 200, 413)},
                                          std::pair{"Memo2", QRect(216, 28, 200, 413)}}) {
            const auto* memo = lists.findChild<widgets::TMemo*>(name);
            // Across, the places add up to the window's width: 8 + 200 + 8 + 200 + 8 = 424.
            // Downwards, 28 + 413 = 441 leaves 5 of the 446 pixels below the memos.
            QCOMPARE(memo->geometry(), place);
            QCOMPARE(memo->ScrollBars(), widgets::TScrollStyle::ssVertical);
            QVERIFY(memo->toPlainText().isEmpty());
        }
        QStringList captions;
        for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"}) {
            const auto* button = lists.findChild<widgets::TToolButton*>(name);
            QCOMPARE(button->Style(), widgets::TToolButtonStyle::tbsCheck);
            // The std::string makes this a comparison of text; two const char pointers would be
            // compared by address. Just the first button, "全部", may be down.
            QCOMPARE(button->Down(), name == std::string("ToolButton1"));
            captions.append(button->text());
        }
        QCOMPARE(captions, (QStringList{"全部", "前10", "前20", "前50"}));
    }

    // Edits go through the in-place editor and stay open when "整理文本" is clicked.
    void theKeywordListWindowGetsColumnOne_data() {
        QTest::addColumn<QByteArray>("lexicon");
        QTest::addColumn<QByteArray>("article");
        QTest::addColumn<QStringList>("edits");  // "column,row,text"
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("commaList");
        // In "aabbbc" b occurs 3 times, a twice and c once, so the rows, and with them both texts,
        // run from the highest count to the lowest and not in lexicon order. The comma list ends
        // in a comma too.
        QTest::newRow("three keywords")
            << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("aabbbc") << QStringList()
            << QByteArray("b\r\na\r\nc\r\n") << QByteArray("b,a,c,");
        // Without rows both texts are empty, with no lone line end or comma.
        QTest::newRow("no hits") << QByteArray("a\r\n") << QByteArray("z") << QStringList()
                                 << QByteArray() << QByteArray();
        // The comma inside the keyword is neither quoted nor escaped, so the comma list does not
        // show where a keyword ends. The spaces around it are kept from lexicon to list.
        QTest::newRow("a comma and spaces, as they stand")
            << QByteArray(" a,b \r\n") << QByteArray(" a,b ") << QStringList()
            << QByteArray(" a,b \r\n") << QByteArray(" a,b ,");
        // The rows start as a 3, b 2, c 1. Row 1 becomes "x, y", row 2 is emptied and left out of
        // both texts, and the count in row 3 becomes 99. That count would put c first if the rows
        // were sorted again, but c stays last.
        QTest::newRow("an edited and an emptied keyword, an edited count")
            << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("aaabbc")
            << QStringList{"1,1,x, y", "1,2,", "2,3,99"} << QByteArray("x, y\r\nc\r\n")
            << QByteArray("x, y,c,");
        // The text typed as Unicode must arrive as GBK, two bytes for each of the two characters.
        QTest::newRow("a keyword typed in GBK")
            << QByteArray("a\r\n") << QByteArray("a") << QStringList{"1,1,中文"}
            << QByteArray("\xD6\xD0\xCE\xC4\r\n") << QByteArray("\xD6\xD0\xCE\xC4,");
    }
    void theKeywordListWindowGetsColumnOne() {
        QFETCH(QByteArray, lexicon);
        QFETCH(QByteArray, article);
        QFETCH(QStringList, edits);
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, commaList);
        ListsSeen first, second;
        extract(lexicon.toStdString(), article.toStdString(), [&](TForm2* results) {
            for (const QString& edit : edits) {
                // Only the column and the row are taken from the split. The text is everything
                // after the second comma, so "1,1,x, y" gives column 1, row 1 and "x, y" with its
                // own comma.
                const QStringList parts = edit.split(',');
                typeIntoCell(*gridOf(results), parts[0].toInt(), parts[1].toInt(),
                             edit.section(',', 2));
            }
            // The first click finds the last editor still open, so its text has to be taken over
            // before the lists are made. The second click starts with no fresh typing and must
            // give the same texts. One answer is queued before each click, since an answer serves
            // one window.
            answerKeywordLists(&first);
            clickButton(results, "ToolButton2");
            answerKeywordLists(&second);
            clickButton(results, "ToolButton2");
        });
        // Checked first, as texts that were never recorded are empty and would pass for the "no
        // hits" row.
        QVERIFY(first.shown);
        QCOMPARE(first.lines, lines);
        QCOMPARE(first.commaList, commaList);
        QCOMPARE(second.lines, first.lines);
        QCOMPARE(second.commaList, first.commaList);
    }

    // The numbering is written again each time the window becomes active; a number rubbed
    // out behind the user's back shows that.
    void comingBackFromTheKeywordListWindowNumbersTheRowsAgain() {
        QStringList before, after;
        extract("a\r\nb\r\nc\r\n", "abc", [&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            before = gridRows(grid);
            // Wipes the "2." of the second row, a change that only a new numbering can undo.
            grid.setCells(0, 2, "");
            ListsSeen lists;
            answerKeywordLists(&lists);
            clickButton(results, "ToolButton2");
            (void)QTest::qWaitFor([&] { return !grid.CellText(0, 2).isEmpty(); }, 2000);
            // Also reached when the wait of 2000 ms ran out; the comparison with `before` then
            // reports the blank number.
            after = gridRows(grid);
        });
        // With one hit each, the three rows stay in lexicon order.
        QCOMPARE(before, (QStringList{"1.|a|1", "2.|b|1", "3.|c|1"}));
        QCOMPARE(after, before);
    }

    void copyingTheSelectedBlock() {
        QString block, one, all;
        TGridRect allSelected;
        // The hits overlap: in "aab" a counts 2, b 1 and ab 1, although the letters of ab are
        // counted for a and b as well. The tie between b and ab leaves them in lexicon order.
        extract("a\r\nb\r\nab\r\n", "aab", [&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            QClipboard* clipboard = QApplication::clipboard();
            // The first click sets one corner of the block and the Shift click the opposite one,
            // giving columns 1 to 2 and rows 1 to 3.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              cellCentre(grid, 2, 3));
            QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
            block = clipboard->text();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 2));
            QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
            one = clipboard->text();
            // Selecting all covers the data cells only; the heading row and the number column stay
            // outside, so the selection starts at column 1, row 1.
            QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
            allSelected = grid.Selection();
            QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
            all = clipboard->text();
        });
        // Tabs separate the cells and CR LF the rows, with no line end after the last row. A
        // single cell is copied bare.
        QCOMPARE(block, QStringLiteral("a\t2\r\nb\t1\r\nab\t1"));
        QCOMPARE(one, QStringLiteral("1"));
        QCOMPARE(allSelected, (TGridRect{1, 1, 2, 3}));
        // The block dragged out above was already the whole data area, so both copies must be
        // equal.
        QCOMPARE(all, block);
    }

    // A cell holding a tab, a line end or a leading quote is quoted as spreadsheets quote what
    // they copy, so that pasting it back gives one cell; the others stay as they are.
    void copyingQuotesCellsThatWouldSplit() {
        QString copied;
        // Each keyword occurs once in the article, which gives four rows in lexicon order; the
        // fourth, z, is overwritten below.
        extract("a\tb\r\n\"q\" c\r\nx\"y\r\nz\r\n", "a\tb \"q\" c x\"y z", [&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            grid.setCellText(1, 4, QStringLiteral("two\nlines"));  // as an edit may leave it
            QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
        });
        // The tab in row 1 and the line end in row 4 cause quoting. In row 2 it is the leading
        // quote, and the quotes inside are doubled. The quote in x"y is not at the start, so that
        // cell stays bare. The line end inside the last cell remains a plain LF.
        QCOMPARE(copied, QStringLiteral("\"a\tb\"\t1\r\n"
                                        "\"\"\"q\"\" c\"\t1\r\n"
                                        "x\"y\t1\r\n"
                                        "\"two\nlines\"\t1"));
    }

    void fixedCellsCannotBeEdited() {
        // Starts as true, so the test fails if the callback never gets as far as looking for an
        // editor.
        bool editorOnNumber = true;
        extract("a\r\n", "a", [&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            QCOMPARE(grid.model()->columnCount(), 2);  // column 0 is the fixed header
            // Column 0 is drawn by the vertical header and has no model index, so the double click
            // goes to the header's viewport, inside the first data row.
            QTest::mouseDClick(grid.verticalHeader()->viewport(), Qt::LeftButton, {},
                               QPoint(10, 5));
            // Searches the whole grid, so an editor opened in another cell by this double click
            // counts as well.
            editorOnNumber = grid.findChild<QLineEdit*>() != nullptr;
        });
        QVERIFY(!editorOnNumber);
    }

    void aColumnIsWidenedByDraggingItsBorderInTheHeadingRow() {
        int width = 0;
        extract("a\r\n", "a", [&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            QWidget* heading = grid.horizontalHeader()->viewport();
            // Header section 0 is grid column 1. The border is grabbed at the section's last
            // pixel: with an unscrolled width of 200 that is 0 + 200 - 1 = 199.
            const int border = grid.horizontalHeader()->sectionViewportPosition(0) +
                               grid.horizontalHeader()->sectionSize(0) - 1;
            dragHeading(heading, QPoint(border, 8), QPoint(border + 30, 8));
            width = grid.ColWidths(1);
        });
        // The 200 pixels of the column plus the 30 it was dragged.
        QCOMPARE(width, 230);
    }

    // Column 0 flush right, so that "9." and "10." end together; headings centred; data cells
    // left-aligned 2 pixels in.
    void theDrawingRules() {
        std::string lexicon, article;
        // Twelve keywords, "Ha" to "Hl", each found once, so that there are rows numbered with one
        // digit and with two.
        for (char c = 'a'; c <= 'l'; ++c) {
            lexicon += std::string("H") + c + "\r\n";
            article += std::string("H") + c;
        }
        QImage image;
        QMap<QString, QRect> cells;
        extract(lexicon, article, [&](TForm2* results) {
            TStringGrid& grid = *gridOf(results);
            // The picture and the cell rectangles are taken while the window is up, since the grid
            // may not be used after extract returns. All measuring is done on these copies.
            image = grid.grab().toImage();
            for (const auto& [name, col, row] :
                 {std::tuple{"0,0", 0, 0}, std::tuple{"1,0", 1, 0}, std::tuple{"2,0", 2, 0},
                  std::tuple{"0,9", 0, 9}, std::tuple{"0,10", 0, 10}, std::tuple{"1,10", 1, 10},
                  std::tuple{"2,10", 2, 10}}) {
                cells[name] = grid.CellRect(col, row);
            }
        });
        QVERIFY(!image.isNull());
        const auto centreOffset = [&](const QString& name) {
            const QRect ink = inkIn(image, cells[name]);
            // Compares sums of edges instead of halves, which avoids rounding and gives twice the
            // distance between the centres. Ink from 10 to 25 in a cell from 0 to 34 gives 35 - 34
            // = 1, half a pixel.
            return std::abs((ink.left() + ink.right()) -
                            (cells[name].left() + cells[name].right()));
        };
        for (const char* heading : {"0,0", "1,0", "2,0"}) {
            // Comes first because the offset of an empty rectangle would mean nothing.
            QVERIFY2(!inkIn(image, cells[heading]).isEmpty(), heading);
            // As the offset is doubled, 3 allows a heading to be 1.5 pixels off centre.
            QVERIFY2(centreOffset(heading) <= 3, heading);
        }
        const QRect nine = inkIn(image, cells["0,9"]);
        const QRect ten = inkIn(image, cells["0,10"]);
        // Shows that the two numbers really differ in width, without which equal right edges would
        // not prove flush right drawing.
        QVERIFY(ten.width() > nine.width());
        QCOMPARE(ten.right(), nine.right());
        QVERIFY(cells["0,10"].right() - ten.right() <= 2);
        // Again a doubled distance: the number may be 2 pixels off the middle of its row.
        QVERIFY(std::abs((ten.top() + ten.bottom()) -
                         (cells["0,10"].top() + cells["0,10"].bottom())) <= 4);
        // A glyph has its own side bearing: "H" starts on its pen position, "1" a little in.
        for (const auto& [data, bearing] : {std::pair{"1,10", 1}, std::pair{"2,10", 3}}) {
            const QRect ink = inkIn(image, cells[data]);
            const int indent = ink.left() - cells[data].left();
            // The keyword's ink may thus start 2 to 3 pixels in, and the count's 2 to 5.
            QVERIFY2(indent >= 2 && indent <= 2 + bearing, qPrintable(QString::number(indent)));
            QVERIFY2(ink.top() - cells[data].top() >= 2, data);
        }
    }
};

LUMRASK_GUI_TEST(ResultsWindowTest);

}  // namespace lumrask::test

#include "results_window_test.moc"
