// The keyword list window's choices after its buttons: the first N for any N, the separator
// of the right-hand list, and the copy button; without them, the lists are as they always were.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include "lexicon/lexicon_store.h"
#include "results/keyword_list_form.h"
#include "results_test_support.h"
#include "text/qt_strings.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

// Both this and bytesOf give a QByteArray, so QCOMPARE sees the exact bytes, CR LF line ends and
// trailing separators included.
QByteArray gbk(QStringView text) { return QByteArray::fromStdString(encodeGbk(text)); }

QByteArray bytesOf(const widgets::TMemo* memo) {
    return QByteArray::fromStdString(memo->TextBytes());
}

// The names of the buttons that are down, in button order; an empty list means that the number in
// force belongs to none of them. The four names have to exist, as the lookup is not checked.
QStringList pressed(const TForm3& lists) {
    QStringList names;
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"}) {
        if (lists.findChild<widgets::TToolButton*>(name)->Down()) names.append(name);
    }
    return names;
}

}  // namespace

// Each test does its work in the callback of showLists(), which goes from the main window through
// the results to the keyword list window. Keys and clicks go to the real controls, and the bytes
// of the two lists are compared after them: Memo1 on the left, one keyword a line, and Memo2 on
// the right, with the separator.
class KeywordListChoicesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> dir_;
    // Declared after dir_, so the program is destroyed before its directory, the order cleanup()
    // keeps too.
    std::unique_ptr<TForm1> form_;

    // "整理文本" over the results of "甲乙丙丁" counted a, b, c, d times (GBK keywords), and
    // `during` on the keyword list window while it is shown.
    void showLists(std::function<void(TForm3*)> during) {
        iUseKeyWordsList->loadFromText(encodeGbk(u"甲\r\n乙\r\n丙\r\n丁\r\n"));
        // The counts 4, 3, 2 and 1 leave no ties, so which keywords are the first two or three is
        // fixed.
        form_->Memo1->setText(QStringLiteral("甲甲甲甲乙乙乙丙丙丁"));
        bool shown = false;
        ResultsSeen seen;
        // Two windows are nested here, and each answer is set before the click that opens its
        // window: the outer one before ToolButton3 on the main window, the inner one before
        // ToolButton2 on the results.
        answerResults(&seen, [&](TForm2* results) {
            answerNextModal([&](QWidget* modal) {
                auto* lists = qobject_cast<TForm3*>(modal);
                if (lists) {
                    shown = true;
                    during(lists);
                }
                // A failed check in `during` returns from `during` alone, so this is still reached
                // and the modal window does not stay open.
                modal->close();
            });
            clickButton(results, "ToolButton2");
        });
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(seen.shown);
        QVERIFY(shown);
    }

  private slots:
    void init() {
        dir_ = std::make_unique<ProgramDir>();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
        LUMRASK_CHECK_MODALS();
    }

    void theChoicesComeAfterTheButtonsAndChangeNothingUntilChosen() {
        showLists([](TForm3* lists) {
            const auto* spin = lists->findChild<QSpinBox*>("SpinBox1");
            const auto* combo = lists->findChild<QComboBox*>("ComboBox1");
            const auto* copy = lists->findChild<widgets::TToolButton*>("ToolButton5");
            QVERIFY(spin && combo && copy);
            const int lastButton =
                lists->findChild<widgets::TToolButton*>("ToolButton4")->geometry().right();
            // QRect::right() is the last column inside the button, so a greater left edge means
            // that the two do not overlap.
            QVERIFY(spin->geometry().left() > lastButton);
            QVERIFY(combo->geometry().left() > spin->geometry().right());
            QVERIFY(copy->geometry().left() > combo->geometry().right());
            QCOMPARE(copy->text(), QStringLiteral("复制"));
            QCOMPARE(combo->currentIndex(), 0);
            QCOMPARE(pressed(*lists), QStringList{"ToolButton1"});
            QCOMPARE(bytesOf(lists->Memo1), gbk(u"甲\r\n乙\r\n丙\r\n丁\r\n"));
            // The plain comma, the choice at index 0, also follows the last keyword.
            QCOMPARE(bytesOf(lists->Memo2), gbk(u"甲,乙,丙,丁,"));
        });
    }

    // Each separator between the keywords, kept when the number changes.
    void eachSeparatorRunsTheKeywordsTogether_data() {
        // Also the index the box has to end at, since each press moves it by one entry.
        QTest::addColumn<int>("downs");  // Down presses on the closed box
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("firstTwo");
        QTest::newRow("，") << 1 << "甲，乙，丙，丁"
                            << "甲，乙";
        QTest::newRow("、") << 2 << "甲、乙、丙、丁"
                            << "甲、乙";
        QTest::newRow(", ") << 3 << "甲, 乙, 丙, 丁"
                            << "甲, 乙";
        // This choice ends the last keyword with a line end as well, while the three before it put
        // their separator between keywords and leave nothing after 丁.
        QTest::newRow("one a line") << 4 << "甲\r\n乙\r\n丙\r\n丁\r\n"
                                    << "甲\r\n乙\r\n";
        QTest::newRow("back to the comma") << 0 << "甲,乙,丙,丁,"
                                           << "甲,乙,";
    }
    void eachSeparatorRunsTheKeywordsTogether() {
        QFETCH(int, downs);
        QFETCH(QString, list);
        QFETCH(QString, firstTwo);
        showLists([&](TForm3* lists) {
            auto* combo = lists->findChild<QComboBox*>("ComboBox1");
            combo->setFocus();
            // Goes to the last entry and then back up: for downs = 1, four down and three up. The
            // row with 0 thus leaves the comma and returns to it, rather than staying where it
            // was.
            for (int i = 0; i < 4; ++i) QTest::keyClick(combo, Qt::Key_Down);
            for (int i = 0; i < 4 - downs; ++i) QTest::keyClick(combo, Qt::Key_Up);
            QCOMPARE(combo->currentIndex(), downs);
            QCOMPARE(bytesOf(lists->Memo2), gbk(list));
            QCOMPARE(bytesOf(lists->Memo1), gbk(u"甲\r\n乙\r\n丙\r\n丁\r\n"));

            auto* spin = lists->findChild<QSpinBox*>("SpinBox1");
            spin->setFocus();
            // Selects the number in the box, so that the 2 typed next replaces it instead of being
            // added to its digits.
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, QStringLiteral("2"));
            QCOMPARE(spin->value(), 2);
            QCOMPARE(bytesOf(lists->Memo2), gbk(firstTwo));
            QCOMPARE(bytesOf(lists->Memo1), gbk(u"甲\r\n乙\r\n"));
            // No button stands for 2, so the one that was down has come up.
            QCOMPARE(pressed(*lists), QStringList());

            // A button's number again, with the separator chosen.
            clickButton(lists, "ToolButton1");
            QCOMPARE(pressed(*lists), QStringList{"ToolButton1"});
            // All four keywords are back, and still with the separator chosen: a button changes
            // the number and leaves the box alone.
            QCOMPARE(bytesOf(lists->Memo2), gbk(list));
        });
    }

    // Any N: more than there are keywords gives them all; the copy button copies the
    // right-hand list as it stands.
    void anyNumberAndTheCopyButton() {
        showLists([](TForm3* lists) {
            auto* spin = lists->findChild<QSpinBox*>("SpinBox1");
            QCOMPARE(spin->minimum(), 1);
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, QStringLiteral("3"));
            QCOMPARE(bytesOf(lists->Memo2), gbk(u"甲,乙,丙,"));
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            // With four keywords, 77 is past the end, and the list stops at 丁 without empty
            // entries.
            QTest::keyClicks(spin, QStringLiteral("77"));
            QCOMPARE(bytesOf(lists->Memo2), gbk(u"甲,乙,丙,丁,"));

            // Emptied first, so that text left on the clipboard from before cannot pass for a
            // copy.
            QApplication::clipboard()->clear();
            clickButton(lists, "ToolButton5");
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("甲,乙,丙,丁,"));
        });
    }
};

LUMRASK_GUI_TEST(KeywordListChoicesTest);

}  // namespace lumrask::test

#include "keyword_list_choices_test.moc"
