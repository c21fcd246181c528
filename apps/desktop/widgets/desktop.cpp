/*
 * Thin wrappers over Qt for the screen, the desktop's programs, the font and the style; the screen
 * size can be asked for only once the application object exists.
 */
#include "widgets/desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QStyleFactory>

#include "pictures/keyword_drawing.h"

namespace lumrask::widgets {

int ScreenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }

int ScreenHeight() { return QGuiApplication::primaryScreen()->geometry().height(); }

bool OpenAddress(const QUrl& address) { return QDesktopServices::openUrl(address); }

bool OpenFile(const QString& path) { return OpenAddress(QUrl::fromLocalFile(path)); }

QFont SongFont(int pixelHeight) { return lumrask::songFont(pixelHeight); }

void ActivateSkin() {
    // The static's initializer runs once, so later calls change nothing; if Qt cannot make the
    // style, the current one stays.
    static const bool done = [] {
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
            QApplication::setStyle(style);
        }
        return true;
    }();
    (void)done;
}

}  // namespace lumrask::widgets
