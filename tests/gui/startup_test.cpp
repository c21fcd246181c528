// Start-up and the main window: what the window shows once it has been made, the default
// user lexicon beside the program, centring, the line-wrap switch and closing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFontInfo>
#include <QtTest>

#include "gui_test_support.h"
#include "lexicon/lexicon_store.h"
#include "lexicon/system_lexicon.h"
#include "platform/embedded_resource.h"
#include "results/results_form.h"
#include "text/qt_strings.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/status_bar.h"
#include "widgets/tool_bar.h"
#include "widgets/window_placement.h"

namespace lumrask::test {

namespace {

using widgets::TMemo;
using widgets::TScrollStyle;
using widgets::TToolButton;
using widgets::TToolButtonStyle;

// Counted on the resource's own text, not through the lexicon list.
int32_t embeddedLexiconLines() {
    // Counts line feeds, so a last line without one would not be counted here. Comparing the
    // result with the program's own count needs each entry of the resource to end with a line
    // feed.
    const LexiconText text = inflateLexiconResource(systemLexiconResource());
    return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
}

// The text keeps the CR LF line ends of the resource, so a caller that compares it with the
// editor's text has to turn them into LF first.
QString usageNote() {
    const auto note = findResource("F2", "TXT");
    return decodeGbk({reinterpret_cast<const char*>(note.data()), note.size()});
}

}  // namespace

// Each test makes its own ProgramDir and starts the program in it, but the lexicon lists and their
// counts are globals that all tests share. Qt Test runs the private slots as tests, and a slot
// ending in _data supplies the rows for the slot of the same name.
class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after each test function and each data row, so the modal check belongs to
    // the run that has just ended.
    void cleanup() { LUMRASK_CHECK_MODALS(); }

    void aNormalStartShowsBothCountsAndTheUsageNote() {
        ProgramDir dir;
        // The directory is declared before the form, so it is destroyed after it and outlives the
        // window. The other tests keep the same order.
        const auto form = startProgram(dir.programPath());
        QCOMPARE(panelText(*form, 0), QStringLiteral("内置%1词条").arg(embeddedLexiconLines()));
        QCOMPARE(panelText(*form, 1), QStringLiteral("用户0词条"));
        QCOMPARE(panelText(*form, 2), QString());
        QCOMPARE(panelText(*form, 3), QString());
        QCOMPARE(iSysKeyCount, embeddedLexiconLines());
        QCOMPARE(iUseKeyDir, dir.defaultLexiconPath());
        // QPlainTextEdit gives its text with LF between lines, so "a\r\nb" in the note has to
        // become "a\nb" before the two can be equal.
        QCOMPARE(form->findChild<TMemo*>("Memo1")->toPlainText(),
                 usageNote().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(Form1, form.get());
    }

    void theUsageNoteIsGbkWithCrLfAndGivesTheRealEntryCount() {
        // The names are in lower case here and in upper case in usageNote(), and both lookups have
        // to find the note.
        const auto note = findResource("f2", "txt");
        const std::string_view bytes(reinterpret_cast<const char*>(note.data()), note.size());
        // U+FFFD is what a decoder puts in place of bytes it cannot read, so a single one would
        // mean that the note is not valid GBK.
        QVERIFY(!usageNote().contains(QChar::ReplacementCharacter));
        size_t crLf = 0;
        // Steps over both bytes of the pair just found, and ends when find() returns npos.
        for (size_t at = bytes.find("\r\n"); at != std::string_view::npos;
             at = bytes.find("\r\n", at + 2)) {
            ++crLf;
        }
        // Without this check a note with no line ends at all would pass the two comparisons below
        // as 0 equal to 0.
        QVERIFY(crLf > 0);
        // Equal totals mean that no LF or CR stands alone. For example, "a\r\nb\n" has one pair
        // but two line feeds, and would fail.
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\n'), crLf);
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\r'), crLf);
        QVERIFY(bytes.ends_with("\r\n"));
        // QString::number writes plain digits, so the note has to give the count without group
        // separators.
        QVERIFY(usageNote().contains(QString::number(embeddedLexiconLines())));
        for (const char* point : {"Lumrask", "V.20100202", ".KeyWords", "lumrask.KeyWords", "GBK",
                                  "UTF-8", "UTF-16", "重复", "全部词库", "系统词库", "用户词库",
                                  "载入词库", "换行方式", "文章下载", "使用条款", "反馈"}) {
            QVERIFY2(usageNote().contains(QString::fromUtf8(point)), point);
        }
    }

    // The note names every command of the toolbars as the buttons do, the formats "打开文章"
    // opens, and the start-up's rule of which user lexicon it loads.
    void theUsageNoteSaysWhatTheProgramDoesToday() {
        ProgramDir dir;
        const auto form = startProgram(dir.programPath());
        // Made after the main form and therefore destroyed before it, while the form it was given
        // still exists.
        TForm2 results(form.get());
        QStringList captions;
        for (const QWidget* window :
             {static_cast<const QWidget*>(form.get()), static_cast<const QWidget*>(&results)}) {
            // findChildren searches the whole tree below the window, so buttons nested inside
            // toolbars are found too.
            for (const auto* button : window->findChildren<widgets::TToolButton*>()) {
                if (button->Style() != widgets::TToolButtonStyle::tbsSeparator)
                    captions.append(button->text());
            }
        }
        // These two captions have to be among those collected. With an empty list the loop below
        // would check nothing and still pass.
        QVERIFY(captions.contains(QStringLiteral("IDF表")));
        QVERIFY(captions.contains(QStringLiteral("不再推荐")));
        for (const QString& caption : captions)
            QVERIFY2(usageNote().contains(caption), qPrintable(caption));
        for (const char* point :
             {"Word", "OpenDocument", "Markdown", "PDF", "上下文", "上次用“载入词库”载入的文件",
              "~/.local/share/Lumrask/", "卸载用户词库", "最近打开", "停用词表", "右键菜单"}) {
            QVERIFY2(usageNote().contains(QString::fromUtf8(point)), point);
        }
    }

    void theDefaultUserLexicon_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("panel");
        QTest::newRow("none") << "none"
                              << "用户0词条";
        // The last line counts although no line break follows it: two breaks, three entries.
        QTest::newRow("three lines") << "three lines"
                                     << "用户3词条";
        QTest::newRow("a directory of that name") << "directory"
                                                  << "用户0词条";
        // Opening a FIFO for reading normally blocks until a writer appears, so a start-up that
        // opened it like a plain file would hang here.
        QTest::newRow("a FIFO of that name") << "fifo"
                                             << "用户0词条";
    }
    void theDefaultUserLexicon() {
        QFETCH(QString, kind);
        QFETCH(QString, panel);
        ProgramDir dir;
        if (kind == "three lines") dir.write("lumrask.KeyWords", "\xD6\xD0\xCE\xC4\r\nb\r\nc");
        if (kind == "directory")
            QVERIFY(QDir().mkdir(QString::fromStdString(dir.defaultLexiconPath())));
        if (kind == "fifo") QCOMPARE(::mkfifo(dir.defaultLexiconPath().c_str(), 0600), 0);
        const auto form = startProgram(dir.programPath());
        QCOMPARE(panelText(*form, 1), panel);
        // The count kept in the global and the length of the list have to agree in each row,
        // including those where nothing is loaded.
        QCOMPARE(iUseKeyCount, iUseKeyWordsList->count());
    }

    // Another program holds the file locked: the error comes before the window is shown, and
    // start-up stops there.
    void aLockedDefaultUserLexiconStopsStartUp() {
        ProgramDir dir;
        const std::string path = dir.write("lumrask.KeyWords", "a\r\nb\r\n");
        const int fd = ::open(path.c_str(), O_RDONLY);
        // A flock lock belongs to the open file description, so this one conflicts with a lock the
        // program asks for through its own open, even within the same process. It holds until the
        // descriptor is closed.
        QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX) == 0);
        BoxSeen box;
        // Has to be arranged before startProgram(), because the message box appears during that
        // call and the test gets control back only afterwards.
        closeNextMessageBox(&box);
        const auto form = startProgram(dir.programPath());
        ::close(fd);

        QVERIFY(box.shown);
        QVERIFY(!box.mainWindowVisible);
        QCOMPARE(box.caption, QStringLiteral("Lumrask"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text,
                 QString::fromStdString("无法打开文件 " + path + "：另一个程序锁定了它。"));
        // Empty panels and zero counts beside a filled system list show the order of start-up: the
        // system list is filled before the user lexicon is tried, and the counts and panels are
        // set only after that.
        QCOMPARE(panelText(*form, 0), QString());
        QCOMPARE(panelText(*form, 1), QString());
        QCOMPARE(iSysKeyCount, 0);
        QCOMPARE(iUseKeyCount, 0);
        QVERIFY(iSysKeyWordsList->count() > 0);
        QCOMPARE(iUseKeyWordsList->count(), 0);
        // The form must still be usable after the failed start, so it is shown here by hand.
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void theWindowsLayout() {
        ProgramDir dir;
        const auto form = startProgram(dir.programPath());
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->windowTitle(), QStringLiteral("Lumrask V.20100202"));
        QCOMPARE(form->size(), QSize(688, 381));
        QCOMPARE(form->findChild<QWidget*>("ToolBar1")->height(), 24);
        // The menu bar right under the toolbar; the editor takes the rest.
        const QWidget* menuBar = form->findChild<QWidget*>("MenuBar1");
        QCOMPARE(menuBar->geometry().top(), 24);
        QCOMPARE(menuBar->width(), 688);
        QVERIFY(menuBar->height() > 0);
        // The heights add up to the client height: 24 for the toolbar, 338 for menu bar and editor
        // together, 19 for the status bar, 381 in all. A menu bar 22 high would leave the editor
        // 316.
        QCOMPARE(form->findChild<QWidget*>("Memo1")->size(), QSize(688, 338 - menuBar->height()));
        const auto* statusBar = form->findChild<widgets::TStatusBar*>("StatusBar1");
        QCOMPARE(statusBar->height(), 19);
        QCOMPARE(statusBar->PanelCount(), 4);
        // The screenshot check cuts out its panels with the same width of 100 and bar height of
        // 19, so a change here has to be made there too.
        for (int i = 0; i < 4; ++i) QCOMPARE(statusBar->PanelRect(i).width(), 100);

        // QFontInfo reports the font really in use, whereas QFont would only repeat the one asked
        // for and hide a substitute.
        const QFontInfo font(form->findChild<QWidget*>("Memo1")->font());
        QCOMPARE(font.family(), QStringLiteral("AR PL SungtiL GB"));
        QCOMPARE(font.pixelSize(), 12);
    }

    // Each left edge is the one before plus its width: 220 + 8 = 228, then 228 + 55 = 283.
    // ToolButton7 ends at 338, and the 55 pixels from there to ToolButton10 at 393 have no row.
    void theToolbarsButtons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        const auto button = static_cast<int>(TToolButtonStyle::tbsButton);
        QTest::newRow("1") << "ToolButton1"
                           << "全部词库" << button << 0 << 55;
        QTest::newRow("2") << "ToolButton2"
                           << "系统词库" << button << 55 << 55;
        QTest::newRow("3") << "ToolButton3"
                           << "用户词库" << button << 110 << 55;
        QTest::newRow("4") << "ToolButton4"
                           << "载入词库" << button << 165 << 55;
        QTest::newRow("5") << "ToolButton5"
                           << "" << static_cast<int>(TToolButtonStyle::tbsSeparator) << 220 << 8;
        QTest::newRow("6") << "ToolButton6"
                           << "换行方式" << static_cast<int>(TToolButtonStyle::tbsCheck) << 228
                           << 55;
        QTest::newRow("7") << "ToolButton7"
                           << "文章下载" << button << 283 << 55;
        QTest::newRow("10") << "ToolButton10"
                            << "全部文字" << static_cast<int>(TToolButtonStyle::tbsCheck) << 393
                            << 55;
    }
    void theToolbarsButtons() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, style);
        QFETCH(int, left);
        QFETCH(int, width);
        ProgramDir dir;
        const auto form = startProgram(dir.programPath());
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const auto* button = form->findChild<TToolButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(static_cast<int>(button->Style()), style);
        // All buttons sit 2 below the top of the toolbar and are 20 high, within its height of 24.
        QCOMPARE(button->geometry(), QRect(left, 2, width, 20));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
        QVERIFY(button->icon().isNull());
    }

    void theWindowIsCentredOnTheOuterFrame() {
        ProgramDir dir;
        const auto form = startProgram(dir.programPath());
        QCOMPARE(form->Width(), 696);
        QCOMPARE(form->Height(), 415);
        // The outer size is 8 wider and 34 higher than the client area of 688 by 381. Centring by
        // the client size instead would put the window about 4 pixels too far right and 17 too
        // low.
        const widgets::WindowPosition expected =
            widgets::centredPosition(widgets::ScreenWidth(), widgets::ScreenHeight(), 696, 415);
        QCOMPARE(form->pos(), QPoint(expected.left, expected.top));
    }

    void theLineWrapSwitchToggles() {
        ProgramDir dir;
        const auto form = startProgram(dir.programPath());
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* memo = form->findChild<TMemo*>("Memo1");
        auto* button = form->findChild<TToolButton*>("ToolButton6");
        const QString text = memo->toPlainText();
        QCOMPARE(memo->ScrollBars(), TScrollStyle::ssVertical);
        QVERIFY(!button->Down());

        struct Step {
            TScrollStyle scrollBars;
            QPlainTextEdit::LineWrapMode wrap;
            bool down;
        };
        // The first click turns wrapping off, the second turns it back on, and the third shows
        // that the switch still works after a full round.
        for (const Step& step : {Step{TScrollStyle::ssBoth, QPlainTextEdit::NoWrap, true},
                                 Step{TScrollStyle::ssVertical, QPlainTextEdit::WidgetWidth, false},
                                 Step{TScrollStyle::ssBoth, QPlainTextEdit::NoWrap, true}}) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(memo->ScrollBars(), step.scrollBars);
            QCOMPARE(memo->lineWrapMode(), step.wrap);
            QCOMPARE(memo->horizontalScrollBarPolicy(),
                     step.down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            QCOMPARE(button->Down(), step.down);
            // Wrapping changes only the display, so no line breaks may get into the text.
            QCOMPARE(memo->toPlainText(), text);
        }
    }

    void closingDestroysTheLists() {
        ProgramDir dir;
        const auto form = startProgram(dir.programPath());
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->close());
        // The form object still exists at this point, so the lists have to go when the window
        // closes and not only when the form is destroyed.
        QVERIFY(!iSysKeyWordsList);
        QVERIFY(!iUseKeyWordsList);
    }

    // Once the lists are gone, as after a start-up that a damaged program cut short, the load
    // command opens no dialog (the modal guard would catch one) and changes nothing.
    void theLoadCommandDoesNothingWithoutLists() {
        ProgramDir dir;
        const auto form = startProgram(dir.programPath());
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Emptied by hand while the window stays open, which leaves the button there to be clicked
        // without any lists behind it.
        iSysKeyWordsList.reset();
        iUseKeyWordsList.reset();
        const QString panel = panelText(*form, 1);
        QTest::mouseClick(form->findChild<TToolButton*>("ToolButton4"), Qt::LeftButton);
        // Runs the event loop for a moment, so that a dialog opened with a delay would appear
        // before the test ends and cleanup() makes its check.
        QTest::qWait(50);
        QVERIFY(!iUseKeyWordsList);
        QCOMPARE(panelText(*form, 1), panel);
    }
};

LUMRASK_GUI_TEST(StartupTest);

}  // namespace lumrask::test

#include "startup_test.moc"
