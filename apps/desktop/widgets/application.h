#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

namespace lumrask::widgets {

// The application object. An exception must not unwind through Qt's event loop, so every one
// that leaves an event handler is caught here and handed to HandleException; the loop goes on.
class TApplication : public QApplication {
  public:
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Also for handlers that run outside an event, such as a form's creation handler.
    void HandleException(std::exception_ptr error);
    void setOnException(ExceptionHandler handler) { onException_ = std::move(handler); }

    std::string Title;  // the caption of the program's own message boxes

  private:
    ExceptionHandler onException_;
};

// The running TApplication, or nullptr when the program made a plain QApplication.
TApplication* Application();

// The caption of the program's own message boxes: the running TApplication's Title, else empty.
QString ApplicationTitle();

// Hands an exception to the application's report; without a TApplication it goes on up.
void HandleException(std::exception_ptr error);

}  // namespace lumrask::widgets
