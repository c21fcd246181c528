// The desktop program's extraction as the user sees it, under Qt's offscreen platform: from the
// click on "全部词库" with an article of 1 MB or 100 KB in the editor until the results window
// has painted its grid with every row filled (targets: 500 ms and 150 ms, median). Then a
// results window of 200,000 rows scrolled from top to bottom a page at a time.
//
//     lumrask_results_bench [RUNS]
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_form.h"
#include "article_generator.h"
#include "extract/result_table.h"
#include "lexicon/lexicon_store.h"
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
        if (!results || widget != results->StringGrid1->viewport()) return false;
        done_ = true;
        // Runs once this paint, and the rest of the window's, are done.
        QTimer::singleShot(0, results, [this, results] {
            *ms_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            const TStringGrid& grid = *results->StringGrid1;
            const int n = lumrask::iKeyWordResultCount;
            filled_ = grid.RowCount() == std::max(n + 1, 2) &&
                      (n == 0 || !grid.Cells(1, n).empty()) &&
                      grid.Cells(0, n) == std::to_string(n) + ".";
            results->close();
        });
        return false;
    }
    bool filled() const { return filled_; }

  private:
    const QElapsedTimer& clock_;
    double* ms_;
    bool done_ = false;
    bool filled_ = false;
};

void clickToResults(lumrask::TForm1& form, size_t bytes, int runs, double target) {
    form.Memo1->setTextBytes(lumrask::bench::makeArticle(*lumrask::iSysKeyWordsList, bytes));
    std::vector<double> times;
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
    }
    std::printf(
        "click to results shown, %zu KB article, %d hits: median %.1f ms, min %.1f, "
        "max %.1f (target %.0f ms)\n",
        bytes / 1024, lumrask::iKeyWordResultCount, median(times),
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

    clickToResults(form, 1 << 20, runs, 500);
    clickToResults(form, 100 << 10, runs, 150);
    scrollTopToBottom(form, 200000);
    return 0;
}
