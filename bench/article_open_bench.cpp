// Opening an article into the editor as the user sees it, under Qt's offscreen platform: a 1 MB
// UTF-8 file through the path of "打开文章" (TForm1::OpenArticle: read, decode, into the
// editor) until the editor has painted it (target: 300 ms, median). The baseline, measured in
// the same run, is the editor taking the same text as a string and painting it: what opening
// adds to it is reading and decoding the file.
//
//     lumrask_article_open_bench [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "app/main_form.h"
#include "article_generator.h"
#include "lexicon/lexicon_store.h"
#include "text/gbk.h"
#include "widgets/application.h"
#include "widgets/memo.h"

namespace {

constexpr size_t kFileBytes = size_t{1} << 20;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prose of the system lexicon as UTF-8, cut to `bytes` at a character's start.
std::string utf8Article(size_t bytes) {
    std::string text =
        lumrask::gbkToUtf8(lumrask::bench::makeArticle(*lumrask::iSysKeyWordsList, bytes));
    size_t cut = std::min(bytes, text.size());
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// Runs `open` on an editor emptied first, and times it until the editor has painted.
template <typename Open>
std::vector<double> time(lumrask::TForm1& form, int runs, Open open) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        form.Memo1->clear();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        open();
        form.Memo1->viewport()->repaint();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;  // the program's folder, its settings and the article
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    lumrask::widgets::TApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    lumrask::TForm1 form(dir.path().toStdString() + "/lumrask");
    form.Show();
    QCoreApplication::processEvents();

    const std::string article = utf8Article(kFileBytes);
    const std::string path = dir.path().toStdString() + "/article.txt";
    std::ofstream(path, std::ios::binary) << article;
    const QString text = QString::fromUtf8(article.data(), static_cast<qsizetype>(article.size()))
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const std::vector<double> opened = time(form, runs, [&] { form.OpenArticle(path); });
    const bool whole = form.Memo1->toPlainText() == text;
    const std::vector<double> baseline = time(form, runs, [&] { form.Memo1->setPlainText(text); });
    std::printf(
        "open a %zu KB UTF-8 article into the editor: median %.1f ms, min %.1f, max %.1f "
        "(target 300 ms)%s\n",
        article.size() / 1024, median(opened), *std::min_element(opened.begin(), opened.end()),
        *std::max_element(opened.begin(), opened.end()), whole ? "" : "; the text was NOT whole");
    std::printf("baseline, the editor taking the same text: median %.1f ms; ratio %.2f\n",
                median(baseline), median(opened) / median(baseline));
    return whole ? 0 : 1;
}
