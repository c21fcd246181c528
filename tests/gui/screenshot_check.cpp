// Checks a screenshot of the desktop program: the window is there, not blank, and its status
// panels show the two counts in Chinese characters. Each panel is compared with the text
// drawn here in the program's font, and must look clearly more like it than like a text of
// other characters; empty boxes in place of missing glyphs look like neither.
//
//   lumrask_screenshot_check SCREENSHOT X Y WIDTH HEIGHT USER_ENTRIES
#include <QApplication>
#include <QImage>
#include <QRawFont>
#include <algorithm>
#include <cstdio>

#include "app/status_texts.h"
#include "lexicon/system_lexicon.h"
#include "text_image.h"
#include "widgets/desktop.h"

namespace {

constexpr int kStatusBarHeight = 19;
constexpr int kPanelWidth = 100;

int fail(const char* what) {
    std::fprintf(stderr, "screenshot check: %s\n", what);
    return 1;
}

int darkPixels(const QImage& grey) {
    int dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) dark += grey.constScanLine(y)[x] < 96;
    }
    return dark;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 7) return fail("usage: SCREENSHOT X Y WIDTH HEIGHT USER_ENTRIES");
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    if (shot.isNull()) return fail("cannot read the screenshot");
    const QRect window(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    if (!shot.rect().contains(window)) return fail("the window is not on the screen");
    const QImage grey = shot.copy(window).convertToFormat(QImage::Format_Grayscale8);

    int lightest = 0, darkest = 255;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            lightest = std::max<int>(lightest, grey.constScanLine(y)[x]);
            darkest = std::min<int>(darkest, grey.constScanLine(y)[x]);
        }
    }
    if (lightest - darkest < 128) return fail("the window is blank");

    const QRawFont raw = QRawFont::fromFont(lumrask::widgets::SongFont(12));
    for (const char32_t c : U"内置用户词条外部库表") {
        if (c && !raw.supportsCharacter(c)) return fail("the program's font lacks Chinese glyphs");
    }

    const auto lexicon = lumrask::inflateLexiconResource(lumrask::systemLexiconResource());
    const auto entries = static_cast<int32_t>(std::count(lexicon.begin(), lexicon.end(), '\n'));
    const struct {
        QString text;
        QString decoy;  // same length, other characters
    } panels[] = {
        {lumrask::sysKeyCountText(entries), QStringLiteral("外部%1库表").arg(entries)},
        {lumrask::useKeyCountText(atoi(argv[6])), QStringLiteral("外部%1库表").arg(argv[6])},
    };
    const int top = window.height() - kStatusBarHeight;
    for (int i = 0; i < 2; ++i) {
        const QImage panel = grey.copy(i * kPanelWidth, top, kPanelWidth, kStatusBarHeight);
        const QRgb background = shot.copy(window).pixel(i * kPanelWidth + kPanelWidth - 4, top + 9);
        if (darkPixels(panel) < 20) return fail("a status panel shows no text");
        const double text = lumrask::test::bestDifference(
            panel, lumrask::test::drawSongText(panels[i].text, background));
        const double decoy = lumrask::test::bestDifference(
            panel, lumrask::test::drawSongText(panels[i].decoy, background));
        std::printf("panel %d: difference %.1f to \"%s\", %.1f to \"%s\"\n", i, text,
                    panels[i].text.toUtf8().constData(), decoy,
                    panels[i].decoy.toUtf8().constData());
        if (!(text < 12 && text * 2 < decoy)) return fail("a status panel does not show its count");
    }
    std::printf("screenshot check passed\n");
    return 0;
}
