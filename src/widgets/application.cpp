/*
 * Routes exceptions that escape event handling to onException_, so they need not unwind through
 * Qt's event loop. Code outside an event can use the free HandleException for the same report;
 * without a handler or a TApplication the exception is rethrown.
 */
#include "widgets/application.h"

namespace lumrask::widgets {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;  // the report has dealt with the event
    }
}

void TApplication::HandleException(std::exception_ptr error) {
    if (!onException_) std::rethrow_exception(error);
    onException_(error);
}

TApplication* Application() { return dynamic_cast<TApplication*>(QCoreApplication::instance()); }

void HandleException(std::exception_ptr error) {
    TApplication* app = Application();
    if (!app) std::rethrow_exception(error);
    app->HandleException(error);
}

}  // namespace lumrask::widgets
