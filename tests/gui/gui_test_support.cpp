/*
 * Holds the runner of the GUI tests and the means to answer modal windows, which block the code
 * that opens them. An answer is queued as a polling timer before the action; the modal window's
 * own event loop then fires it, and it records what the window shows and closes it. Each test's
 * cleanup drops and counts answers still waiting, and asks whether the guard timer had to close a
 * window. main sets up the environment before the application object exists, then finds the test
 * class in the registry that static initialisers have filled.
 */
#include "gui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <map>

#include "app/error_report.h"
#include "lexicon/lexicon_store.h"
#include "widgets/application.h"
#include "widgets/status_bar.h"

namespace lumrask::test {

namespace {
constexpr int kPollMs = 10;
// Must stay far above kPollMs, so that a queued answer gets its turn long before the guard steps
// in.
constexpr int kGuardMs = 4000;
QString unansweredModal;
// The timers belong to qApp and are deleted later by the event loop; a QPointer turns null instead
// of dangling.
QList<QPointer<QTimer>> pendingAnswers;

// A static inside a function, so that the map exists when static initialisers of other files
// register their classes, whatever their order.
std::map<std::string, TestFactory>& registry() {
    static std::map<std::string, TestFactory> tests;
    return tests;
}
}  // namespace

void answerNextModal(std::function<void(QWidget*)> answer) {
    // A window already open at the call is not the one meant. Called from inside the results
    // window, this waits for the message box above it.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* poll = new QTimer(qApp);
    poll->setInterval(kPollMs);
    pendingAnswers.append(poll);
    QObject::connect(poll, &QTimer::timeout, [poll, before, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before) return;
        // The timer is stopped and off the list before the answer runs, because the answer may
        // open a window with an event loop of its own, in which the timer would fire again.
        // deleteLater is needed as this code runs in the timer's own signal.
        poll->stop();
        poll->deleteLater();
        pendingAnswers.removeAll(poll);
        answer(modal);
    });
    poll->start();
}

int cancelPendingAnswers() {
    int pending = 0;
    for (const QPointer<QTimer>& poll : std::exchange(pendingAnswers, {})) {
        if (!poll) continue;
        ++pending;
        poll->stop();
        poll->deleteLater();
    }
    return pending;
}

void closeNextMessageBox(BoxSeen* seen) {
    answerNextModal([seen](QWidget* modal) {
        // Another kind of window is closed with seen->shown still false, so the test fails on its
        // check instead of waiting.
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->informativeText = box->informativeText();
        seen->icon = box->icon();
        seen->okButton = box->button(QMessageBox::Ok)->text();
        // Qt's own name for the label of the informative text; a box without such text has no
        // label, hence the null test.
        const auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        seen->detailSelectable =
            detail && detail->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        seen->mainWindowVisible = Form1 && Form1->isVisible();
        // Pressed last, after everything is read, because it ends the box and its owner may then
        // destroy it.
        box->button(QMessageBox::Ok)->click();
    });
}

void answerFileDialog(const std::string& name, DialogSeen* seen, BoxSeen* box,
                      std::function<void()> next) {
    // Captured by value, since this runs after answerFileDialog has returned. The objects behind
    // seen and box must live until then.
    answerNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        seen->shown = true;
        seen->directory = dialog->directory().absolutePath() + QLatin1Char('/');
        seen->fileName = nameEdit->text();
        seen->nameFilters = dialog->nameFilters();
        seen->fileMode = dialog->fileMode();
        for (const QAbstractButton* button :
             dialog->findChild<QDialogButtonBox*>()->findChildren<QAbstractButton*>()) {
            seen->buttons.append(button->text());
        }
        if (name.empty()) {
            dialog->reject();
            return;
        }
        // Queued while the file dialog is still the active modal window, so these answers pass
        // over it and wait for the next one.
        if (box) closeNextMessageBox(box);
        if (next) next();
        nameEdit->setText(QString::fromStdString(name));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // as the Open button does
    });
}

void installModalGuard() {
    auto* guard = new QTimer(qApp);
    guard->setInterval(100);
    QObject::connect(guard, &QTimer::timeout, [] {
        static QPointer<QWidget> watched;
        static QElapsedTimer since;
        QWidget* modal = QApplication::activeModalWidget();
        // The time starts anew with each change of the active window. When a message box closes,
        // the window under it gets the full 4000 ms again.
        if (modal != watched) {
            watched = modal;
            since.start();
            return;
        }
        if (!modal || since.elapsed() < kGuardMs) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        unansweredModal = modal->metaObject()->className() + QStringLiteral(": ") +
                          (box ? box->text() : modal->windowTitle());
        // A rejected dialog gives its caller the same result as a cancel.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    });
    guard->start();
}

// Reading also clears it, so one unanswered window fails one test and not those after it.
QString takeUnansweredModal() { return std::exchange(unansweredModal, QString()); }

ProgramDir::ProgramDir() { QVERIFY(dir_.isValid()); }

std::string ProgramDir::programPath() const { return path("lumrask"); }

std::string ProgramDir::defaultLexiconPath() const { return path("lumrask.KeyWords"); }

std::string ProgramDir::path(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
}

std::string ProgramDir::write(const std::string& name, const std::string& bytes) const {
    const std::string file = path(name);
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned. Binary mode keeps "\r\n" as given.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::unique_ptr<TForm1> startProgram(const std::string& programPath) {
    // These globals outlive a window, so what the test before left must go before the new window
    // is built.
    iSysKeyWordsList.reset();
    iUseKeyWordsList.reset();
    iSysKeyCount = 0;
    iUseKeyCount = 0;
    iUseKeyDir.clear();
    return std::make_unique<TForm1>(programPath);
}

std::unique_ptr<TForm1> startShownProgram(const std::string& programPath) {
    auto form = startProgram(programPath);
    form->Show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    return form;
}

QString panelText(const TForm1& form, int panel) {
    return form.findChild<widgets::TStatusBar*>(QStringLiteral("StatusBar1"))->PanelText(panel);
}

QString editorText(const QPlainTextEdit& editor) {
    QString text = editor.document()->toRawText();
    // toRawText separates paragraphs with U+2029, not with "\n".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// Returns a value only so that LUMRASK_GUI_TEST can call it in the initialiser of a static
// variable.
bool registerTest(const char* name, TestFactory factory) {
    registry()[name] = std::move(factory);
    return true;
}

}  // namespace lumrask::test

// lumrask_gui_tests CLASS [QtTest options]: the error report is the program's own, with the
// desktop program's title. The user's settings and data folder are a temporary folder's, made
// before anything reads them, so that no test sees the real user's or leaves anything there.
int main(int argc, char** argv) {
    // Declared before the application object, so it is destroyed, and its folder removed, after
    // it.
    const QTemporaryDir home;
    if (!home.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    lumrask::widgets::TApplication app(argc, argv);
    const QTemporaryDir settings;
    if (!settings.isValid()) return 2;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    lumrask::installErrorReport(app, LUMRASK_PROGRAM_PATH);
    lumrask::test::installModalGuard();
    QStringList args = app.arguments();
    const auto& tests = lumrask::test::registry();
    const auto test = args.size() > 1 ? tests.find(args[1].toStdString()) : tests.end();
    // Without a class name, or with an unknown one, the registered names are printed and the exit
    // code is 2.
    if (test == tests.end()) {
        for (const auto& [name, factory] : tests) std::fprintf(stderr, "%s\n", name.c_str());
        return 2;
    }
    // QtTest would take the class name for the name of a test function; the program name stays as
    // the first argument.
    args.removeAt(1);
    const std::unique_ptr<QObject> object = test->second();
    return QTest::qExec(object.get(), args);
}
