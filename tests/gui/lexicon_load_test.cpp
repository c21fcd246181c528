// The "载入词库" command: the dialog as it opens, and what each kind of file gives.
#include <sys/stat.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

#include "gui_test_support.h"
#include "lexicon/lexicon_store.h"
#include "widgets/tool_bar.h"

namespace lumrask::test {

namespace {

struct DialogSeen {
    bool shown = false;
    QString directory;
    QString fileName;
    QStringList nameFilters;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
};

// Answers the load dialog: types name (a full path) into it and accepts, or cancels when name
// is empty. A message box that follows is closed and recorded in *box.
void answerLoadDialog(const std::string& name, DialogSeen* seen, BoxSeen* box = nullptr) {
    answerNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->directory = dialog->directory().absolutePath() + QLatin1Char('/');
        seen->fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        seen->nameFilters = dialog->nameFilters();
        seen->fileMode = dialog->fileMode();
        if (name.empty()) {
            dialog->reject();
            return;
        }
        if (box) closeNextMessageBox(box);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QString::fromStdString(name));
        static_cast<QDialog*>(dialog)->accept();  // as the Open button does
    });
}

std::vector<std::string> userEntries() {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < iUseKeyWordsList->count(); ++i) {
        entries.emplace_back(iUseKeyWordsList->entry(i));
    }
    return entries;
}

QStringList asStrings(const std::vector<std::string>& entries) {
    QStringList list;
    for (const std::string& e : entries) list.append(QString::fromLatin1(e.data(), e.size()));
    return list;
}

const std::string kZhong = "\xD6\xD0";  // 中 in GBK
const std::string kWen = "\xCE\xC4";    // 文 in GBK

}  // namespace

class LexiconLoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

    void clickLoad() {
        QTest::mouseClick(form_->findChild<widgets::TToolButton*>("ToolButton4"), Qt::LeftButton);
    }

  private slots:
    void init() {
        dir_ = std::make_unique<ProgramDir>();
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
        for (const std::string& answer : {other, std::string()}) {
            DialogSeen seen;
            answerLoadDialog(answer, &seen);
            clickLoad();
            QVERIFY(seen.shown);
            QCOMPARE(seen.directory.toStdString(), dir_->path(""));
            QCOMPARE(seen.fileName, QString());
            QCOMPARE(seen.nameFilters,
                     QStringList{QStringLiteral("用户词库文件 .KeyWords (*.KeyWords)")});
            QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        }
    }

    void loadingAFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");  // GBK bytes, one Latin-1 character a byte
        QTest::addColumn<QString>("message");      // of the box that follows, if any
        const auto entries = [](std::vector<std::string> e) { return asStrings(e); };
        QTest::newRow("two lines") << QByteArray("a\r\nb\r\n") << entries({"a", "b"}) << "";
        QTest::newRow("empty file") << QByteArray() << entries({}) << "";
        QTest::newRow("an empty line inside")
            << QByteArray("a\r\n\r\nb") << entries({"a", "", "b"}) << "";
        QTest::newRow("the same word twice")
            << QByteArray("a\r\na\r\n") << entries({"a", "a"}) << "";
        QTest::newRow("GBK, a leading space")
            << QByteArray::fromStdString(" " + kZhong + kWen + "\r\n" + kWen)
            << entries({" " + kZhong + kWen, kWen}) << "";
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\r\nb")
            << entries({kZhong + kWen, "b"}) << "";
        QTest::newRow("UTF-8 without one")
            << QByteArray("\xE4\xB8\xAD\n\xE6\x96\x87\n") << entries({kZhong, kWen}) << "";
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
        QTest::newRow("UTF-16 without a byte order mark")
            << QByteArray("\x2D\x4E\x87\x65\r\0\n\0a\0", 10) << entries({kZhong + kWen, "a"})
            << "用户词库没有字节顺序标记，已按其中的字符当作UTF-16LE读入。";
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
        const QString panel0 = panelText(*form_, 0);
        DialogSeen seen;
        BoxSeen box;
        answerLoadDialog(file, &seen, message.isEmpty() ? nullptr : &box);
        clickLoad();
        QVERIFY(seen.shown);
        QCOMPARE(asStrings(userEntries()), entries);
        QCOMPARE(iUseKeyCount, entries.size());
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户%1词条").arg(entries.size()));
        QCOMPARE(panelText(*form_, 0), panel0);
        QCOMPARE(box.shown, !message.isEmpty());
        QCOMPARE(box.text, message);
        if (box.shown) QCOMPARE(box.caption, QStringLiteral("Lumrask"));
        QCOMPARE(iUseKeyDir, dir_->defaultLexiconPath());
    }

    void cancellingChangesNothing() {
        DialogSeen seen;
        answerLoadDialog("", &seen);
        clickLoad();
        QVERIFY(seen.shown);
        QCOMPARE(userEntries(), (std::vector<std::string>{"x", "y"}));
        QCOMPARE(iUseKeyCount, 2);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
    }

    void aSecondFileReplacesTheFirst() {
        const int32_t system = iSysKeyWordsList->count();
        for (const auto& [name, content, expected] :
             {std::tuple{"first.KeyWords", "a\r\nb\r\nc\r\n",
                         std::vector<std::string>{"a", "b", "c"}},
              std::tuple{"second.KeyWords", "d\r\n", std::vector<std::string>{"d"}}}) {
            DialogSeen seen;
            answerLoadDialog(dir_->write(name, content), &seen);
            clickLoad();
            QCOMPARE(userEntries(), expected);
            QCOMPARE(panelText(*form_, 1), QStringLiteral("用户%1词条").arg(expected.size()));
        }
        QCOMPARE(iSysKeyWordsList->count(), system);
        QCOMPARE(iSysKeyCount, system);
    }

    // The name is typed in by hand: the dialog takes it as it stands, the load fails, the list
    // is empty and panel 1 still shows the last successful load.
    void aNameOfAFileThatDoesNotExist() {
        const std::string missing = dir_->path("missing");
        DialogSeen seen;
        BoxSeen box;
        answerLoadDialog(missing, &seen, &box);
        clickLoad();
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, QStringLiteral("Lumrask"));
        QCOMPARE(box.text, QString::fromStdString("Cannot open file " + missing + "."));
        QCOMPARE(iUseKeyWordsList->count(), 0);
        QCOMPARE(iUseKeyCount, 2);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));

        // The window goes on working.
        DialogSeen again;
        answerLoadDialog(dir_->write("good.KeyWords", "g"), &again);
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
        std::string path = "/dev/zero";
        if (kind == "a FIFO") {
            path = dir_->path("fifo.KeyWords");
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        }
        DialogSeen seen;
        BoxSeen box;
        answerLoadDialog(path, &seen, &box);
        clickLoad();
        QVERIFY(box.shown);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QString::fromStdString("Cannot open file " + path + ": it is " +
                                                  kind.toStdString() + ", not a regular file."));
        QCOMPARE(iUseKeyWordsList->count(), 0);
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
    }

    void theNextStartLoadsTheDefaultFileAgain() {
        DialogSeen seen;
        answerLoadDialog(dir_->write("other.KeyWords", "o"), &seen);
        clickLoad();
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户1词条"));
        form_->close();
        form_ = startProgram(dir_->programPath());
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户2词条"));
    }
};

LUMRASK_GUI_TEST(LexiconLoadTest);

}  // namespace lumrask::test

#include "lexicon_load_test.moc"
