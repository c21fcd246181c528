// The one error report: what reaches it from a handler. Its text and caption rules are
// tested with the plain logic (tests/logic).
#include "app/error_report.h"

#include <QPushButton>
#include <QtTest>

#include "base/error.h"
#include "gui_test_support.h"

namespace lumrask::test {

class ErrorReportTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { LUMRASK_CHECK_MODALS(); }

    // A handler's exception becomes the error box, and the window goes on taking clicks.
    void aHandlersExceptionReachesTheBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("the program's error, in Chinese") << 0 << "无法打开文件 /x。";
        QTest::newRow("one without a Chinese wording") << 3 << "No word and IDF in /x.";
        QTest::newRow("out of memory") << 1 << "Out of memory.";
        QTest::newRow("not a standard exception") << 2 << "";
    }
    void aHandlersExceptionReachesTheBox() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QPushButton button(QStringLiteral("throw"));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            if (kind == 0) throwCannotOpenFile("/x");
            if (kind == 1) throw std::bad_alloc();
            if (kind == 3) throwNoIdfWords("/x");
            throw 42;
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        for (int round = 1; round <= 2; ++round) {
            BoxSeen box;
            closeNextMessageBox(&box);
            QTest::mouseClick(&button, Qt::LeftButton);
            QCOMPARE(clicks, round);
            QVERIFY(box.shown);
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.caption, QStringLiteral("Lumrask"));
            QCOMPARE(box.text, text);
        }
    }
};

LUMRASK_GUI_TEST(ErrorReportTest);

}  // namespace lumrask::test

#include "error_report_test.moc"
