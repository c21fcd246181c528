#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "app/main_form.h"

namespace lumrask::test {

// Answers the next modal window that opens after this call, from inside its own event loop.
// Call it before the action that opens the window.
void answerNextModal(std::function<void(QWidget*)> answer);

// Drops the answers no window came for, and says how many there were; each test's cleanup
// calls it, so that an answer cannot outlive its test.
int cancelPendingAnswers();

// What a message box showed; closeNextMessageBox fills it and presses OK.
struct BoxSeen {
    bool shown = false;
    QString caption;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool mainWindowVisible = false;  // whether the main window was on screen meanwhile
    QString okButton;                // the OK button's text
    bool detailSelectable = false;   // whether the informative text can be selected for copying
};
void closeNextMessageBox(BoxSeen* seen);

// What a file dialog showed as it opened.
struct DialogSeen {
    bool shown = false;
    QString directory;  // with a '/' at the end
    QString fileName;
    QStringList nameFilters;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QStringList buttons;  // the texts of the dialog's buttons
};

// Answers the next file dialog: types name (a full path) into it and accepts, or cancels when
// name is empty. A message box that follows is closed and recorded in *box; `next` runs just
// before the dialog is accepted, to answer the window that follows it.
void answerFileDialog(const std::string& name, DialogSeen* seen, BoxSeen* box = nullptr,
                      std::function<void()> next = {});

// Closes any modal window that stays open unanswered for a few seconds, so that a missing
// answer fails the test instead of hanging it; takeUnansweredModal tells whether it had to.
void installModalGuard();
QString takeUnansweredModal();

// For each test's cleanup: no window went unanswered and no answer waits for a window.
#define LUMRASK_CHECK_MODALS()                                       \
    do {                                                             \
        QCOMPARE(::lumrask::test::takeUnansweredModal(), QString()); \
        QCOMPARE(::lumrask::test::cancelPendingAnswers(), 0);        \
    } while (false)

// A program directory of its own, with the program's path inside it and its default user
// lexicon beside it.
class ProgramDir {
  public:
    ProgramDir();
    std::string programPath() const;
    std::string defaultLexiconPath() const;
    std::string path(const std::string& name) const;
    std::string write(const std::string& name, const std::string& bytes) const;

  private:
    QTemporaryDir dir_;
};

// Starts the main window as the program does: the store as at process start, then the window.
std::unique_ptr<TForm1> startProgram(const std::string& programPath);
// The same, then shown on the screen; nullptr when the window never got there.
std::unique_ptr<TForm1> startShownProgram(const std::string& programPath);

// The main window's controls, found by their names.
QString panelText(const TForm1& form, int panel);

// An editor's text exactly as it holds it, lines ended by "\n": toPlainText() gives a no-break
// space as a space.
QString editorText(const QPlainTextEdit& editor);

// Test classes register here; the runner runs the one named on its command line.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(const char* name, TestFactory factory);

#define LUMRASK_GUI_TEST(Class)           \
    static const bool registered##Class = \
        ::lumrask::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); })

// The same for a class that looks at the real screen: it runs under Xvfb, on the xcb platform.
#define LUMRASK_XVFB_TEST(Class) LUMRASK_GUI_TEST(Class)

}  // namespace lumrask::test
