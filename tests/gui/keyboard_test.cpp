// Working from the keyboard: Tab out of the editor and round the toolbar, the shortcuts and
// their tooltips, and Escape on the results and keyword list windows.
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include "results/keyword_list_form.h"
#include "results_test_support.h"
#include "widgets/memo.h"

namespace lumrask::test {

// Sends keys to the shown main window and checks where the focus goes and which windows open or
// close. init starts a new program for each test, with a user lexicon of just "zzq" and the text
// "zzq中国" in the editor, so the results tell which lexicon was searched. Windows that a key or
// click opens are modal, so their answers are queued before it is sent.
class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

    // Names are compared instead of pointers, so a failure prints which control had the focus; no
    // focus gives an empty string.
    QString focused() const {
        const QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName() : QString();
    }

  private slots:
    void init() {
        dir_ = std::make_unique<ProgramDir>();
        // Must be written before the program starts: this is the name of the default user lexicon
        // beside the program.
        dir_->write("lumrask.KeyWords", "zzq\r\n");
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
        form_->activateWindow();
        // Only an active window gives its controls the keyboard focus, so the focus checks would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        form_->Memo1->setPlainText(QStringLiteral("zzq中国"));
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        LUMRASK_CHECK_MODALS();
    }

    // No tab is typed; the separator is skipped.
    void tabMovesTheFocusOutOfTheEditorAndRoundTheToolbar() {
        form_->Memo1->setFocus();
        QCOMPARE(focused(), QStringLiteral("Memo1"));
        // The order expected, one Tab for each name. ToolButton9 comes after ToolButton10, and the
        // last Tab returns to the editor and closes the circle.
        for (const char* next :
             {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton6",
              "ToolButton7", "ToolButton8", "ToolButton10", "ToolButton9", "Memo1"}) {
            // The key goes to the control that has the focus now, so each step starts where the
            // one before ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focused(), QString::fromLatin1(next));
        }
        QTest::keyClick(form_->Memo1, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), QStringLiteral("ToolButton9"));
        // The unchanged text shows that neither Tab nor Shift+Tab typed anything.
        QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("zzq中国"));
    }

    // A click on a button leaves the focus in the editor.
    void aClickKeepsTheFocusInTheEditor() {
        form_->Memo1->setFocus();
        // The button can be reached by Tab, as the test above shows, yet a click must not move the
        // focus to it.
        QTest::mouseClick(form_->ToolButton6, Qt::LeftButton);
        QCOMPARE(focused(), QStringLiteral("Memo1"));
    }

    void theExtractionShortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("system");  // 中国 is found
        QTest::addColumn<bool>("user");    // zzq is found
        // With "zzq中国" in the editor, F5 must list both words, F6 only 中国 and F7 only zzq.
        QTest::newRow("F5: both lexicons") << int(Qt::Key_F5) << true << true;
        QTest::newRow("F6: the system lexicon") << int(Qt::Key_F6) << true << false;
        QTest::newRow("F7: the user lexicon") << int(Qt::Key_F7) << false << true;
    }
    void theExtractionShortcuts() {
        QFETCH(int, key);
        QFETCH(bool, system);
        QFETCH(bool, user);
        form_->Memo1->setFocus();
        ResultsSeen seen;
        answerResults(&seen);
        QTest::keyClick(form_->Memo1, Qt::Key(key));
        // Waits for the window, so the test does not depend on the results being done when
        // keyClick returns.
        QTRY_VERIFY(seen.shown);
        // The bars on both sides make the word fill a whole cell, so a longer keyword that
        // contains it does not count.
        QCOMPARE(seen.rows.filter(QStringLiteral("|中国|")).size(), system ? 1 : 0);
        QCOMPARE(seen.rows.filter(QStringLiteral("|zzq|")).size(), user ? 1 : 0);
    }

    void ctrlOOpensTheArticleDialog() {
        DialogSeen seen;
        // The empty name cancels the dialog, so no article is loaded.
        answerFileDialog("", &seen);
        QTest::keyClick(form_->Memo1, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(seen.shown);
        // The first filter, with its list of article types, tells this dialog from other file
        // dialogs.
        QCOMPARE(seen.nameFilters.first(),
                 QStringLiteral(
                     "文章文件 (*.txt *.html *.htm *.xhtml *.docx *.odt *.pdf *.md *.markdown)"));
    }

    // Every button says what it does; the shortcut's key stands at the end.
    void everyToolbarButtonHasATooltip_data() {
        QTest::addColumn<bool>("results");  // a button of the results window
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // An empty key marks a button without a shortcut.
        for (const auto& [name, key] :
             {std::pair{"ToolButton1", "F5"}, std::pair{"ToolButton2", "F6"},
              std::pair{"ToolButton3", "F7"}, std::pair{"ToolButton4", ""},
              std::pair{"ToolButton6", ""}, std::pair{"ToolButton7", ""},
              std::pair{"ToolButton8", "Ctrl+O"}, std::pair{"ToolButton10", ""}}) {
            QTest::addRow("main window, %s", name) << false << name << key;
        }
        for (const char* name : {"ToolButton1", "ToolButton2"}) {
            QTest::addRow("results window, %s", name) << true << name << "";
        }
    }
    void everyToolbarButtonHasATooltip() {
        QFETCH(bool, results);
        QFETCH(QString, name);
        QFETCH(QString, key);
        // Built for the rows of the results window and never shown; a tooltip can be read without
        // that.
        TForm2 form2(form_.get());
        const QWidget* window = results ? static_cast<QWidget*>(&form2) : form_.get();
        const QString tip = window->findChild<widgets::TToolButton*>(name)->toolTip();
        // The length rules out a tooltip that is only a key, such as " (F5)" with its 5
        // characters.
        QVERIFY2(tip.size() > 8, qPrintable(tip));
        if (key.isEmpty()) {
            QVERIFY2(!tip.endsWith(')'), qPrintable(tip));
        } else {
            // For F5 the tooltip must end in " (F5)"; one without a key may not end in a bracket
            // at all, so a stray shortcut is noticed.
            QVERIFY2(tip.endsWith(" (" + key + ")"), qPrintable(tip));
        }
    }

    // Escape closes the keyword list window and then the results window; an in-place edit takes
    // the first Escape itself, and the main window takes none.
    void escapeClosesTheResultsAndKeywordListWindows() {
        // What happens in the nested windows is kept in these flags and checked after they have
        // closed, because a failed check inside an answer would leave only that answer, not the
        // test.
        bool listClosed = false, editEnded = false, openAfterEdit = false, resultsClosed = false;
        ResultsSeen seen;
        answerResults(&seen, [&](TForm2* results) {
            // Queued before the click on ToolButton2, which opens the keyword list above the
            // results window.
            answerNextModal([&](QWidget* modal) {
                auto* list = qobject_cast<TForm3*>(modal);
                // close() returns a bool; the comma with void() lets the answer return nothing in
                // the same statement.
                if (!list) return modal->close(), void();
                QTest::keyClick(list->Memo1, Qt::Key_Escape);
                listClosed = !list->isVisible();
                // Closes the list even if Escape did not, so that the test goes on and fails on
                // listClosed instead of waiting for the guard.
                list->close();
            });
            clickButton(results, "ToolButton2");

            widgets::TStringGrid* grid = gridOf(results);
            const QModelIndex cell = grid->model()->index(0, 0);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            // A QPointer because Escape may delete the editor; a null pointer then also counts as
            // a finished edit.
            const QPointer<QLineEdit> editor =
                grid->findChild<QLineEdit*>(QStringLiteral("InplaceEditor"));
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Escape);
            editEnded = !editor || !editor->isVisible();
            openAfterEdit = results->isVisible();
            // The second Escape goes to the grid, with no edit open any more, and must now close
            // the window.
            QTest::keyClick(grid, Qt::Key_Escape);
            resultsClosed = !results->isVisible();
        });
        // The answers above run during this click, so the flags are set when it returns.
        QTest::mouseClick(form_->ToolButton1, Qt::LeftButton);
        QVERIFY(seen.shown);
        QVERIFY(listClosed);
        QVERIFY(editEnded);
        QVERIFY(openAfterEdit);
        QVERIFY(resultsClosed);

        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QVERIFY(form_->isVisible());
    }
};

LUMRASK_GUI_TEST(KeyboardTest);

}  // namespace lumrask::test

#include "keyboard_test.moc"
