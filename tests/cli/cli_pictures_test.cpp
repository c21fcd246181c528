// The keywords' pictures of lumrask-cli: --chart and --cloud, read back as images.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli_fixture.h"
#include "pictures/keyword_drawing.h"

namespace lumrask::cli {
namespace {

// Whether the image holds anything but its white ground.
bool hasDrawing(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        }
    }
    return false;
}

// An SVG file drawn into an image of the size of its view box, in pixels.
QImage renderedSvg(const std::string& file) {
    needGuiApplication();  // the text's fonts (lumrask-cli draws in a program of its own)
    QSvgRenderer svg(QString::fromStdString(file));
    EXPECT_TRUE(svg.isValid()) << file;
    QImage image(svg.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The article and user lexicon of the recommended view's tests.
class CliPictures : public CliRecommended {};

TEST_F(CliPictures, DrawsTheChartAndTheCloudAsPngOrSvg) {
    struct Case {
        std::string chart, cloud;
    };
    for (const Case& c :
         std::vector<Case>{{"chart.png", "cloud.svg"}, {"chart.SVG", "cloud.png"}}) {
        EXPECT_EQ(run({"-l", "user", "-u", lexicon_, "--chart", path(c.chart), "--cloud",
                       path(c.cloud), article_}),
                  0)
            << err();
        // Alone, the pictures are all that is written.
        EXPECT_EQ(out(), "");
        EXPECT_EQ(err(), "");
        for (const std::string& name : {c.chart, c.cloud}) {
            const bool svg = name.ends_with("svg") || name.ends_with("SVG");
            const QImage image =
                svg ? renderedSvg(path(name)) : QImage(QString::fromStdString(path(name)));
            ASSERT_FALSE(image.isNull()) << name;
            // The chart is as tall as its bars need (5 keywords: the least height).
            const QSize size = name.starts_with("chart") ? QSize(800, 300) : QSize(800, 600);
            EXPECT_EQ(image.size(), size) << name;
            EXPECT_TRUE(hasDrawing(image)) << name;
        }
    }
}

// The cloud's SVG names each word's place and size: the same article gives the same file.
TEST_F(CliPictures, WithAFormatTheResultsAreAsWithoutAndTheCloudTheSameEachTime) {
    const std::vector<std::string> results{"-l",  "user",  "-u", lexicon_, "--format",
                                           "tsv", "--top", "2",  article_};
    ASSERT_EQ(run(results), 0) << err();
    const std::string alone = out();
    std::vector<std::string> both = results;
    both.insert(both.begin(), {"--cloud", path("1.svg")});
    EXPECT_EQ(run(both), 0) << err();
    EXPECT_EQ(out(), alone);
    EXPECT_EQ(run({"-l", "user", "-u", lexicon_, "--top", "2", "--cloud", path("2.svg"), article_}),
              0);
    const std::string first = readFile(path("1.svg"));
    EXPECT_NE(first.find("APT"), std::string::npos);
    EXPECT_EQ(first, readFile(path("2.svg")));
}

TEST_F(CliPictures, RefusesWhatItCannotWriteAndLeavesNothingBehind) {
    const std::string hint = "\nTry 'lumrask-cli --help' for more information.\n";
    EXPECT_EQ(run({"--chart", "out.jpg", article_}), 2);
    EXPECT_EQ(err(),
              "lumrask-cli: option '--chart' writes a .png or .svg file, not 'out.jpg'" + hint);
    EXPECT_EQ(run({"--cloud", "out", article_}), 2);
    EXPECT_EQ(err(), "lumrask-cli: option '--cloud' writes a .png or .svg file, not 'out'" + hint);
    EXPECT_EQ(run({"--cloud", "o.png", "--summary", article_}), 2);
    EXPECT_EQ(err(), "lumrask-cli: option '--cloud' takes the keywords of one FILE" + hint);

    write("plain-file", "");
    EXPECT_EQ(run({"--chart", path("plain-file") + "/out.png", article_}), 1);
    EXPECT_EQ(err(), "lumrask-cli: Cannot write file " + path("plain-file") +
                         "/out.png: Not a directory\n");

    const std::string existing = write("out.svg", "mine");
    EXPECT_EQ(run({"--cloud", existing, article_}), 1);
    EXPECT_EQ(err(), "lumrask-cli: " + existing + " already exists (use --force to replace it)\n");
    EXPECT_EQ(std::filesystem::file_size(existing), 4u);
    EXPECT_EQ(run({"--force", "--cloud", existing, article_}), 0) << err();
    EXPECT_TRUE(hasDrawing(renderedSvg(existing)));
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

}  // namespace
}  // namespace lumrask::cli
