#pragma once

#include <QFont>
#include <QSize>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "keywords/keyword_pictures.h"
#include "keywords/recommended_keywords.h"

class QPainter;

namespace lumrask {

// The pictures of the keywords drawn with Qt Gui, shared by the desktop program and the
// command-line tool (which has no widgets).

// The font of the windows and the pictures at a height in pixels (widgets::SongFont). Windows
// calls it "宋体"; here it is AR PL SungtiL GB, and WenQuanYi Micro Hei for the characters of GBK
// beyond GB2312.
QFont songFont(int pixelHeight);

// Fonts need a QGuiApplication: one is made on the offscreen platform, for the rest of the
// process, when the program made none (the command-line tool, headless).
void needGuiApplication();

// The sizes the command-line tool draws its pictures at: the chart as tall as its bars need.
inline constexpr QSize kCloudPictureSize{800, 600};
QSize barChartPictureSize(size_t bars);

// The word cloud of the keywords by weight at the given size, laid out with their text in
// songFont.
std::vector<CloudWord> cloudLayoutOf(std::span<const RecommendedKeyword> keywords, QSize size);
void drawCloud(QPainter& painter, std::span<const RecommendedKeyword> keywords,
               std::span<const CloudWord> layout, QSize size);

// The bar chart of the keywords by the measure, with each one's density beside its bar, in the
// order given.
void drawBarChart(QPainter& painter, std::span<const RecommendedKeyword> keywords,
                  PictureMeasure by, QSize size);

// The chart's title: what its bars measure.
QString barChartTitle(PictureMeasure by);

using DrawPicture = std::function<void(QPainter& painter)>;

// The picture drawn on a white ground of the given size, as the bytes of a PNG or SVG file.
std::string pictureBytes(PictureFormat format, QSize size, const DrawPicture& draw);

// Writes the picture into file, PNG or SVG by its extension, whole or not at all (see
// writeOutputFile); replaces an existing file only when asked. A name with another extension is
// refused by name before anything is written.
void savePicture(const std::string& file, QSize size, const DrawPicture& draw, bool replace);

// Refuses a file name that is neither .png nor .svg, by name.
PictureFormat pictureFormatOrThrow(const std::string& file);

}  // namespace lumrask
