#include <QCommandLineParser>
#include <QCoreApplication>
#include <exception>
#include <string_view>

#include "app/error_report.h"
#include "app/main_form.h"
#include "platform/file_system.h"
#include "platform/version.h"
#include "widgets/application.h"

namespace {

// lumrask's command line, answered as Qt programs answer theirs.
void describeCommandLine(QCommandLineParser& parser) {
    QCoreApplication::setApplicationVersion(QLatin1String(lumrask::kVersion));
    parser.setApplicationDescription(
        QStringLiteral("Finds the keywords of a Chinese article (the desktop program)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The article to open into the editor."),
                                 QStringLiteral("[FILE]"));
}

// --help and --version end the program before the window system is reached, so that they work
// without a display too. The rest is read once the application has taken Qt's own options
// (-platform, -style, ...) out of the arguments.
void answerHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view a(argv[i]);
        if (a == "-h" || a == "--help" || a == "--help-all" || a == "-?" || a == "-v" ||
            a == "--version") {
            QCoreApplication probe(argc, argv);
            QCoreApplication::setApplicationName(QLatin1String(lumrask::kProductName));
            QCommandLineParser parser;
            describeCommandLine(parser);
            // Qt's own options are not known here: parse around them.
            parser.parse(QCoreApplication::arguments());
            if (a == "-v" || a == "--version") parser.showVersion();
            parser.showHelp();
        }
    }
}

}  // namespace

// lumrask [FILE]: FILE, when given, is opened into the editor as "打开文章" opens it (the menu
// entry passes the file the user chose to open with the program), before the window is first
// shown. The program always ends with exit code 0, also when an error escaped the start-up or
// the message loop, after the error report has shown it.
int main(int argc, char** argv) {
    answerHelpOrVersion(argc, argv);
    const std::string programPath = lumrask::runningProgramPath();
    lumrask::widgets::TApplication app(argc, argv);
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    lumrask::installErrorReport(app, programPath);
    try {
        lumrask::TForm1 form(programPath);
        if (!files.isEmpty()) {
            try {
                form.OpenArticle(files.first().toStdString());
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
