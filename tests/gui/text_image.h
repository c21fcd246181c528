#pragma once

// Finding drawn text on a screenshot: the text is drawn here in the program's font and looked
// for at every place in an area of the screen. Empty boxes in place of missing glyphs, or
// other characters, match clearly worse.

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "widgets/desktop.h"

namespace lumrask::test {

// The text as the windows draw it: the program's font at 12 pixels, black on the background.
inline QImage drawSongText(const QString& text, QRgb background) {
    const QFont font = widgets::SongFont(12);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 2, metrics.height(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(1, metrics.ascent()), text);
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The smallest mean grey difference between the drawn text and the area (both greyscale),
// over every place the text could stand in it.
inline double bestDifference(const QImage& area, const QImage& text) {
    double best = 255;
    for (int dy = 0; dy + text.height() <= area.height(); ++dy) {
        for (int dx = 0; dx + text.width() <= area.width(); ++dx) {
            long sum = 0;
            for (int y = 0; y < text.height(); ++y) {
                const uchar* p = area.constScanLine(dy + y) + dx;
                const uchar* t = text.constScanLine(y);
                for (int x = 0; x < text.width(); ++x) sum += std::abs(int{p[x]} - int{t[x]});
            }
            best = std::min(best, double(sum) / (text.width() * text.height()));
        }
    }
    return best;
}

}  // namespace lumrask::test
