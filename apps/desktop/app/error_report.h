#pragma once

#include <exception>
#include <string_view>

#include "app/error_text.h"

namespace lumrask {

namespace widgets {
class TApplication;
}

// The one error report of the program: a modal error box with an OK button, the application
// title as its caption. The program goes on when it is closed.
void showErrorReport(std::exception_ptr error);

// Sends every exception that leaves an event handler to showErrorReport.
void installErrorReport(widgets::TApplication& app, std::string_view programPath);

}  // namespace lumrask
