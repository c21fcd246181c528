#include <exception>

#include "app/error_report.h"
#include "app/main_form.h"
#include "platform/file_system.h"
#include "widgets/application.h"

// No arguments, no configuration: the program always ends with exit code 0, also when an
// error escaped the start-up or the message loop, after the error report has shown it.
int main(int argc, char** argv) {
    const std::string programPath = lumrask::runningProgramPath();
    lumrask::widgets::TApplication app(argc, argv);
    lumrask::installErrorReport(app, programPath);
    try {
        lumrask::TForm1 form(programPath);
        form.Show();
        app.exec();
    } catch (...) {
        lumrask::showErrorReport(std::current_exception());
    }
    return 0;
}
