// The desktop program's extraction as the user sees it, under Qt's offscreen platform: from the
// click on "全部词库" with an article of 1 MB or 100 KB in the editor until the results window
// has painted its grid with every row filled (targets: 500 ms and 150 ms, median), in the count
// view and, remembered from the last window, in the recommended view. Then a results window of
// 200,000 rows scrolled from top to bottom a page at a time. Last, in a 1 MB article, from
// choosing a keyword of 1,000 occurrences in the grid until its context and the editor's marks
// have been painted (target 50 ms, median), beside a plain search of the article for the same
// keyword. Settings and data folder are the run's own.
//
//     lumrask_results_bench [RUNS]
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_form.h"
#include "article_generator.h"
#include "extract/keyword_context.h"
#include "extract/result_table.h"
#include "lexicon/lexicon_store.h"
#include "results/keyword_context_pane.h"
#include "results/recommended_view.h"
#include "results/results_form.h"
#include "widgets/application.h"
#include "widgets/memo.h"
#include "widgets/string_grid.h"
#include "widgets/tool_bar.h"

namespace {

using lumrask::TForm2;
using lumrask::widgets::TStringGrid;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Closes the results window right after its grid's first paint and notes the time.
class FirstPaint : public QObject {
  public:
    FirstPaint(const QElapsedTimer& clock, double* ms) : clock_(clock), ms_(ms) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || done_) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* results = widget ? qobject_cast<TForm2*>(widget->window()) : nullptr;
        if (!results || widget != results->ShownGrid().viewport()) return false;
        done_ = true;
        // Runs once this paint, and the rest of the window's, are done.
        QTimer::singleShot(0, results, [this, results] {
            *ms_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            const TStringGrid& grid = results->ShownGrid();
            const int n =
                &grid == results->StringGrid1 ? lumrask::iKeyWordResultCount : grid.RowCount() - 1;
            filled_ = grid.RowCount() == std::max(n + 1, 2) &&
                      (n == 0 || !grid.Cells(1, n).empty()) &&
                      grid.Cells(0, n) == std::to_string(n) + ".";
            rows_ = n;
            results->close();
        });
        return false;
    }
    bool filled() const { return filled_; }
    int rows() const { return rows_; }

  private:
    const QElapsedTimer& clock_;
    double* ms_;
    bool done_ = false;
    bool filled_ = false;
    int rows_ = 0;
};

void clickToResults(lumrask::TForm1& form, size_t bytes, int runs, double target,
                    bool recommended) {
    form.Memo1->setTextBytes(lumrask::bench::makeArticle(*lumrask::iSysKeyWordsList, bytes));
    lumrask::rememberRecommendedView(recommended);
    std::vector<double> times;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        double ms = 0;
        FirstPaint watch(clock, &ms);
        qApp->installEventFilter(&watch);
        clock.start();
        form.ToolButton1->click();
        qApp->removeEventFilter(&watch);
        if (!watch.filled()) std::printf("  run %d: the grid was not filled\n", run);
        times.push_back(ms);
        rows = watch.rows();
    }
    std::printf(
        "click to results shown, %zu KB article, %s view, %d rows: median %.1f ms, min %.1f, "
        "max %.1f (target %.0f ms)\n",
        bytes / 1024, recommended ? "recommended" : "count", rows, median(times),
        *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), target);
}

void scrollTopToBottom(lumrask::TForm1& form, int rows) {
    TForm2 results(&form);
    TStringGrid& grid = *results.StringGrid1;
    QElapsedTimer clock;
    clock.start();
    for (int row = 1; row <= rows; ++row) {
        grid.setCells(1, row, "\xB9\xD8\xBC\xFC\xB4\xCA" + std::to_string(row));
        grid.setCells(2, row, std::to_string(rows - row + 1));
    }
    grid.setRowCount(rows + 1);
    results.show();
    QCoreApplication::processEvents();
    const double fillMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    QScrollBar* bar = grid.verticalScrollBar();
    std::vector<double> frames;
    clock.start();
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(value);
        grid.viewport()->repaint();
        grid.verticalHeader()->viewport()->repaint();
        frames.push_back(static_cast<double>(frame.nsecsElapsed()) / 1e6);
    }
    const double totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.start();
    bar->setValue(0);
    grid.viewport()->repaint();
    bar->setValue(bar->maximum());
    grid.viewport()->repaint();
    const double jumpMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf(
        "%d rows: filled and shown in %.1f ms; scrolled top to bottom in %zu pages, "
        "%.1f ms in all, per page median %.3f ms, max %.3f ms; top to bottom in one "
        "jump and back %.2f ms; last row \"%s\"\n",
        rows, fillMs, frames.size(), totalMs, median(frames),
        *std::max_element(frames.begin(), frames.end()), jumpMs,
        grid.CellText(0, grid.RowCount() - 1).toUtf8().constData());
}

// Sorting and filtering a long grid as the user does: a heading's click, the filter's first and
// a longer text, and clearing it, each until the grid has painted.
void sortAndFilter(lumrask::TForm1& form, int rows) {
    TForm2 results(&form);
    TStringGrid& grid = *results.StringGrid1;
    for (int row = 1; row <= rows; ++row) {
        grid.setCells(1, row, "\xB9\xD8\xBC\xFC\xB4\xCA" + std::to_string(row));
        grid.setCells(2, row, std::to_string(rows - row + 1));
    }
    grid.setRowCount(rows + 1);
    results.show();
    QCoreApplication::processEvents();
    const auto timed = [&](const std::function<void()>& step) {
        QElapsedTimer clock;
        clock.start();
        step();
        grid.viewport()->repaint();
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    };
    const double sortMs = timed([&] {
        grid.setSort({2, lumrask::widgets::TSortDirection::Ascending});
    });
    const double firstMs = timed([&] { results.Edit1->setText(QStringLiteral("1")); });
    const double longerMs = timed([&] { results.Edit1->setText(QStringLiteral("12345")); });
    const double clearMs = timed([&] { results.Edit1->clear(); });
    std::printf(
        "%d rows: sorted by count in %.1f ms; filtered by \"1\" in %.1f ms, by \"12345\" in "
        "%.1f ms, the filter cleared in %.1f ms\n",
        rows, sortMs, firstMs, longerMs, clearMs);
}

// Notes the paints of the widgets it watches.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(std::vector<QWidget*> widgets) : widgets_(std::move(widgets)) {
        for (QWidget* widget : widgets_) widget->installEventFilter(this);
    }
    ~PaintWatch() override {
        for (QWidget* widget : widgets_) widget->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_.push_back(watched);
        return false;
    }
    // Runs the event loop until nothing is left to do, and forgets the paints it saw.
    void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        painted_.clear();
    }
    // Runs the event loop until every watched widget has painted since the last call.
    void waitForAll() {
        const auto missing = [this] {
            return std::any_of(widgets_.begin(), widgets_.end(), [this](QWidget* widget) {
                return std::find(painted_.begin(), painted_.end(), widget) == painted_.end();
            });
        };
        while (missing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        painted_.clear();
    }

  private:
    std::vector<QWidget*> widgets_;
    std::vector<QObject*> painted_;
};

// The two keywords take turns, so that each choice shows another keyword's 1,000 lines.
void chooseToContext(lumrask::TForm1& form, int runs) {
    lumrask::rememberRecommendedView(false);  // the count view's context pane is watched
    const std::string keywords[] = {"\xB9\xD8\xBC\xFC\xB4\xCA",  // 关键词
                                    "\xD3\xEF\xBE\xB3"};         // 语境
    constexpr int kOccurrences = 1000;
    // The generated text holds a few of each already; the rest go to the starts of its lines,
    // taking turns.
    const std::string text = lumrask::bench::makeArticle(*lumrask::iSysKeyWordsList, 1 << 20);
    size_t missing[2], lines = 0;
    for (int k = 0; k < 2; ++k) {
        missing[k] = kOccurrences - lumrask::findKeywordOccurrences(text, keywords[k]).size();
    }
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
        ++lines;
    }
    const size_t every = lines / (missing[0] + missing[1]);
    std::string article;
    size_t line = 0, from = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
        article.append(text, from, at + 2 - from);
        from = at + 2;
        const int k = static_cast<int>(line / every % 2);
        if (line++ % every == 0 && missing[k] > 0) {
            article += keywords[k];
            --missing[k];
        }
    }
    article.append(text, from);
    form.Memo1->setTextBytes(article);
    lumrask::iUseKeyWordsList->loadFromText(keywords[0] + "\r\n" + keywords[1] + "\r\n");
    for (const std::string& keyword : keywords) {
        const size_t found = lumrask::findKeywordOccurrences(article, keyword).size();
        if (found != kOccurrences) std::printf("  a keyword occurs %zu times\n", found);
    }

    std::vector<double> times, searches;
    QTimer::singleShot(0, [&] {
        auto* results = qobject_cast<TForm2*>(QApplication::activeModalWidget());
        if (!results) return;
        TStringGrid& grid = *results->StringGrid1;
        PaintWatch watch({results->ListBox1->viewport(), form.Memo1->viewport()});
        watch.settle();
        // The window opens on the first keyword.
        for (int run = 0; run < 2 * runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            grid.setCurrentIndex(grid.model()->index((run + 1) % 2, 0));
            watch.waitForAll();
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            const int shown = results->ListBox1->model()->rowCount();
            if (shown != kOccurrences) std::printf("  run %d: %d context lines\n", run, shown);
            clock.start();
            size_t found = 0;
            const std::string_view all(article);
            const std::string& keyword = results->ListBox1->keyword();
            for (size_t at = all.find(keyword); at != std::string_view::npos;
                 at = all.find(keyword, at + 1)) {
                ++found;
            }
            searches.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            if (found != kOccurrences) std::printf("  run %d: the search found %zu\n", run, found);
        }
        results->close();
    });
    form.ToolButton3->click();
    if (times.empty()) {
        std::printf("keyword to context: the results window did not open\n");
        return;
    }
    std::printf(
        "keyword of %d occurrences to its context shown, %zu KB article: median %.1f ms, "
        "min %.1f, max %.1f (target 50 ms); a plain search of the article for it: median "
        "%.2f ms, ratio %.1f\n",
        kOccurrences, article.size() / 1024, median(times),
        *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), median(searches),
        median(times) / median(searches));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;  // a program directory without a user lexicon, and empty settings
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    lumrask::widgets::TApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    lumrask::TForm1 form(dir.path().toStdString() + "/lumrask");
    form.Show();
    QCoreApplication::processEvents();

    for (const bool recommended : {false, true}) {
        clickToResults(form, 1 << 20, runs, 500, recommended);
        clickToResults(form, 100 << 10, runs, 150, recommended);
    }
    scrollTopToBottom(form, 200000);
    sortAndFilter(form, 200000);
    chooseToContext(form, runs);
    return 0;
}
