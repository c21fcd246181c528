/*
 * Joins the error wording to the application's exception hook: the hook receives an exception
 * pointer, whose text goes into a message box.
 */
#include "app/error_report.h"

#include "widgets/application.h"
#include "widgets/message_box.h"

namespace lumrask {

void showErrorReport(std::exception_ptr error) {
    widgets::MessageBox(QString::fromStdString(desktopErrorText(error)),
                        widgets::TMessageIcon::Error);
}

void installErrorReport(widgets::TApplication& app, std::string_view programPath) {
    app.Title = applicationTitle(programPath);
    app.setOnException(showErrorReport);
}

}  // namespace lumrask
