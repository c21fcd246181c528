// The three extraction commands: which lexicons they match, in what order, and what the
// results window receives.
#include <QtTest>

#include "extract/result_table.h"
#include "lexicon/lexicon_store.h"
#include "results_test_support.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

// "A00 A01 ...": n keywords of equal length, none inside another, once each.
QByteArray numberedWords(int n, const char* separator) {
    QByteArray text;
    // Two digits keep the words equally long for n up to 100. Beyond that "A100" would contain
    // "A10", which would then be counted twice.
    for (int i = 0; i < n; ++i) {
        text += QByteArray("A") + QByteArray::number(i).rightJustified(2, '0') + separator;
    }
    return text;
}

// The rows expected for numberedWords: for n = 2, "1.|A00|1" and "2.|A01|1". All counts are equal,
// so the rows keep the lexicon's order.
QStringList numberedRows(int n) {
    QStringList rows;
    for (int i = 0; i < n; ++i) {
        rows.append(QStringLiteral("%1.|A%2|1").arg(i + 1).arg(i, 2, 10, QLatin1Char('0')));
    }
    return rows;
}

}  // namespace

// Each test starts a program with a known user lexicon, puts an article in the editor and clicks a
// command. The lexicons and the hit count are globals outside the window, so a test may replace a
// list after start-up, and the count is checked apart from what the window shows.
class ExtractionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

  private slots:
    void init() {
        dir_ = std::make_unique<ProgramDir>();
        // Written before the start, which loads it. The order matters: it decides between keywords
        // with equal counts.
        dir_->write("lumrask.KeyWords", "b\r\nzz\r\na\r\nab\r\n");
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        LUMRASK_CHECK_MODALS();
    }

    // A null lexicon keeps what start-up loaded: the built-in one, the user file above.
    void aCommandShowsTheRankedHits_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("article");
        QTest::addColumn<QStringList>("rows");

        // In "aab", a occurs twice, b and ab once each. The higher count comes first, then b
        // before ab as in the lexicon; zz has no hit and no row.
        QTest::newRow("user lexicon, aab")
            << "ToolButton3" << QByteArray() << QByteArray() << QByteArray("aab")
            << QStringList{"1.|a|2", "2.|b|1", "3.|ab|1"};
        // All three counts are 2, so the order is that of the lists. The x found in both lexicons
        // is not merged but has a row for each.
        QTest::newRow("both, the system's hit first")
            << "ToolButton1" << QByteArray("x\r\ny\r\n") << QByteArray("x\r\n")
            << QByteArray("xxyy") << QStringList{"1.|x|2", "2.|y|2", "3.|x|2"};
        // The count outranks the lexicon's order: y stands second in the list but comes first with
        // 3 hits.
        QTest::newRow("system only")
            << "ToolButton2" << QByteArray("x\r\ny\r\n") << QByteArray("x\r\n")
            << QByteArray("xxyyy") << QStringList{"1.|y|3", "2.|x|2"};
        QTest::newRow("user only")
            << "ToolButton3" << QByteArray("x\r\ny\r\n") << QByteArray("x\r\n")
            << QByteArray("xxyyy") << QStringList{"1.|x|2"};
        // Without a hit the grid still has one numbered row, with its keyword and count empty.
        QTest::newRow("no hits") << "ToolButton1" << QByteArray("x\r\n") << QByteArray("y\r\n")
                                 << QByteArray("zzz") << QStringList{"1.||"};
        // QByteArray("") is empty but not null, so it does replace the user lexicon with an empty
        // one; QByteArray() would keep the file's keywords.
        QTest::newRow("an empty user lexicon") << "ToolButton3" << QByteArray() << QByteArray("")
                                               << QByteArray("aab") << QStringList{"1.||"};
        // A keyword listed twice gets two rows with the full count each, and hits on both sides of
        // the line break are added up.
        QTest::newRow("a line break between hits")
            << "ToolButton3" << QByteArray() << QByteArray("b\r\nb\r\na\r\n")
            << QByteArray("ab\r\nab") << QStringList{"1.|b|2", "2.|b|2", "3.|a|2"};
        // Keywords are counted independently: the shorter one is found inside the longer one and
        // once more after it, giving 2 against 1.
        QTest::newRow("GBK keywords")
            << "ToolButton3" << QByteArray() << QByteArray("\xD6\xD0\xCE\xC4\r\n\xCE\xC4\r\n")
            << QByteArray("\xD6\xD0\xCE\xC4\xCE\xC4") << QStringList{"1.|文|2", "2.|中文|1"};
        for (const int n : {1, 49, 50, 51, 60}) {
            QTest::addRow("%d hits", n) << "ToolButton3" << QByteArray() << numberedWords(n, "\r\n")
                                        << numberedWords(n, " ") << numberedRows(n);
        }
    }
    void aCommandShowsTheRankedHits() {
        QFETCH(QString, button);
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, article);
        QFETCH(QStringList, rows);
        // Tests for null and not for empty, so that a row can ask for an empty lexicon.
        if (!system.isNull()) iSysKeyWordsList->loadFromText(system.toStdString());
        if (!user.isNull()) iUseKeyWordsList->loadFromText(user.toStdString());
        form_->Memo1->setTextBytes(article.toStdString());

        ResultsSeen seen;
        answerResults(&seen);
        clickButton(form_.get(), button.toLatin1());

        QVERIFY(seen.shown);
        QCOMPARE(seen.rows, rows);
        // The header is counted too: the row without hits has one blank row and so a row count of
        // 2.
        QCOMPARE(seen.rowCount, rows.size() + 1);
        // The blank row stands for no hits, so it must not be counted as one.
        const int hits = rows == QStringList{"1.||"} ? 0 : rows.size();
        QCOMPARE(seen.panel0, QStringLiteral("总计找到%1关键词").arg(hits));
        QCOMPARE(seen.panel1, QString());
        QCOMPARE(iKeyWordResultCount, hits);
        QVERIFY(!form_->findChild<TForm2*>());  // destroyed once closed
    }

    void theSameCommandTwiceShowsTheSameWindow() {
        form_->Memo1->setTextBytes("aab");
        ResultsSeen first, second;
        answerResults(&first);
        clickButton(form_.get(), "ToolButton3");
        answerResults(&second);
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(first.shown && second.shown);
        QCOMPARE(second.rows, first.rows);
        // The header and three hits. If the second run added to the first one's results, there
        // would be more rows.
        QCOMPARE(second.rowCount, 4);
        QCOMPARE(second.panel0, QStringLiteral("总计找到3关键词"));
    }

    // A character GBK cannot hold reaches the matcher as '?'.
    void theEditorsTextIsMatchedAsGbk() {
        iUseKeyWordsList->loadFromText("\xCE\xC4\r\n?\r\n");
        // The character outside GBK takes two units in a QString but becomes a single '?', so the
        // keyword "?" is found once.
        form_->Memo1->setPlainText(QStringLiteral("文 \U0001F600 文"));
        ResultsSeen seen;
        answerResults(&seen);
        clickButton(form_.get(), "ToolButton3");
        QCOMPARE(seen.rows, (QStringList{"1.|文|2", "2.|?|1"}));
    }

    void withoutTheListsTheCommandsDoNothing() {
        // Dropped only after start-up has made them, so the clicks below meet a complete window
        // with no lists behind it.
        iSysKeyWordsList.reset();
        iUseKeyWordsList.reset();
        for (const char* button : {"ToolButton1", "ToolButton2", "ToolButton3"}) {
            clickButton(form_.get(), button);
            QVERIFY(!QApplication::activeModalWidget());
        }
    }
};

LUMRASK_GUI_TEST(ExtractionTest);

}  // namespace lumrask::test

#include "extraction_test.moc"
