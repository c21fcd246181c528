// The one error report: its text and caption rules, and what reaches it from a handler.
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

    void theTextGetsAFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty stays empty") << ""
                                           << "";
        QTest::newRow("a letter") << "Stream read error"
                                  << "Stream read error.";
        QTest::newRow("a full stop") << "Done."
                                     << "Done.";
        QTest::newRow("'!'") << "Stop!"
                             << "Stop!";
        QTest::newRow("')'") << "Cannot open file (a)"
                             << "Cannot open file (a)";
        QTest::newRow("a space") << "trailing "
                                 << "trailing ";
        QTest::newRow("'-', 0x2D") << "a-"
                                   << "a-";
        QTest::newRow("'/', 0x2F") << "/tmp/"
                                   << "/tmp/.";
        QTest::newRow("a digit") << "line 7"
                                 << "line 7.";
        QTest::newRow("a Chinese character") << "词库"
                                             << "词库.";
    }
    void theTextGetsAFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(errorReportText(message.toStdString())), text);
    }

    void theTitleComesFromTheProgramsFileName_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("the desktop program") << "/usr/local/bin/lumrask"
                                             << "Lumrask";
        QTest::newRow("upper case") << "/opt/LUMRASK.EXE"
                                    << "Lumrask";
        QTest::newRow("up to the first full stop") << "/a.b/Key.Words.bin"
                                                   << "Key";
        QTest::newRow("no directory") << "tool"
                                      << "Tool";
    }
    void theTitleComesFromTheProgramsFileName() {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(applicationTitle(program.toStdString())), title);
    }

    // A handler's exception becomes the error box, and the window goes on taking clicks.
    void aHandlersExceptionReachesTheBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("the program's error") << 0 << "Cannot open file /x.";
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
