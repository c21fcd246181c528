// The results window's pictures of the keywords through the real windows: the grids' menu
// opens them, the chart follows the measure and the number chosen, and both pictures are saved
// as PNG and SVG and read back. On a real X server, screenshots of both.
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/error.h"
#include "lexicon/lexicon_store.h"
#include "platform/user_data_folder.h"
#include "results/keyword_pictures_form.h"
#include "results_test_support.h"
#include "text/gbk.h"
#include "text/qt_strings.h"
#include "widgets/memo.h"

namespace lumrask::test {

namespace {

// Weight and count rank the keywords differently: 北京 is counted most, inside 北京大学 too,
// but is a word of its own once; 北京大学 three times, 上海 twice.
const char* const kLexicon = "北京\r\n北京大学\r\n上海\r\n";
const char* const kArticle = "北京大学很大。北京大学。我在北京大学。北京很大。上海。上海。";
const int kKeywords = 3;

// The picture as an image: a PNG read, an SVG drawn at the size of its view box.
QImage readBack(const QString& file) {
    if (!file.endsWith(QStringLiteral(".svg"))) return QImage(file);
    QSvgRenderer svg(file);
    if (!svg.isValid()) return {};
    QImage image(svg.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

// How many pixels of the image are not its ground's (its top left one's).
int drawnPixels(const QImage& image) {
    const QRgb ground = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != ground;
    }
    return drawn;
}

QStringList keywordsOf(const std::vector<RecommendedKeyword>& rows) {
    QStringList keywords;
    for (const RecommendedKeyword& r : rows)
        keywords.append(QString::fromStdString(gbkToUtf8(r.keyword)));
    return keywords;
}

// Opens the pictures window from the menu of the grid shown, as its entry does.
TKeywordPicturesForm* openPictures(TForm2* results) {
    QAction* entry = nullptr;
    for (QAction* action : results->ShownGrid().actions()) {
        if (action->objectName() == QStringLiteral("PicturesAction")) entry = action;
    }
    if (!entry) return nullptr;
    entry->trigger();
    return results->findChild<TKeywordPicturesForm*>(QStringLiteral("KeywordPicturesForm"));
}

}  // namespace

// The program started for each test, and the pictures window of the article's results.
class PicturesFixture : public QObject {
  protected:
    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<TForm1> form_;

    // Extracts the article and runs `during` on the pictures window while the results show,
    // `before` on the results window before it is opened.
    void withPictures(std::function<void(TKeywordPicturesForm*)> during,
                      std::function<void(TForm2*)> before = {}) {
        iUseKeyWordsList->loadFromText(encodeGbk(QString::fromUtf8(kLexicon)));
        form_->Memo1->setPlainText(QString::fromUtf8(kArticle));
        ResultsSeen seen;
        bool opened = false;
        answerResults(&seen, [&](TForm2* results) {
            if (before) before(results);
            TKeywordPicturesForm* pictures = openPictures(results);
            if (!pictures || !QTest::qWaitForWindowExposed(pictures)) return;
            opened = true;
            during(pictures);
            pictures->close();
        });
        clickButton(form_.get(), "ToolButton3");
        QVERIFY(seen.shown);
        QVERIFY(opened);
    }

    static QString stopList() {
        return QString::fromStdString(userDataFolder()) + "/lumrask.StopWords";
    }

    void start() {
        rememberRecommendedView(false);
        QFile::remove(stopList());
        dir_ = std::make_unique<ProgramDir>();
        form_ = startShownProgram(dir_->programPath());
        QVERIFY(form_);
    }
    void stop() {
        form_.reset();
        dir_.reset();
        QFile::remove(stopList());
        rememberRecommendedView(false);
    }
};

class KeywordPicturesTest : public PicturesFixture {
    Q_OBJECT

  private slots:
    void init() { start(); }
    void cleanup() {
        stop();
        LUMRASK_CHECK_MODALS();
    }

    void theChartFollowsTheMeasureAndTheNumber() {
        QStringList byWeight, byCount, firstTwo;
        withPictures([&](TKeywordPicturesForm* pictures) {
            byWeight = keywordsOf(pictures->charted());
            pictures->ComboBox1->setCurrentIndex(1);
            byCount = keywordsOf(pictures->charted());
            pictures->SpinBox1->setValue(2);
            firstTwo = keywordsOf(pictures->charted());
        });
        QCOMPARE(byWeight, (QStringList{"北京大学", "上海", "北京"}));
        QCOMPARE(byCount, (QStringList{"北京", "北京大学", "上海"}));
        QCOMPARE(firstTwo, byCount.mid(0, 2));
    }

    // What "不再推荐" took out of the recommended view is out of the pictures too.
    void theKeywordsNotRecommendedAreLeftOut() {
        QStringList charted;
        std::vector<CloudWord> cloud;
        withPictures(
            [&](TKeywordPicturesForm* pictures) {
                charted = keywordsOf(pictures->charted());
                pictures->PageControl1->setCurrentIndex(1);
                cloud = pictures->CloudView1->layout();
            },
            [](TForm2* results) {
                clickButton(results, "ToolButton3");
                widgets::TStringGrid& grid = results->ShownGrid();
                grid.setSelection({1, 1, 1, 1});  // 北京大学, the first by weight
                clickButton(results, "ToolButton4");
            });
        QCOMPARE(charted, (QStringList{"上海", "北京"}));
        QCOMPARE(cloud.size(), size_t{2});
    }

    void bothPicturesAreSavedAsPngAndSvg_data() {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("extension");
        QTest::newRow("chart png") << false << "png";
        QTest::newRow("chart svg") << false << "svg";
        QTest::newRow("cloud png") << true << "png";
        QTest::newRow("cloud svg") << true << "svg";
    }
    void bothPicturesAreSavedAsPngAndSvg() {
        QFETCH(bool, cloud);
        QFETCH(QString, extension);
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("picture.") + extension);
        QSize shown;
        withPictures([&](TKeywordPicturesForm* pictures) {
            pictures->PageControl1->setCurrentIndex(cloud ? 1 : 0);
            QWidget* page = pictures->PageControl1->currentWidget();
            shown = page->size();
            if (cloud) {
                pictures->CloudView1->save(file.toStdString());
            } else {
                pictures->saveChart(file.toStdString());
            }
        });
        const QImage image = readBack(file);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), shown);
        QVERIFY2(drawnPixels(image) > 500, qPrintable(QString::number(drawnPixels(image))));
    }

    // The button saves the page shown where the dialog says; a name without an extension
    // takes the kind chosen, PNG at first.
    void theButtonSavesThePageShown() {
        const QTemporaryDir folder;
        DialogSeen dialog;
        QSize shown;
        withPictures([&](TKeywordPicturesForm* pictures) {
            pictures->PageControl1->setCurrentIndex(1);
            shown = pictures->CloudView1->size();
            answerFileDialog(folder.filePath(QStringLiteral("cloud")).toStdString(), &dialog);
            QTest::mouseClick(pictures->Button1, Qt::LeftButton);
        });
        QVERIFY(dialog.shown);
        QCOMPARE(dialog.nameFilters, (QStringList{QStringLiteral("PNG图片 (*.png)"),
                                                  QStringLiteral("SVG图片 (*.svg)")}));
        const QImage image(folder.filePath(QStringLiteral("cloud.png")));
        QCOMPARE(image.size(), shown);
        QVERIFY(drawnPixels(image) > 500);
    }

    void theCloudIsTheSameEachTimeItIsMade() {
        std::vector<CloudWord> first, again;
        withPictures([&](TKeywordPicturesForm* pictures) {
            pictures->PageControl1->setCurrentIndex(1);
            first = pictures->CloudView1->layout();
            pictures->SpinBox1->setValue(3);
            pictures->SpinBox1->setValue(20);
            again = pictures->CloudView1->layout();
        });
        QCOMPARE(first.size(), size_t{kKeywords});
        QVERIFY(first == again);
    }

    void aNameOfAnotherKindIsRefusedByName() {
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("picture.jpg"));
        QString message;
        withPictures([&](TKeywordPicturesForm* pictures) {
            try {
                pictures->saveChart(file.toStdString());
            } catch (const Error& e) {
                message = QString::fromStdString(e.what());
            }
        });
        QCOMPARE(message, QStringLiteral("Cannot write picture ") + file +
                              QStringLiteral(": the name must end in .png or .svg"));
        QVERIFY(QDir(folder.path()).isEmpty());
    }
};

LUMRASK_GUI_TEST(KeywordPicturesTest);

// Both pages on a real X server, as the user sees them: screenshots kept beside the tests for
// a person to look at, each checked for drawing inside the page.
class KeywordPicturesScreenshotTest : public PicturesFixture {
    Q_OBJECT

  private slots:
    void init() { start(); }
    void cleanup() {
        stop();
        LUMRASK_CHECK_MODALS();
    }

    void bothPagesShowOnTheScreen() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QImage shots[2];
        QRect pages[2];
        withPictures([&](TKeywordPicturesForm* pictures) {
            pictures->resize(800, 600);
            for (int page = 0; page < 2; ++page) {
                pictures->PageControl1->setCurrentIndex(page);
                QWidget* shown = pictures->PageControl1->currentWidget();
                QTest::qWait(400);  // for the X server to have the window's pixels
                pages[page] = QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
                shots[page] = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            }
        });
        const char* names[] = {"keyword-chart-screenshot.png", "keyword-cloud-screenshot.png"};
        for (int page = 0; page < 2; ++page) {
            QVERIFY(!shots[page].isNull());
            QVERIFY(shots[page].rect().contains(pages[page]));
            const QImage inside = shots[page].copy(pages[page]);
            shots[page].save(QDir::current().filePath(QString::fromLatin1(names[page])));
            QVERIFY2(drawnPixels(inside) > 1000, names[page]);
        }
    }
};

LUMRASK_XVFB_TEST(KeywordPicturesScreenshotTest);

}  // namespace lumrask::test

#include "keyword_pictures_test.moc"
