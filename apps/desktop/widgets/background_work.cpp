/*
 * Starts work with std::async and keeps its future in running_, which also links one run to the
 * next. Run first waits without a window, then spins a local event loop under a progress dialog
 * until the work ends or the user cancels. A cancel leaves running_ set, and the next Run and the
 * destructor wait on it.
 */
#include "widgets/background_work.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <utility>

namespace lumrask::widgets {

namespace {
constexpr int kPollMs = 20;

bool isReady(const std::shared_future<void>& work) {
    return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
}  // namespace

TBackgroundWork::~TBackgroundWork() { WaitForCancelled(); }

void TBackgroundWork::WaitForCancelled() {
    if (running_.valid()) running_.wait();
}

bool TBackgroundWork::Run(QWidget* owner, const QString& text, std::function<void()> work) {
    // The new thread holds a copy of the earlier future and calls wait, not get, so an exception
    // from cancelled work does not surface in the work after it.
    running_ = std::async(std::launch::async, [previous = running_, work = std::move(work)] {
                   if (previous.valid()) previous.wait();
                   work();
               }).share();

    if (running_.wait_for(std::chrono::milliseconds(ShowAfter)) != std::future_status::ready) {
        // Made with the owner alone, the dialog has Qt's own cancel button, in the user's language.
        QProgressDialog progress(owner);
        progress.setLabelText(text);
        progress.setRange(0, 0);  // a busy bar: the work does not say how far it is
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setMinimumDuration(0);
        progress.setWindowModality(Qt::ApplicationModal);

        QEventLoop loop;
        bool cancelled = false;
        connect(&progress, &QProgressDialog::canceled, &loop, [&] {
            cancelled = true;
            loop.quit();
        });
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (isReady(running_)) loop.quit();
        });
        poll.start(kPollMs);
        progress.show();
        loop.exec();
        if (cancelled) return false;
    }
    // running_ is emptied before get, which may rethrow, so a failed run leaves nothing behind for
    // the next one.
    std::exchange(running_, {}).get();
    return true;
}

}  // namespace lumrask::widgets
