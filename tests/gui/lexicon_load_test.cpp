// The "载入词库" command: the dialog as it opens, what each kind of file gives, a failed load
// and a long one, which runs under a progress window that can cancel it.
#include <sys/stat.h>

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <fstream>

#include "lexicon/lexicon_store.h"
#include "results_test_support.h"
#include "widgets/background_work.h"
#include "widgets/memo.h"
#include "widgets/status_bar.h"
#include "widgets/tool_bar.h"

namespace lumrask::test {

namespace {

// What the progress window of a long load showed; the answer cancels it when asked to.
struct ProgressSeen {
    bool shown = false;
    QString label;
    QString cancelButton;
    bool applicationModal = false;  // the main window takes no input meanwhile
};

// The lambda copies the pointer and not the struct, so the caller's ProgressSeen has to stay alive
// until the modal window has been answered.
void answerProgress(ProgressSeen* seen, bool cancel) {
    answerNextModal([=](QWidget* modal) {
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        // A modal window of another kind, such as an error box, is closed so that it cannot hold
        // up the test. The fields then keep their defaults, and the caller's check of shown fails.
        if (!progress) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->label = progress->labelText();
        seen->cancelButton = progress->findChild<QPushButton*>()->text();
        seen->applicationModal = progress->windowModality() == Qt::ApplicationModal;
        // The click comes last: cancelling a QProgressDialog resets and normally hides it, and its
        // texts and modality are to be read while it is still up.
        if (cancel) progress->findChild<QPushButton*>()->click();
    });
}

// Copies the global user lexicon in its own order as raw GBK bytes, with empty and repeated
// entries kept, so that a comparison covers order and duplicates as well as the words.
std::vector<std::string> userEntries() {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < iUseKeyWordsList->count(); ++i) {
        entries.emplace_back(iUseKeyWordsList->entry(i));
    }
    return entries;
}

// Makes each byte one Latin-1 character, so GBK entries compare byte for byte and print on failure
// without being decoded: D6 D0 becomes two characters, U+00D6 and U+00D0. Passing the size keeps
// bytes after a NUL.
QStringList asStrings(const std::vector<std::string>& entries) {
    QStringList list;
    for (const std::string& e : entries) list.append(QString::fromLatin1(e.data(), e.size()));
    return list;
}

const std::string kZhong = "\xD6\xD0";  // 中 in GBK
const std::string kWen = "\xCE\xC4";    // 文 in GBK

// A lexicon whose load takes a while: lines of GBK text, each a word of its own.
std::string writeLongLexicon(const ProgramDir& dir, int lines) {
    const std::string path = dir.path("long.KeyWords");
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < lines; ++i) file << kZhong << i << "\r\n";
    // The stream's destructor flushes and closes the file on return, so the load that follows
    // reads all of it.
    return path;
}
// The load has to be still running when the progress window is due. With far fewer lines it could
// end first, and the checks that the window was shown would fail.
constexpr int kLongLexiconLines = 2000000;

}  // namespace

class LexiconLoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    // Declared after dir_ and so destroyed before it, even when cleanup does not run: the window
    // goes before the directory it was started from.
    std::unique_ptr<TForm1> form_;

    // The file dialog is modal and holds this call until it is answered, so answerFileDialog has
    // to be called first. When the click returns, the load has ended, failed or been cancelled,
    // and tests check the outcome directly.
    void clickLoad() {
        QTest::mouseClick(form_->findChild<widgets::TToolButton*>("ToolButton4"), Qt::LeftButton);
    }

  private slots:
    void init() {
        dir_ = std::make_unique<ProgramDir>();
        // Written before the program starts, because start-up reads it. The entries x and y are
        // the baseline that the tests of failed and cancelled loads compare with.
        dir_->write("lumrask.KeyWords", "x\r\ny\r\n");
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        LUMRASK_CHECK_MODALS();
    }

    void theDialogOpensInTheProgramsDirectoryWithAnEmptyNameEveryTime() {
        const std::string other = dir_->write("other.KeyWords", "a\r\n");
        // The first round loads a file, the second answers with an empty name, which cancels. The
        // second round is the one that shows that neither the name nor anything else of the
        // earlier choice is carried over.
        for (const std::string& answer : {other, std::string()}) {
            DialogSeen seen;
            answerFileDialog(answer, &seen);
            clickLoad();
            QVERIFY(seen.shown);
            QCOMPARE(seen.directory.toStdString(), dir_->path(""));
            QCOMPARE(seen.fileName, QString());
            QCOMPARE(seen.nameFilters,
                     (QStringList{QStringLiteral("用户词库文件 .KeyWords (*.KeyWords)"),
                                  QStringLiteral("所有文件 (*)")}));
            // AnyFile also accepts the name of a file that does not exist.
            // aFailedLoadKeepsTheLexiconLoadedBefore needs this to get a missing file past the
            // dialog.
            QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
            // Qt's own texts are Chinese too.
            QCOMPARE(seen.buttons,
                     (QStringList{QStringLiteral("打开(&O)"), QStringLiteral("取消")}));
        }
    }

    void loadingAFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");  // GBK bytes, one Latin-1 character a byte
        QTest::addColumn<QString>("message");      // of the box that follows, if any
        // Lets a row list its words in braces as GBK bytes and puts them in the form that
        // loadingAFile makes of userEntries(), so both sides compare alike.
        const auto entries = [](std::vector<std::string> e) { return asStrings(e); };
        // The line break at the end closes the last line and opens no further one: two entries,
        // not a third empty one.
        QTest::newRow("two lines") << QByteArray("a\r\nb\r\n") << entries({"a", "b"}) << "";
        QTest::newRow("empty file") << QByteArray() << entries({}) << "";
        // An empty line between others counts as an entry, which makes three here, and the last
        // line counts without a line break.
        QTest::newRow("an empty line inside")
            << QByteArray("a\r\n\r\nb") << entries({"a", "", "b"}) << "";
        // A repeated word is not merged, so the panel counts lines and not distinct words.
        QTest::newRow("the same word twice")
            << QByteArray("a\r\na\r\n") << entries({"a", "a"}) << "";
        // The space stays part of the word. Lines are not trimmed.
        QTest::newRow("GBK, a leading space")
            << QByteArray::fromStdString(" " + kZhong + kWen + "\r\n" + kWen)
            << entries({" " + kZhong + kWen, kWen}) << "";
        // The mark is dropped and must not end up in the first word. The text is converted to GBK,
        // so E4 B8 AD is stored as D6 D0.
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\r\nb")
            << entries({kZhong + kWen, "b"}) << "";
        // LF alone ends a line as CR LF does, and UTF-8 is recognised without a mark and without a
        // message.
        QTest::newRow("UTF-8 without one")
            << QByteArray("\xE4\xB8\xAD\n\xE6\x96\x87\n") << entries({kZhong, kWen}) << "";
        // The length is given because the text holds NUL bytes, at the first of which QByteArray
        // would otherwise stop: 2 bytes of mark, 4 for 中文, 4 for CR LF and 2 for the a make 12.
        QTest::newRow("UTF-16 little-endian")
            << QByteArray("\xFF\xFE\x2D\x4E\x87\x65\r\0\n\0a\0", 12)
            << entries({kZhong + kWen, "a"}) << "";
        QTest::newRow("UTF-16 big-endian")
            << QByteArray("\xFE\xFF\x4E\x2D\0\n\x65\x87", 8) << entries({kZhong, kWen}) << "";
        QTest::newRow("UTF-8 with lines GBK cannot hold")
            << QByteArray("a\n\xF0\x9F\x98\x80\nb\n\xED\x95\x9C\n") << entries({"a", "b"})
            << "用户词库中有2行含有GBK无法表示的字符，没有载入（第一处在第2行）。";
        QTest::newRow("UTF-8 with a bad byte")
            << QByteArray(
                   "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96"
                   "\x87\xE4\xB8\xAD\xE6\x96\x87\n\xFF\nb")
            << entries({kZhong + kWen + kZhong + kWen + kZhong + kWen + kZhong + kWen, "b"})
            << "用户词库中有1处无效的UTF-8字节序列，已读作替换字符（第一处在偏移25字节处）。\n"
               "用户词库中有1行含有GBK无法表示的字符，没有载入（第一处在第2行）。";
        // The bytes of the little-endian row without their first two. The same words load, but the
        // box says that the encoding was judged from the characters.
        QTest::newRow("UTF-16 without a byte order mark")
            << QByteArray("\x2D\x4E\x87\x65\r\0\n\0a\0", 10) << entries({kZhong + kWen, "a"})
            << "用户词库没有字节顺序标记，已按其中的字符当作UTF-16LE读入。";
        // FF at offset 1 is valid in neither encoding. Unlike in the UTF-8 row with a bad byte, it
        // is neither replaced nor is its line dropped: the entry keeps the byte as it is.
        QTest::newRow("neither UTF-8 nor GBK")
            << QByteArray("a\xFF\r\nb") << entries({"a\xFF", "b"})
            << "用户词库既不是有效的UTF-"
               "8，也不是有效的GBK：已按GBK读入，有1处是GBK不允许的字节（第一处在"
               "偏移1字节处）。";
    }
    void loadingAFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QFETCH(QString, message);
        const std::string file = dir_->write("chosen.KeyWords", bytes.toStdString());
        // Taken before the load to show that loading a user lexicon leaves the first panel as it
        // was.
        const QString panel0 = panelText(*form_, 0);
        DialogSeen seen;
        BoxSeen box;
        // Only a row with a message expects a box. In the others box keeps its defaults, which the
        // comparisons of shown and text below rely on.
        answerFileDialog(file, &seen, message.isEmpty() ? nullptr : &box);
        clickLoad();
        QVERIFY(seen.shown);
        QCOMPARE(asStrings(userEntries()), entries);
        QCOMPARE(iUseKeyCount, entries.size());
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户%1词条").arg(entries.size()));
        QCOMPARE(panelText(*form_, 0), panel0);
        QCOMPARE(box.shown, !message.isEmpty());
        QCOMPARE(box.text, message);
        if (box.shown) QCOMPARE(box.caption, QStringLiteral("Lumrask"));
        // Loading another file does not move iUseKeyDir, which goes on holding the path of the
        // default file.
        QCOMPARE(iUseKeyDir, dir_->defaultLexiconPath());
    }

    void cancellingChangesNothing() {
        DialogSeen seen;
        // An empty answer stands for cancelling the dialog.
        answerFileDialog("", &seen);
        clickLoad();
        QVERIFY(seen.shown);
        QCOMPARE(userEntries(), (std::vector<std::string>{"x", "y"}));
        QCOMPARE(iUseKeyCount, 2);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
    }

    void aSecondFileReplacesTheFirst() {
        // The system lexicon's size before the loads. The checks after the loop show that
        // replacing the user's words leaves it alone.
        const int32_t system = iSysKeyWordsList->count();
        // The second file is the shorter one on purpose: a load that appended would leave four
        // entries, and one that only overwrote from the front would leave three, where one is
        // expected.
        for (const auto& [name, content, expected] :
             {std::tuple{"first.KeyWords", "a\r\nb\r\nc\r\n",
                         std::vector<std::string>{"a", "b", "c"}},
              std::tuple{"second.KeyWords", "d\r\n", std::vector<std::string>{"d"}}}) {
            DialogSeen seen;
            answerFileDialog(dir_->write(name, content), &seen);
            clickLoad();
            QCOMPARE(userEntries(), expected);
            QCOMPARE(panelText(*form_, 1), QStringLiteral("用户%1词条").arg(expected.size()));
        }
        QCOMPARE(iSysKeyWordsList->count(), system);
        QCOMPARE(iSysKeyCount, system);
    }

    // The name is typed in by hand: the dialog takes it as it stands and the load fails. The
    // lexicon loaded before stays, with its count and its file name, and "用户词库" finds its
    // words.
    void aFailedLoadKeepsTheLexiconLoadedBefore() {
        // Only the path is made, no file, so opening it fails with the system's "No such file or
        // directory", which the box repeats.
        const std::string missing = dir_->path("missing");
        DialogSeen seen;
        BoxSeen box;
        answerFileDialog(missing, &seen, &box);
        clickLoad();
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, QStringLiteral("Lumrask"));
        QCOMPARE(box.text, QString::fromStdString("无法打开文件 " + missing +
                                                  "：No such file or directory。"));
        QCOMPARE(userEntries(), (std::vector<std::string>{"x", "y"}));
        QCOMPARE(iUseKeyCount, 2);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("lumrask.KeyWords"));

        // With x and y still loaded, "xyx" holds x twice and y once, which gives the rows "1.|x|2"
        // and "2.|y|1". This shows that the kept lexicon still works and does not merely keep its
        // count.
        form_->Memo1->setPlainText(QStringLiteral("xyx"));
        ResultsSeen results;
        answerResults(&results);
        clickButton(form_.get(), "ToolButton3");
        QCOMPARE(results.rows, (QStringList{"1.|x|2", "2.|y|1"}));

        // The window goes on working.
        DialogSeen again;
        answerFileDialog(dir_->write("good.KeyWords", "g"), &again);
        clickLoad();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户1词条"));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("good.KeyWords"));
    }

    // Panel 2 names the loaded file; its tooltip gives the whole path.
    void theThirdPanelNamesTheLoadedFile() {
        auto* status = form_->findChild<widgets::TStatusBar*>("StatusBar1");
        QCOMPARE(status->PanelHint(2), QString::fromStdString(dir_->defaultLexiconPath()));
        // A Chinese file name, so that the path also has to pass as UTF-8 through the dialog, the
        // panel and the tooltip.
        const std::string other = dir_->write("其他.KeyWords", "a\r\n");
        DialogSeen seen;
        answerFileDialog(other, &seen);
        clickLoad();
        QCOMPARE(panelText(*form_, 2), QStringLiteral("其他.KeyWords"));
        QCOMPARE(status->PanelHint(2), QString::fromStdString(other));
    }

    // A load that takes a while shows its progress window over the blocked main window, in
    // Chinese, and the lexicon arrives when it ends.
    void aLongLoadShowsItsProgress() {
        form_->BackgroundWork1->ShowAfter = 0;
        const std::string file = writeLongLexicon(*dir_, kLongLexiconLines);
        DialogSeen seen;
        ProgressSeen progress;
        // The progress window comes up after the file dialog, so its handler is passed on as a
        // callback. Set here directly, it would take the file dialog for the next modal window and
        // close it.
        answerFileDialog(file, &seen, nullptr, [&progress] { answerProgress(&progress, false); });
        clickLoad();
        QVERIFY(progress.shown);
        QCOMPARE(progress.label, QStringLiteral("正在载入用户词库 long.KeyWords……"));
        QCOMPARE(progress.cancelButton, QStringLiteral("取消"));
        QVERIFY(progress.applicationModal);
        QCOMPARE(iUseKeyWordsList->count(), kLongLexiconLines);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户%1词条").arg(kLongLexiconLines));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("long.KeyWords"));
    }

    // Cancelling returns at once and keeps the lexicon loaded before, also once the cancelled
    // load has run to its end; the next load waits for it and then succeeds.
    void cancellingALongLoadKeepsTheLexiconLoadedBefore() {
        form_->BackgroundWork1->ShowAfter = 0;
        const std::string file = writeLongLexicon(*dir_, kLongLexiconLines);
        DialogSeen seen;
        ProgressSeen progress;
        answerFileDialog(file, &seen, nullptr, [&progress] { answerProgress(&progress, true); });
        clickLoad();
        QVERIFY(progress.shown);
        // Run twice, right after the cancel and once the cancelled load has ended. A failing
        // QCOMPARE returns from the lambda only: the failure is recorded, but the test goes on.
        const auto kept = [this] {
            QCOMPARE(userEntries(), (std::vector<std::string>{"x", "y"}));
            QCOMPARE(iUseKeyCount, 2);
            QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
            QCOMPARE(panelText(*form_, 2), QStringLiteral("lumrask.KeyWords"));
        };
        kept();
        form_->BackgroundWork1->WaitForCancelled();
        // Delivers what the ended load may have queued for the main thread, so that a late result
        // would show in the second kept().
        QCoreApplication::processEvents();
        kept();

        DialogSeen again;
        answerFileDialog(dir_->write("good.KeyWords", "g"), &again);
        clickLoad();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户1词条"));
    }

    // A FIFO would hold the window until something writes to it, a device might never end:
    // both are refused by name, as a file that cannot be opened is.
    void aFileThatIsNotARegularFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "a FIFO";
        QTest::newRow("a character device") << "a character device";
    }
    void aFileThatIsNotARegularFileIsRefused() {
        QFETCH(QString, kind);
        // /dev/zero serves as the character device: reading it gives bytes without end, so a load
        // that tried to read it through would not return.
        std::string path = "/dev/zero";
        if (kind == "a FIFO") {
            path = dir_->path("fifo.KeyWords");
            // Nothing opens the FIFO for writing, so an ordinary blocking open for reading would
            // hang the test here.
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        }
        DialogSeen seen;
        BoxSeen box;
        answerFileDialog(path, &seen, &box);
        clickLoad();
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QString::fromStdString("无法打开文件 " + path) +
                               QStringLiteral("：它是") +
                               (kind == "a FIFO" ? QStringLiteral("命名管道（FIFO）")
                                                 : QStringLiteral("字符设备")) +
                               QStringLiteral("，不是普通文件。"));
        // A failed load keeps the lexicon loaded before.
        QCOMPARE(iUseKeyWordsList->count(), 2);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
    }

    void theNextStartLoadsTheDefaultFileAgain() {
        DialogSeen seen;
        answerFileDialog(dir_->write("other.KeyWords", "o"), &seen);
        clickLoad();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户1词条"));
        form_->close();
        // The new program starts while the closed window still exists. The assignment destroys the
        // old one afterwards.
        form_ = startProgram(dir_->programPath());
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
    }

    // Refused by name, before anything is loaded or remembered: it never comes back at a start.
    void aFileThatIsPlainlyNoTextIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::newRow("PDF") << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n") << "PDF";
        // The length is given because of the NUL bytes, here and in the two rows below.
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "PNG图像";
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << "JPEG图像";
        // A .docx document is a zip archive and starts with the bytes of one, so the message names
        // zip and not Word.
        QTest::newRow("Word") << QByteArray("PK\x03\x04\x14\0\x06\0", 8) << "zip压缩";
    }
    void aFileThatIsPlainlyNoTextIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        // Removed first, so that the empty value at the end proves that the refused file was not
        // remembered, whatever earlier tests left there.
        QSettings().remove(QStringLiteral("UserLexicon/lastLoaded"));
        // The name has the lexicon's own ending, so the refusal can only rest on the content.
        const std::string path = dir_->write("picked.KeyWords", bytes.toStdString());
        DialogSeen seen;
        BoxSeen box;
        answerFileDialog(path, &seen, &box);
        clickLoad();
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QStringLiteral("无法把 ") + QString::fromStdString(path) +
                               QStringLiteral(" 载入为用户词库：它是") + kind +
                               QStringLiteral("文件，不是文本。"));
        QCOMPARE(userEntries(), (std::vector<std::string>{"x", "y"}));
        QCOMPARE(panelText(*form_, 2), QStringLiteral("lumrask.KeyWords"));
        QCOMPARE(QSettings().value(QStringLiteral("UserLexicon/lastLoaded")).toString(), QString());
    }

    // One remembered before such files were refused is reported once, then forgotten.
    void aRememberedFileThatIsNoTextIsReportedOnce() {
        const std::string pdf = dir_->write("old.KeyWords", "%PDF-1.4\n");
        // Without this the start would find the default file and load that, as
        // theNextStartLoadsTheDefaultFileAgain shows, and the remembered one would not be tried.
        QVERIFY(QFile::remove(QString::fromStdString(dir_->defaultLexiconPath())));
        // Set directly, because a load through the dialog would refuse the file and not remember
        // it.
        QSettings().setValue(QStringLiteral("UserLexicon/lastLoaded"), QString::fromStdString(pdf));
        form_->close();
        BoxSeen box;
        // Has to come before the start, since the box comes up while the program is starting.
        closeNextMessageBox(&box);
        form_ = startProgram(dir_->programPath());
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("无法把 ") + QString::fromStdString(pdf) +
                               QStringLiteral(" 载入为用户词库：它是PDF文件，不是文本。"));
        form_->close();
        form_ = startShownProgram(dir_->programPath());  // no box this time
        QVERIFY(form_);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户0词条"));
    }

    // "文件" > "卸载用户词库": the words go, the panels say so, and the next start does not load
    // the file that was loaded last.
    void aLoadedLexiconCanBeUnloaded() {
        DialogSeen seen;
        answerFileDialog(dir_->write("other.KeyWords", "o\r\n"), &seen);
        clickLoad();
        QCOMPARE(panelText(*form_, 2), QStringLiteral("other.KeyWords"));
        // With the default file left in place the next start would load its two words, and the
        // check for an empty lexicon at the end would say nothing about the unloaded file.
        QVERIFY(QFile::remove(QString::fromStdString(dir_->defaultLexiconPath())));
        const auto* file = form_->findChild<QMenu*>(QStringLiteral("FileMenu"));
        for (QAction* action : file->actions()) {
            if (action->text() == QStringLiteral("卸载用户词库(&U)")) action->trigger();
        }
        QCOMPARE(iUseKeyWordsList->count(), 0);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户0词条"));
        QCOMPARE(panelText(*form_, 2), QString());

        // The text holds the word just unloaded and both words of the default file. None of them
        // may be found, so the results show their one empty row.
        form_->Memo1->setPlainText(QStringLiteral("oxy"));
        ResultsSeen results;
        answerResults(&results);
        clickButton(form_.get(), "ToolButton3");
        QCOMPARE(results.rows, QStringList{"1.||"});

        form_->close();
        form_ = startProgram(dir_->programPath());
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户0词条"));
        QCOMPARE(panelText(*form_, 2), QString());
    }
};

LUMRASK_GUI_TEST(LexiconLoadTest);

}  // namespace lumrask::test

#include "lexicon_load_test.moc"
