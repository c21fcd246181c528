#include "widgets/application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "platform/version.h"

namespace lumrask::widgets {

namespace {
// Debian's qt6-translations-l10n; without it Qt's texts stay English, and the program works.
void installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        QCoreApplication::installTranslator(translator);
    } else {
        qWarning("Qt's Chinese translations are missing from %s", qPrintable(folder));
        delete translator;
    }
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // QSettings finds the user's settings by these names; the desktop matches the window to the
    // menu entry by the last.
    setOrganizationName(QLatin1String(kProductName));
    setApplicationName(QLatin1String(kProductName));
    setDesktopFileName(QLatin1String(kDesktopAppId));
    installQtTranslations(*this);
}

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

QString ApplicationTitle() {
    const TApplication* app = Application();
    return app ? QString::fromStdString(app->Title) : QString();
}

void HandleException(std::exception_ptr error) {
    TApplication* app = Application();
    if (!app) std::rethrow_exception(error);
    app->HandleException(error);
}

}  // namespace lumrask::widgets
