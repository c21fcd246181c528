/*
 * Reads and writes window sizes through QSettings, both under the key sizeKey builds: a window
 * named Main uses windows/Main/size.
 */
#include "widgets/settings.h"

#include <QSettings>

namespace lumrask::widgets {

namespace {
QString sizeKey(const QString& window) { return QStringLiteral("windows/%1/size").arg(window); }
}  // namespace

QSize StoredWindowSize(const QString& window) {
    return QSettings().value(sizeKey(window)).toSize();
}

void StoreWindowSize(const QString& window, QSize size) {
    QSettings().setValue(sizeKey(window), size);
}

}  // namespace lumrask::widgets
