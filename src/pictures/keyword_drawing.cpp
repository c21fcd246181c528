/*
 * Draws keywords as a word cloud or a bar chart through a QPainter, and turns such a drawing into
 * PNG or SVG bytes or a file. The cloud takes two steps, cloudLayoutOf and then drawCloud with the
 * same keywords, while drawBarChart measures, lays out and paints in one. Measuring and painting
 * both use songFont, so the boxes laid out fit the text drawn in them. savePicture checks the
 * name, has pictureBytes run the drawing callback in memory, and writes the result last. Fonts
 * need a QGuiApplication, so needGuiApplication comes first where the program has none.
 */
#include "pictures/keyword_drawing.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <cstdio>

#include "base/error.h"
#include "keywords/recommended_layout.h"
#include "platform/output_file.h"
#include "text/gbk.h"

namespace lumrask {

QFont songFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("AR PL SungtiL GB"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelHeight);
    font.setStyleHint(QFont::Serif);
    return font;
}

void needGuiApplication() {
    // Qt allows one application object per process. The one made below counts here too, so later
    // calls return at once.
    if (QCoreApplication::instance()) return;
    // "-platform" on the command line wins over QT_QPA_PLATFORM, which may name a display the
    // process cannot reach.
    static int argc = 3;
    // Qt keeps references to argc and argv as long as the application lives and may change them,
    // so they are static and writable. The closing nullptr is not counted in argc.
    static char program[] = "lumrask";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, platformOption, platform, nullptr};
    // The platform's start asks for XDG_RUNTIME_DIR, which a headless session (cron, ssh) often
    // lacks, and says so on standard error; the pictures never use that folder, so that note
    // alone is left out. Every other message goes where it went.
    static QtMessageHandler previous = nullptr;
    // A Qt message handler is a plain function pointer, so the lambda can capture nothing; it
    // reaches previous because that is static.
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
            if (previous) {
                previous(type, context, message);
            } else {
                std::fprintf(stderr, "%s\n", qPrintable(message));
            }
        });
    static QGuiApplication application(argc, argv);
    // The filter is in place just while the application starts; afterwards the earlier handler
    // receives messages directly again.
    qInstallMessageHandler(previous);
}

namespace {

// The bars' and words' colours, taken in turn: dark enough to read on white.
constexpr std::array<QRgb, 8> kPalette{0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd,
                                       0xff7f0e, 0x8c564b, 0x17becf, 0xe377c2};

// The colours repeat after eight: index 8 gets the colour of index 0. QColor ignores the alpha
// byte of a QRgb here, so the six-digit values are opaque.
QColor colourOf(size_t i) { return QColor(kPalette[i % kPalette.size()]); }

QString textOf(const RecommendedKeyword& keyword) {
    return QString::fromStdString(gbkToUtf8(keyword.keyword));
}

constexpr int kSvgDotsPerInch = 96;
// PNG is lossless: Qt derives the zlib level from this quality, so it changes the file's size and
// the time taken, never the pixels.
constexpr int kPngQuality = 50;
constexpr int kChartFontPixels = 14;
// The cloud's largest words take this share of the picture's smaller side.
constexpr int kCloudLargestShare = 7;
constexpr double kCloudPadding = 4;  // around a word's text, so that no two words touch
constexpr int kTitlePixels = 18;
constexpr double kMargin = 12;
constexpr double kGap = 6;  // between a label and its bar, a bar and its figures

QString figuresOf(const RecommendedKeyword& keyword, PictureMeasure by) {
    const std::string value =
        by == PictureMeasure::Count ? std::to_string(keyword.count) : formatWeight(keyword.weight);
    return QString::fromStdString(value + "  " + formatDensity(keyword.density) + "%");
}

// Six significant digits without trailing zeros: 20 gives "20", 0.5 gives "0.5", and 2000000 turns
// to "2e+06".
QString tickText(double value) { return QString::number(value, 'g', 6); }

}  // namespace

QSize barChartPictureSize(size_t bars) {
    constexpr int kWidth = 800;
    constexpr int kLeast = 300;
    constexpr int kPerBar = 24;
    constexpr int kAround = 90;  // the title, the axis and the margins
    // The least height holds up to 8 bars (90 + 8 * 24 = 282); 9 bars need 306 and 20 need 570.
    return {kWidth, std::max(kLeast, kAround + kPerBar * static_cast<int>(bars))};
}

// weights and texts keep the order of keywords, so the index in each CloudWord leads back to its
// keyword.
std::vector<CloudWord> cloudLayoutOf(std::span<const RecommendedKeyword> keywords, QSize size) {
    std::vector<double> weights;
    std::vector<QString> texts;
    for (const RecommendedKeyword& k : keywords) {
        weights.push_back(k.weight);
        texts.push_back(textOf(k));
    }
    // The text is measured afresh at each size asked for, in the font drawCloud will use. The
    // lambda refers to the local texts, so it must not outlive this call.
    const MeasureText measure = [&texts](size_t index, int pixels) {
        const QFontMetricsF metrics(songFont(pixels));
        return TextExtent{metrics.horizontalAdvance(texts[index]) + kCloudPadding,
                          metrics.height() + kCloudPadding};
    };
    CloudSize cloud{.width = size.width(), .height = size.height()};
    // An 800 by 600 picture gives 600 / 7 = 85 pixels. For a tiny picture the maximum keeps the
    // largest size from falling below the smallest.
    cloud.largestPixels =
        std::max(cloud.smallestPixels, std::min(size.width(), size.height()) / kCloudLargestShare);
    return layoutCloud(weights, measure, cloud);
}

// The layout must come from cloudLayoutOf with these same keywords and this size: its indexes are
// used unchecked and its boxes are in the picture's pixels.
void drawCloud(QPainter& painter, std::span<const RecommendedKeyword> keywords,
               std::span<const CloudWord> layout, QSize size) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    for (const CloudWord& word : layout) {
        painter.setFont(songFont(word.pixelSize));
        painter.setPen(colourOf(word.index));
        // The box is the measured text plus 4 pixels each way, so centring leaves about 2 pixels
        // free on every side.
        painter.drawText(QRectF(word.box.x, word.box.y, word.box.width, word.box.height),
                         Qt::AlignCenter, textOf(keywords[word.index]));
    }
}

QString barChartTitle(PictureMeasure by) {
    return by == PictureMeasure::Count ? QStringLiteral("关键词数量（右为密度）")
                                       : QStringLiteral("关键词权重（右为密度）");
}

// Paints from back to front: ground, title, grid lines with their figures, bars with their texts,
// and the axis line last so that no bar covers it.
void drawBarChart(QPainter& painter, std::span<const RecommendedKeyword> keywords,
                  PictureMeasure by, QSize size) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QFont font = songFont(kChartFontPixels);
    const QFontMetricsF metrics(font);
    std::vector<double> values;
    double labelWidth = 0;
    double valueWidth = 0;
    // The widest label and the widest figures set the two text columns; the strings measured are
    // the ones drawn below, so both passes must build them alike.
    for (const RecommendedKeyword& k : keywords) {
        values.push_back(measureOf(k, by));
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(textOf(k)));
        valueWidth = std::max(valueWidth, metrics.horizontalAdvance(figuresOf(k, by)));
    }
    // A long keyword is cut rather than leave the bars no room.
    labelWidth = std::min(labelWidth, size.width() / 3.0) + kGap;
    // Both columns now include their gap, and drawing takes it off the label again. At 800 pixels
    // wide, the label column is at most 800 / 3 + 6, about 273.
    valueWidth += kGap;
    const BarChartLayout layout = layoutBarChart(
        values, {.width = size.width(),
                 .height = size.height(),
                 .labelWidth = labelWidth,
                 .valueWidth = valueWidth,
                 .margin = kMargin,
                 .titleHeight = QFontMetricsF(songFont(kTitlePixels)).height() + kGap,
                 .axisHeight = metrics.height() + kGap});
    const PictureRect& plot = layout.plot;

    painter.setFont(songFont(kTitlePixels));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, kMargin, size.width(), plot.y - kMargin),
                     Qt::AlignHCenter | Qt::AlignTop, barChartTitle(by));
    painter.setFont(font);
    for (const double tick : layout.ticks) {
        // Values map linearly onto the plot's width: with the axis ending at 20, a tick at 5
        // stands a quarter of the way across.
        const double x = plot.x + plot.width * tick / layout.axisEnd;
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawLine(QPointF(x, plot.y), QPointF(x, plot.y + plot.height));
        painter.setPen(Qt::darkGray);
        // The box reaches 40 pixels to either side of the tick, which centres the figure under its
        // line.
        painter.drawText(QRectF(x - 40, plot.y + plot.height + kGap / 2, 80, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, tickText(tick));
    }
    // Bar i belongs to keyword i, so the bars and the keywords must stay in the same order.
    for (size_t i = 0; i < layout.bars.size(); ++i) {
        const PictureRect& bar = layout.bars[i];
        painter.fillRect(QRectF(bar.x, bar.y, bar.width, bar.height), colourOf(i));
        painter.setPen(Qt::black);
        // The texts may be taller than the bar, so they get a band three times its height with the
        // same middle: a bar from 100 to 110 gives 90 to 120. Just the band's y and height are
        // used.
        const QRectF band(0, bar.y - bar.height, 0, bar.height * 3);
        painter.drawText(
            QRectF(kMargin, band.y(), labelWidth - kGap, band.height()),
            Qt::AlignRight | Qt::AlignVCenter,
            metrics.elidedText(textOf(keywords[i]), Qt::ElideRight, labelWidth - kGap));
        painter.drawText(QRectF(bar.x + bar.width + kGap, band.y(), valueWidth, band.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, figuresOf(keywords[i], by));
    }
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(plot.x, plot.y), QPointF(plot.x, plot.y + plot.height));
}

PictureFormat pictureFormatOrThrow(const std::string& file) {
    if (const auto format = pictureFormatOf(file)) return *format;
    throw Error("Cannot write picture " + file + ": the name must end in .png or .svg");
}

std::string pictureBytes(PictureFormat format, QSize size, const DrawPicture& draw) {
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PictureFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // With the view box equal to the size, one unit of the drawing is one pixel, as in the
        // PNG.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        // Its width and height in pixels of the 96 a inch viewers take, not Qt's 72.
        svg.setResolution(kSvgDotsPerInch);
        // Declared after the generator, so it is destroyed first. Ending the painting is what
        // writes the document into the buffer, so bytes is complete only after this block.
        QPainter painter(&svg);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        draw(painter);
    } else {
        // A new QImage holds undefined pixels, so it is filled before anything is drawn. The
        // format has no transparency.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is saved, so that all drawing is
            // finished by then.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            draw(painter);
        }
        // Squeezed less than zlib's default: a tall chart is written about a tenth faster.
        if (!image.save(&buffer, "PNG", kPngQuality)) throw Error("Cannot make the PNG picture");
    }
    return bytes.toStdString();
}

void savePicture(const std::string& file, QSize size, const DrawPicture& draw, bool replace) {
    // Comes first, so a name with a wrong extension costs no drawing.
    const PictureFormat format = pictureFormatOrThrow(file);
    // Drawn before the file is touched: a failure leaves nothing behind.
    const std::string bytes = pictureBytes(format, size, draw);
    writeOutputFile(
        file, replace,
        [&bytes](const std::string& path, const std::string& name) {
            writeTextFile(path, bytes, name, fileErrors());
        },
        fileErrors());
}

}  // namespace lumrask
