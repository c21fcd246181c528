#include <exception>

#include "app/error_report.h"
#include "app/main_form.h"
#include "platform/file_system.h"
#include "widgets/application.h"

// lumrask [FILE]: FILE, when given, is opened into the editor as "打开文章" opens it (the menu
// entry passes the file the user chose to open with the program), before the window is first
// shown. The program always ends with exit code 0, also when an error escaped the start-up or
// the message loop, after the error report has shown it.
int main(int argc, char** argv) {
    const std::string programPath = lumrask::runningProgramPath();
    lumrask::widgets::TApplication app(argc, argv);
    lumrask::installErrorReport(app, programPath);
    try {
        lumrask::TForm1 form(programPath);
        const QStringList arguments = app.arguments();
        if (arguments.size() > 1) {
            try {
                form.OpenArticle(arguments.at(1).toStdString());
            } catch (...) {
                app.HandleException(std::current_exception());
            }
        }
        form.Show();
        app.exec();
    } catch (...) {
        lumrask::showErrorReport(std::current_exception());
    }
    return 0;
}
