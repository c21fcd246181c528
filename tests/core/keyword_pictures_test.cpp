/*
 * Tests the steps that come before a keyword picture is drawn: choosing its rows, telling the
 * format from a file name, and placing the words of a cloud or the bars of a chart. Nothing is
 * painted, so results are compared as plain numbers and rectangles. The cloud tests share a
 * fixture that measures words by a formula instead of a font, which lets expected sizes and boxes
 * be worked out by hand.
 */
#include "keywords/keyword_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumrask {
namespace {

RecommendedKeyword keyword(std::string text, int32_t count, double weight) {
    return {.keyword = std::move(text), .count = count, .weight = weight};
}

std::vector<std::string> texts(const std::vector<RecommendedKeyword>& rows) {
    std::vector<std::string> out;
    for (const RecommendedKeyword& r : rows) out.push_back(r.keyword);
    return out;
}

// The limit applies after ordering by the measure. By weight, a and c tie at 5 and stay in input
// order ahead of b, while d is cut off; by count, b and d tie at 9. A limit above the number of
// rows gives all four.
TEST(PicturedKeywords, TakesTheFirstByTheMeasureEqualOnesInTheirOrder) {
    const std::vector<RecommendedKeyword> rows{keyword("a", 1, 5), keyword("b", 9, 2),
                                               keyword("c", 4, 5), keyword("d", 9, 1)};
    EXPECT_EQ(texts(picturedKeywords(rows, PictureMeasure::Weight, 3)),
              (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(texts(picturedKeywords(rows, PictureMeasure::Count, 2)),
              (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(picturedKeywords(rows, PictureMeasure::Count, 10).size(), 4u);
    EXPECT_TRUE(picturedKeywords({}, PictureMeasure::Weight, 10).empty());
}

// Only what follows the last dot decides, so a.png.txt has no format and the dot in the folder
// dir.x does no harm. A bare "png" has no dot and so no extension.
TEST(PictureFormat, IsTheExtensionsInAnyCase) {
    struct Case {
        const char* name;
        std::optional<PictureFormat> format;
    };
    for (const Case& c : std::vector<Case>{{"a.png", PictureFormat::Png},
                                           {"dir.x/A.SVG", PictureFormat::Svg},
                                           {"a.Png", PictureFormat::Png},
                                           {"a.jpg", std::nullopt},
                                           {"png", std::nullopt},
                                           {"a.png.txt", std::nullopt},
                                           {"a.", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(pictureFormatOf(c.name), c.format) << c.name;
    }
}

// Words 1 to 4 squares wide (by their index) of the pixel size.
class Cloud : public testing::Test {
  protected:
    // The extent depends only on a word's index in the weights and the pixel size: index 1 at 50
    // pixels measures 100 by 50.
    std::vector<CloudWord> layOut(const std::vector<double>& weights, CloudSize size) {
        return layoutCloud(
            weights,
            [](size_t index, int pixels) {
                return TextExtent{static_cast<double>(pixels * (1 + index % 4)),
                                  static_cast<double>(pixels)};
            },
            size);
    }
};

TEST_F(Cloud, IsTheSameEachTimeAndNoWordsOverlap) {
    std::vector<double> weights;
    // The weights repeat every 37 words, so indexes 0, 37 and 74 all weigh 100 and the layout has
    // ties to settle the same way on both runs.
    for (int i = 0; i < 100; ++i) weights.push_back(100.0 / (1 + i % 37));
    const CloudSize size{.width = 800, .height = 600};
    const std::vector<CloudWord> first = layOut(weights, size);
    EXPECT_EQ(layOut(weights, size), first);
    // Words that find no place may be missing from the result. Without this minimum, an empty
    // layout would pass the loop below unchecked.
    ASSERT_GT(first.size(), 50u);
    for (size_t i = 0; i < first.size(); ++i) {
        const PictureRect& box = first[i].box;
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.width, size.width);
        EXPECT_LE(box.y + box.height, size.height);
        for (size_t j = i + 1; j < first.size(); ++j) {
            EXPECT_FALSE(box.overlaps(first[j].box)) << i << " and " << j;
        }
    }
}

TEST_F(Cloud, TheHeaviestIsLargestAndInTheMiddle) {
    const std::vector<CloudWord> words = layOut(
        {1, 10, 4}, {.width = 400, .height = 300, .smallestPixels = 10, .largestPixels = 50});
    ASSERT_EQ(words.size(), 3u);
    // Words come back heaviest first, and index leads back to the weight passed in: 10 stood at 1,
    // 4 at 2.
    EXPECT_EQ(words[0].index, 1u);
    EXPECT_EQ(words[0].pixelSize, 50);
    EXPECT_EQ(words[1].index, 2u);
    EXPECT_EQ(words[1].pixelSize, 33);  // 10 + 40 x sqrt((4 - 1) / (10 - 1)), rounded
    EXPECT_EQ(words[2].pixelSize, 10);
    const PictureRect& middle = words[0].box;
    // The heaviest box is 100 by 50, so centred in 400 by 300 its corner is at 150, 125.
    EXPECT_DOUBLE_EQ(middle.x + middle.width / 2, 200);
    EXPECT_DOUBLE_EQ(middle.y + middle.height / 2, 150);
}

TEST_F(Cloud, AWordTooLargeIsShrunkAndOneThatNeverFitsLeftOut) {
    // Alone, a word is set halfway between the sizes, 36 pixels square here: too large for 30
    // pixels, it is tried at 32, then fits at 28. At 12 it still does not fit into 10.
    const CloudSize small{.width = 30, .height = 30, .smallestPixels = 12, .largestPixels = 60};
    const std::vector<CloudWord> shrunk = layOut({1}, small);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_EQ(shrunk[0].pixelSize, 28);
    EXPECT_TRUE(layOut({1}, {.width = 10, .height = 10}).empty());
    EXPECT_TRUE(layOut({}, {.width = 100, .height = 100}).empty());
}

TEST(BarChart, BarsAreToScaleOnARoundAxisOneUnderAnother) {
    const BarChartSize size{.width = 500,
                            .height = 320,
                            .labelWidth = 80,
                            .valueWidth = 60,
                            .margin = 10,
                            .titleHeight = 20,
                            .axisHeight = 10};
    const BarChartLayout layout = layoutBarChart(std::vector<double>{83.4, 41.7, 0}, size);
    // The left edge is margin plus label width, 10 + 80, and the top is margin plus title, 10 +
    // 20. The width is 500 - 90 - 60 - 10 = 340, the height 320 - 30 - 10 - 10 = 270.
    EXPECT_EQ(layout.plot, (PictureRect{90, 30, 340, 270}));
    EXPECT_EQ(layout.axisEnd, 100);
    EXPECT_EQ(layout.ticks, (std::vector<double>{0, 20, 40, 60, 80, 100}));
    ASSERT_EQ(layout.bars.size(), 3u);
    // Bars scale to the axis end of 100, not to the largest value, so 83.4 covers 0.834 of the
    // plot's width.
    EXPECT_DOUBLE_EQ(layout.bars[0].width, 340 * 0.834);
    EXPECT_DOUBLE_EQ(layout.bars[1].width, 340 * 0.417);
    EXPECT_EQ(layout.bars[2].width, 0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.bars[i].x, 90);
        EXPECT_GE(layout.bars[i].y, 30);
        // 300 is the plot's lower edge, 30 + 270.
        EXPECT_LE(layout.bars[i].y + layout.bars[i].height, 300);
        if (i > 0) {
            EXPECT_FALSE(layout.bars[i].overlaps(layout.bars[i - 1]));
        }
    }
    // Nothing to show: an axis all the same.
    const BarChartLayout empty = layoutBarChart({}, size);
    EXPECT_TRUE(empty.bars.empty());
    // A bar's length is its value divided by the axis end, so an end of zero would leave the scale
    // undefined.
    EXPECT_GT(empty.axisEnd, 0);
}

}  // namespace
}  // namespace lumrask
