#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <future>

namespace lumrask::widgets {

// Runs long work on a thread of its own, so that the windows stay drawn meanwhile. When the work
// takes longer than ShowAfter, an application-modal progress window with a cancel button stands
// over the owner until it ends. The work must touch nothing the windows use.
class TBackgroundWork : public QObject {
    Q_OBJECT

  public:
    explicit TBackgroundWork(QObject* parent) : QObject(parent) {}
    // Waits for work still running: the thread may not outlive what it was given.
    ~TBackgroundWork() override;

    // Milliseconds the work runs before the progress window shows; shorter work shows none.
    int ShowAfter = 200;

    // Runs work and returns true once it has ended, rethrowing what it threw; returns false as
    // soon as the user cancels. Cancelled work runs on to its end unseen, and what it made is
    // the caller's to drop; work that comes next starts only after it.
    bool Run(QWidget* owner, const QString& text, std::function<void()> work);

    // Waits until cancelled work still running has ended.
    void WaitForCancelled();

  private:
    std::shared_future<void> running_;
};

}  // namespace lumrask::widgets
