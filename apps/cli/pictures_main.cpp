// lumrask-pictures: draws lumrask-cli's pictures of the keywords it is given on standard input
// (see picture_program.h): lumrask-pictures [--force] [--chart FILE] [--cloud FILE].

#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_report.h"
#include "picture_program.h"
#include "pictures/keyword_drawing.h"

// Returns 0 when everything asked for was drawn, 1 after an Error and 2 for a bad argument;
// runPicturesProgram takes only 0 as success.
int main(int argc, char** argv) {
    using namespace lumrask;
    cli::PictureJob job;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            job.force = true;
        } else if ((args[i] == "--chart" || args[i] == "--cloud") && i + 1 < args.size()) {
            (args[i] == "--chart" ? job.chart : job.cloud) = args[i + 1];
            // The next argument is taken as the file whatever it looks like: in "--chart --force"
            // the chart's file is "--force".
            ++i;
        } else {
            // A --chart or --cloud that comes last, with no file after it, ends here too.
            std::cerr << cli::kProgram << ": " << cli::kPicturesProgram << ": unknown argument '"
                      << args[i] << "'\n";
            return 2;
        }
    }
    try {
        // Stream buffer iterators skip no white space, which matters because the encoded numbers
        // may contain such bytes.
        const std::string input{std::istreambuf_iterator<char>(std::cin),
                                std::istreambuf_iterator<char>()};
        job.keywords = cli::decodePictureKeywords(input);
        const std::vector<RecommendedKeyword>& keywords = job.keywords;
        needGuiApplication();
        if (job.chart) {
            const QSize size = barChartPictureSize(keywords.size());
            savePicture(
                *job.chart, size,
                [&](QPainter& p) { drawBarChart(p, keywords, PictureMeasure::Weight, size); },
                job.force);
        }
        if (job.cloud) {
            // A chart asked for has already been through savePicture, so a failure here returns 1
            // without undoing it.
            const std::vector<CloudWord> layout = cloudLayoutOf(keywords, kCloudPictureSize);
            savePicture(
                *job.cloud, kCloudPictureSize,
                [&](QPainter& p) { drawCloud(p, keywords, layout, kCloudPictureSize); }, job.force);
        }
    } catch (const Error& e) {
        cli::report(std::cerr, e);
        return 1;
    }
    return 0;
}
