// "导出到Excel" in the results window: the workbook it writes, the desktop's opening of it and
// the message it shows, also when the desktop has no program to open it.
#include <sys/resource.h>

#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "lexicon/lexicon_store.h"
#include "results_test_support.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

// Drives the export buttons of the results window from end to end and checks the message box, the
// files on disk and the URLs handed to the desktop. exportResults is the path of the workbook
// tests: it loads a lexicon and an article, opens the results from the main window and exports
// from inside that window; the CSV test takes the same path with another button. init sends output
// to a temporary folder and file URLs to openFile, so no real program starts. These settings
// belong to the whole process, so cleanup must undo them.
class ExcelExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<QTemporaryDir> books_;
    // The URLs in the order openFile got them; an empty list means nothing was handed to the
    // desktop.
    QList<QUrl> opened_;

    // Extracts the article with the user lexicon, runs `edit` on the results and exports them.
    BoxSeen exportResults(const std::string& lexicon, const std::string& article,
                          std::function<void(TForm2*)> edit = {}) {
        // startProgram resets this global pointer, so it can be used only after init has started
        // the main window.
        iUseKeyWordsList->loadFromText(lexicon);
        form_->Memo1->setTextBytes(article);
        ResultsSeen seen;
        BoxSeen box;
        // The answer must be queued before the click on ToolButton3: it runs while that click is
        // still being handled, and box is read as soon as the click returns.
        answerResults(&seen, [&box, edit](TForm2* results) {
            // Runs after the extraction and before the export, so a test can change cells, or
            // limits of the process, for the export alone.
            if (edit) edit(results);
            // Queued from inside the results window, so that answerNextModal remembers that window
            // as already open and waits for the box above it.
            closeNextMessageBox(&box);
            clickButton(results, "ToolButton1");
        });
        clickButton(form_.get(), "ToolButton3");
        return box;
    }

  public slots:
    // Qt calls this slot by name. It is not a private slot, because QtTest would then run it as a
    // test.
    void openFile(const QUrl& url) { opened_.append(url); }

  private slots:
    void init() {
        books_ = std::make_unique<QTemporaryDir>();
        // Only the temporary folder exists at this point; the export has to make the books folder
        // in it.
        qputenv("LUMRASK_WORKBOOK_DIR", (books_->path() + "/books").toUtf8());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
        // One object serves all tests and data rows, so URLs from the test before would still be
        // here.
        opened_.clear();
        dir_ = std::make_unique<ProgramDir>();
        form_ = startShownProgram(dir_->programPath());
        // The form is null when the window never reached the screen. A failure in init makes
        // QtTest skip the test function, which would otherwise use that null pointer.
        QVERIFY(form_);
    }
    void cleanup() {
        // The window goes first, while its program directory still exists.
        form_.reset();
        dir_.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        qunsetenv("LUMRASK_WORKBOOK_DIR");
        // Comes last because a failed QCOMPARE returns from cleanup at once, and the settings
        // above would then stay for the next test.
        LUMRASK_CHECK_MODALS();
    }

    void theWorkbookIsWrittenOpenedAndNamedInTheMessage() {
        // The arguments of setCellText are column, then row, with the heading in row 0: (1, 1) is
        // the keyword of the first result and (2, 2) the count of the second.
        const BoxSeen box = exportResults("ab\r\nb\r\n", "abab", [](TForm2* results) {
            gridOf(results)->setCellText(1, 1, QStringLiteral("改过"));
            gridOf(results)->setCellText(2, 2, QString());
        });
        QVERIFY(box.shown);
        // The heading counts as a row: one heading and two keywords make 3 rows.
        QCOMPARE(box.text, QStringLiteral("导出了3行3列数据到Excel，导出完毕！"));
        const QStringList books = QDir(books_->path() + "/books").entryList(QDir::Files);
        QCOMPARE(books.size(), 1);
        const QString path = books_->path() + "/books/" + books[0];
        QVERIFY2(books[0].startsWith(QStringLiteral("文件明细 ")), qPrintable(books[0]));
        QCOMPARE(box.informativeText, QDir::toNativeSeparators(path));
        QVERIFY(box.detailSelectable);
        // Comparing the whole list also shows that the workbook was opened just once.
        QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(path)});

        QProcess python;
        // A Python script reads the workbook back, so the check does not depend on the program's
        // own idea of the format. It prints JSON whose "cells" are rows of objects with a type and
        // a value.
        python.start(QStringLiteral("/usr/bin/python3"), {LUMRASK_READ_WORKBOOK, path});
        QVERIFY(python.waitForFinished(30000));
        const QJsonArray rows =
            QJsonDocument::fromJson(python.readAllStandardOutput()).object()["cells"].toArray();
        // The numbers and counts are numeric cells a spreadsheet sums; the keywords are text.
        QStringList cells;
        for (const QJsonValue row : rows) {
            for (const QJsonValue cell : row.toArray()) {
                const QJsonObject c = cell.toObject();
                // QJsonValue::toString() gives an empty string for a number, so the value goes
                // through QVariant. A null value becomes empty, which leaves "NoneType " with its
                // space at the end.
                cells.append(c["type"].toString() + ' ' + c["value"].toVariant().toString());
            }
        }
        // "ab" and "b" each occur twice in "abab". Row 1 is 1, the edited keyword and 2; row 2 is
        // 2, "b" and the emptied count, which must be an empty cell and not an empty string.
        QCOMPARE(cells, (QStringList{"str 编号", "str 关键词", "str 数量", "int 1", "str 改过",
                                     "int 2", "int 2", "str b", "NoneType "}));
    }

    // "导出CSV": the grid shown as it stands, by lumrask-cli's csv rules (a byte order mark, CR
    // LF, quoting, an apostrophe before a formula), in a new file beside the workbooks.
    void theCsvFileHoldsTheGridByTheCsvRules() {
        iUseKeyWordsList->loadFromText("ab\r\nb\r\n");
        form_->Memo1->setTextBytes("abab");
        ResultsSeen seen;
        BoxSeen box;
        answerResults(&seen, [&box](TForm2* results) {
            // Begins with "=", so the file must hold it with an apostrophe in front.
            gridOf(results)->setCellText(1, 1, QStringLiteral("=SUM(A1)"));
            // The comma forces quotes round the field, and the quotes inside it are doubled.
            gridOf(results)->setCellText(1, 2, QStringLiteral("北京,\"b\""));
            closeNextMessageBox(&box);
            clickButton(results, "ToolButton6");
        });
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.text, QStringLiteral("导出了3行3列数据到CSV文件，导出完毕！它在："));
        const QStringList files = QDir(books_->path() + "/books").entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].startsWith(QStringLiteral("文件明细 ")) && files[0].endsWith(".csv"),
                 qPrintable(files[0]));
        const QString path = books_->path() + "/books/" + files[0];
        QCOMPARE(box.informativeText, QDir::toNativeSeparators(path));
        // Unlike the workbook, the CSV file is not handed to the desktop.
        QVERIFY(opened_.isEmpty());
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The numbers keep the grid's own text, "1." and "2.", where the workbook has the integers
        // 1 and 2.
        QCOMPARE(csv.readAll(), QStringLiteral("\uFEFF编号,关键词,数量\r\n"
                                               "1.,\"'=SUM(A1)\",2\r\n"
                                               "2.,\"北京,\"\"b\"\"\",2\r\n")
                                    .toUtf8());
    }

    // A handler that cannot be called is a desktop without a program for .xlsx files: the
    // message says the workbook was not opened, and where it is.
    void aWorkbookTheDesktopCannotOpenIsNamedForCopying() {
        // Replaces the handler set by init; this class has no method of that name, so Qt's call
        // fails. cleanup removes this handler as well.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "refuse");
        // Qt's warning is required here, not just tolerated: the test fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method.*refuse"));
        const BoxSeen box = exportResults("ab\r\n", "ab");
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.text, QStringLiteral("导出了2行3列数据到Excel，导出完毕！"
                                          "桌面没有打开.xlsx工作簿的程序，工作簿没有打开。它在："));
        const QStringList books = QDir(books_->path() + "/books").entryList(QDir::Files);
        QCOMPARE(books.size(), 1);
        QCOMPARE(box.informativeText,
                 QDir::toNativeSeparators(books_->path() + "/books/" + books[0]));
        QVERIFY(box.detailSelectable);
    }

    // Not a failed start of Excel: the error report names the folder and why, and nothing is
    // made outside a home folder.
    void aWorkbookFolderThatCannotBeMadeIsNamedWithTheReason_data() {
        QTest::addColumn<QString>("workbookDir");  // empty: unset
        QTest::addColumn<QString>("home");         // "-": unset
        QTest::addColumn<QString>("text");
        // "@" stands for the test's temporary folder. The data function runs before init makes
        // that folder, so the test itself puts the path in.
        QTest::newRow("a file in the way") << "@/plain/books"
                                           << "@"
                                           << "Cannot make folder @/plain/books: Not a directory.";
        QTest::newRow("HOME unset")
            << ""
            << "-"
            << "Cannot make folder $HOME/Documents/Lumrask: HOME is not set to a folder.";
        QTest::newRow("HOME missing") << ""
                                      << "@/missing"
                                      << "Cannot make folder @/missing/Documents/Lumrask: HOME is "
                                         "not set to a folder.";
    }
    void aWorkbookFolderThatCannotBeMadeIsNamedWithTheReason() {
        QFETCH(QString, workbookDir);
        QFETCH(QString, home);
        QFETCH(QString, text);
        const QString here = books_->path();
        // A plain file where the first row wants a parent folder: making plain/books then fails
        // with "Not a directory".
        QFile plain(here + "/plain");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        workbookDir.replace('@', here);
        home.replace('@', here);
        const QByteArray savedHome = qgetenv("HOME");
        // The machine may have such a folder already, so the test compares before and after
        // instead of demanding that there is none. A HOME taken as empty would lead to this path.
        const bool rootDocuments = QFileInfo::exists(QStringLiteral("/Documents"));
        if (workbookDir.isEmpty())
            qunsetenv("LUMRASK_WORKBOOK_DIR");
        else
            qputenv("LUMRASK_WORKBOOK_DIR", workbookDir.toUtf8());
        if (home == "-")
            qunsetenv("HOME");
        else
            qputenv("HOME", home.toUtf8());

        const BoxSeen box = exportResults("ab\r\n", "ab");
        // Put back before the first check, since a failed check leaves the function and cleanup
        // does not restore HOME.
        qputenv("HOME", savedHome);
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, text.replace('@', here));
        QVERIFY(opened_.isEmpty());
        // Only the file made above may be left; a "missing" folder made on the way would show
        // here.
        QCOMPARE(QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"plain"});
        QCOMPARE(QFileInfo::exists(QStringLiteral("/Documents")), rootDocuments);
    }

    // A write that fails shows the operating system's reason for the user's file, and leaves
    // no file: here the file size limit cuts the sheet's part short.
    void aWorkbookThatCannotBeWrittenIsReportedWithTheReason() {
        // 3000 different keywords, k10000z to k12999z, each once in the article, give a sheet too
        // large for the limit below even when packed.
        std::string lexicon, article;
        for (int i = 0; i < 3000; ++i) {
            lexicon += "k" + std::to_string(10000 + i) + "z\r\n";
            article += "k" + std::to_string(10000 + i) + "z ";
        }
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit goes down. The hard limit stays, because an ordinary process could
        // not raise it again afterwards.
        const rlimit low{20000, limit.rlim_max};
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with EFBIG, the "File too large" of the message.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        // The limit is lowered only when the results are open, so it hits the export and not the
        // extraction. Limit and signal handler are restored before any check can leave the
        // function.
        const BoxSeen box =
            exportResults(lexicon, article, [&low](TForm2*) { ::setrlimit(RLIMIT_FSIZE, &low); });
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, oldHandler);

        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString books = books_->path() + "/books/";
        QVERIFY2(
            box.text.startsWith("Cannot write workbook " + books + QStringLiteral("文件明细 ")),
            qPrintable(box.text));
        QVERIFY2(box.text.endsWith(".xlsx: File too large."), qPrintable(box.text));
        QCOMPARE(QDir(books).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(opened_.isEmpty());
    }
};

}  // namespace

LUMRASK_GUI_TEST(ExcelExportTest);

}  // namespace lumrask::test

#include "excel_export_test.moc"
