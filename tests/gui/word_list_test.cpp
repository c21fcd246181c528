// The word list windows of the user stop list and the user lexicon through the real windows:
// opened from the results window's grid menu and the main window's menu, searched, a word
// added and one removed, saved in the file's own encoding and line ends; the next extraction
// and the next recommended view go by what was saved; a file that cannot be written keeps its
// bytes and is named.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include "lexicon/lexicon_store.h"
#include "platform/user_data_folder.h"
#include "results/recommended_view.h"
#include "results/word_list_form.h"
#include "results_test_support.h"
#include "text/qt_strings.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

// The stop list's and the lexicon's bytes before, in the encodings users keep them in; the
// words are 天气, 你好, 再见.
QByteArray utf16Le(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray inEncoding(const QString& text, const QString& encoding) {
    if (encoding == "GBK") return QByteArray::fromStdString(encodeGbk(text));
    if (encoding == "UTF-8 BOM") return "\xEF\xBB\xBF" + text.toUtf8();
    if (encoding == "UTF-16 LE") return "\xFF\xFE" + utf16Le(text);
    return text.toUtf8();
}

// What the window showed and did.
struct ListSeen {
    bool shown = false;
    QString caption;
    QStringList words;
    QStringList found;  // the rows the search for 你 left shown
    QString foundStatus;
    QString savedStatus;
    bool modifiedAfterSave = true;
};

QStringList shownRows(const QListView& list) {
    QStringList rows;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        rows.append(list.model()->index(row, 0).data().toString());
    return rows;
}

void selectWord(TWordListForm& form, const QString& word) {
    QAbstractItemModel& model = *form.ListBox1->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data().toString() == word)
            form.ListBox1->selectionModel()->select(model.index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect);
    }
}

// Answers the next word list window: searches it for 你, adds `add`, removes `remove`, saves
// with the button, and closes it.
void answerWordList(ListSeen* seen, const QString& add, const QString& remove) {
    answerNextModal([=](QWidget* modal) {
        auto* form = qobject_cast<TWordListForm*>(modal);
        if (!form) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->caption = form->windowTitle();
        seen->words = form->Words();
        form->Edit1->setText(QStringLiteral("你"));  // as typed: keyClicks takes ASCII only
        seen->found = shownRows(*form->ListBox1);
        seen->foundStatus = form->StatusBar1->PanelText(0);
        form->Edit1->clear();
        form->Edit2->setText(add);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        if (!remove.isEmpty()) {
            selectWord(*form, remove);
            form->ListBox1->setFocus();
            QTest::keyClick(form->ListBox1, Qt::Key_Delete);
        }
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        seen->savedStatus = form->StatusBar1->PanelText(1);
        seen->modifiedAfterSave = form->Modified();
        form->close();
    });
}

// Answers the next question box with the button given, and keeps its text.
void answerQuestion(QMessageBox::StandardButton button, QString* text) {
    answerNextModal([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        *text = box->text();
        box->button(button)->click();
    });
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

const char* const kLexicon = "北京\r\n上海\r\n天气\r\n";
const char* const kArticle = "北京天气很好。上海天气。北京";

}  // namespace

class WordListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

    static QString dataFolderFile(const char* name) {
        return QString::fromStdString(userDataFolder()) + "/" + name;
    }

    void restart() {
        form_.reset();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }

    // Extracts the article with the user lexicon and runs `during` while the results show.
    ResultsSeen extract(std::function<void(TForm2*)> during = {}) {
        form_->Memo1->setPlainText(QString::fromUtf8(kArticle));
        ResultsSeen seen;
        answerResults(&seen, std::move(during));
        clickButton(form_.get(), "ToolButton3");
        return seen;
    }

  private slots:
    void init() {
        rememberRecommendedView(false);
        QFile::remove(dataFolderFile("lumrask.StopWords"));
        QFile::remove(dataFolderFile("lumrask.KeyWords"));
        dir_ = std::make_unique<ProgramDir>();
        restart();
        iUseKeyWordsList->loadFromText(encodeGbk(QString::fromUtf8(kLexicon)));
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        rememberRecommendedView(false);
        QFile::remove(dataFolderFile("lumrask.StopWords"));
        LUMRASK_CHECK_MODALS();
    }

    // From the grid's menu: 北京 goes into the stop list, 再见 out of it, the rest as it was;
    // the next recommended view leaves 北京 out.
    void theStopListIsChangedFromTheResultsWindow_data() {
        QTest::addColumn<QString>("encoding");  // empty: no list yet
        QTest::addColumn<QString>("lineEnd");
        for (const char* encoding : {"GBK", "UTF-8 BOM", "UTF-16 LE", "UTF-8"}) {
            for (const char* lineEnd : {"\r\n", "\n"}) {
                QTest::addRow("%s, %s", encoding, lineEnd[0] == '\r' ? "CR LF" : "LF")
                    << encoding << lineEnd;
            }
        }
        QTest::newRow("no list: new in the data folder") << QString() << "\r\n";
    }
    void theStopListIsChangedFromTheResultsWindow() {
        QFETCH(QString, encoding);
        QFETCH(QString, lineEnd);
        const auto lines = [&](QStringList words) { return words.join(lineEnd) + lineEnd; };
        QString list = dataFolderFile("lumrask.StopWords");
        if (!encoding.isEmpty()) {
            list = QString::fromStdString(
                dir_->write("lumrask.StopWords",
                            inEncoding(lines({"天气", "你好", "再见"}), encoding).toStdString()));
        }
        ListSeen seen;
        bool inMenu = false;
        const ResultsSeen results = extract([&](TForm2* window) {
            inMenu = gridOf(window)->actions().contains(window->StopListAction) &&
                     window->StopListAction->isEnabled();
            answerWordList(&seen, QStringLiteral("北京"),
                           encoding.isEmpty() ? QString() : QStringLiteral("再见"));
            window->StopListAction->trigger();
        });
        QVERIFY(results.shown);
        QVERIFY(inMenu);
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("停用词表 — lumrask.StopWords[*]"));
        if (encoding.isEmpty()) {
            QCOMPARE(seen.words, QStringList());
            QCOMPARE(bytesOf(list), QByteArray("北京\r\n"));
        } else {
            QCOMPARE(seen.words, (QStringList{"天气", "你好", "再见"}));
            QCOMPARE(seen.found, QStringList{"你好"});
            QCOMPARE(seen.foundStatus, QStringLiteral("找到1个词，共3个"));
            QCOMPARE(bytesOf(list), inEncoding(lines({"天气", "你好", "北京"}), encoding));
        }
        QCOMPARE(seen.savedStatus,
                 QStringLiteral("已保存：加入1，删除%1").arg(encoding.isEmpty() ? 0 : 1));
        QVERIFY(!seen.modifiedAfterSave);

        rememberRecommendedView(true);
        QStringList recommended;
        extract([&](TForm2* window) {
            for (int row = 1; row < window->StringGrid2->RowCount(); ++row)
                recommended.append(window->StringGrid2->CellText(1, row));
        });
        QCOMPARE(recommended,
                 encoding.isEmpty() ? (QStringList{"天气", "上海"}) : QStringList{"上海"});
    }

    // From the main window's menu, or the results window's: saved, the lexicon is loaded
    // again, and the next extraction finds the word added and not the one removed.
    void theUserLexiconIsChangedAndTheNextExtractionFindsIt_data() {
        QTest::addColumn<bool>("fromResults");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("main menu, GBK") << false << "GBK";
        QTest::newRow("results window, UTF-16 LE") << true << "UTF-16 LE";
        QTest::newRow("main menu, UTF-8 BOM") << false << "UTF-8 BOM";
    }
    void theUserLexiconIsChangedAndTheNextExtractionFindsIt() {
        QFETCH(bool, fromResults);
        QFETCH(QString, encoding);
        const QString lexicon = QString::fromStdString(dir_->write(
            "lumrask.KeyWords", inEncoding(QString::fromUtf8(kLexicon), encoding).toStdString()));
        restart();
        ListSeen seen;
        const auto answer = [&] {
            answerWordList(&seen, QStringLiteral("很好"), QStringLiteral("上海"));
        };
        if (fromResults) {
            QVERIFY(extract([&](TForm2* window) {
                        answer();
                        window->LexiconAction->trigger();
                    }).shown);
        } else {
            answer();
            form_->findChild<QAction*>(QStringLiteral("LexiconMenuAction"))->trigger();
        }
        QVERIFY(seen.shown);
        QCOMPARE(seen.words, (QStringList{"北京", "上海", "天气"}));
        QCOMPARE(bytesOf(lexicon),
                 inEncoding(QStringLiteral("北京\r\n天气\r\n很好\r\n"), encoding));
        QCOMPARE(panelText(*form_, 1), QStringLiteral("用户3词条"));
        const ResultsSeen next = extract();
        QCOMPARE(next.rows, (QStringList{"1.|北京|2", "2.|天气|2", "3.|很好|1"}));
    }

    // The stop list from the main window's menu: the bytes stay as they were, the error names
    // the file, and the changes stay in the window until it is closed without them.
    void aListThatCannotBeWrittenKeepsItsBytes_data() {
        QTest::addColumn<bool>("readOnly");  // else a file where its folder would be
        QTest::addColumn<QString>("text");   // @: the stop list's path
        QTest::newRow("read-only") << true << "Cannot write file @: the file is read-only.";
        QTest::newRow("folder in the way") << false << "Cannot write file @: Not a directory.";
    }
    void aListThatCannotBeWrittenKeepsItsBytes() {
        QFETCH(bool, readOnly);
        QFETCH(QString, text);
        const QByteArray before = QByteArray::fromStdString(encodeGbk(u"天气\r\n"));
        QString list = dataFolderFile("lumrask.StopWords");
        const QString folder = QFileInfo(list).path();
        if (readOnly) {
            list = QString::fromStdString(dir_->write("lumrask.StopWords", before.toStdString()));
            QCOMPARE(::chmod(QFile::encodeName(list).constData(), 0444), 0);
        } else {
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.write(before);
        }
        BoxSeen box;
        bool modified = false;
        QString question;
        answerNextModal([&](QWidget* modal) {
            auto* form = qobject_cast<TWordListForm*>(modal);
            QVERIFY(form);
            form->Edit2->setText(QStringLiteral("北京"));
            QTest::keyClick(form->Edit2, Qt::Key_Return);
            closeNextMessageBox(&box);
            QTest::mouseClick(form->Button3, Qt::LeftButton);
            modified = form->Modified();
            answerQuestion(QMessageBox::Discard, &question);
            form->close();
        });
        form_->findChild<QAction*>(QStringLiteral("StopListMenuAction"))->trigger();
        const QByteArray after = bytesOf(readOnly ? list : folder);
        if (!readOnly) QFile::remove(folder);
        QVERIFY(box.shown);
        QCOMPARE(box.text, text.replace('@', list));
        QCOMPARE(after, before);
        QVERIFY(modified);
        QCOMPARE(question, QStringLiteral("保存对停用词表的改动吗？"));
    }

    // A lexicon of a hundred thousand words is one model under the view, searched in it.
    void aLongListIsSearchedInItsModel() {
        std::string lines;
        for (int i = 0; i < 100000; ++i) lines += encodeGbk(u"词") + std::to_string(i) + "\r\n";
        dir_->write("lumrask.KeyWords", lines);
        restart();
        int found = 0, listed = 0;
        QString status;
        answerNextModal([&](QWidget* modal) {
            auto* form = qobject_cast<TWordListForm*>(modal);
            QVERIFY(form);
            listed = form->ListBox1->model()->rowCount();
            form->Edit1->setText(QStringLiteral("词9999"));
            found = form->ListBox1->model()->rowCount();
            status = form->StatusBar1->PanelText(0);
            form->close();
        });
        form_->findChild<QAction*>(QStringLiteral("LexiconMenuAction"))->trigger();
        QCOMPARE(listed, 100000);
        QCOMPARE(found, 11);  // 词9999 and 词99990 to 词99999
        QCOMPARE(status, QStringLiteral("找到11个词，共100000个"));
    }

    // Closing with changes asks: saving writes them, discarding does not, cancelling keeps
    // the window open with them.
    void closingWithChangesAsks() {
        const QString list =
            QString::fromStdString(dir_->write("lumrask.StopWords", encodeGbk(u"天气\r\n")));
        QString asked;
        bool stayedOpen = false;
        answerNextModal([&](QWidget* modal) {
            auto* form = qobject_cast<TWordListForm*>(modal);
            QVERIFY(form);
            selectWord(*form, QStringLiteral("天气"));
            QTest::mouseClick(form->Button2, Qt::LeftButton);
            answerQuestion(QMessageBox::Cancel, &asked);
            QTest::keyClick(form->ListBox1, Qt::Key_Escape);
            stayedOpen = form->isVisible();
            answerQuestion(QMessageBox::Save, &asked);
            form->close();
        });
        form_->findChild<QAction*>(QStringLiteral("StopListMenuAction"))->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(asked, QStringLiteral("保存对停用词表的改动吗？"));
        QCOMPARE(bytesOf(list), QByteArray());
    }
};

LUMRASK_GUI_TEST(WordListTest);

}  // namespace lumrask::test

#include "word_list_test.moc"
