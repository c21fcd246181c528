/*
 * Keeps each window's size in the user's settings under a key such as windows/main/size, opening a
 * QSettings for each read or write.
 */
#include "widgets/settings.h"

#include <QCoreApplication>

namespace lumrask::widgets {

namespace {
QString sizeKey(const QString& window) { return QStringLiteral("windows/%1/size").arg(window); }
}  // namespace

std::unique_ptr<QSettings> UserSettings() {
    // QSettings takes its place from these names when constructed, so they must be set first.
    if (QCoreApplication::organizationName().isEmpty()) {
        QCoreApplication::setOrganizationName(QStringLiteral("lumrask"));
        QCoreApplication::setApplicationName(QStringLiteral("lumrask"));
    }
    return std::make_unique<QSettings>();
}

QSize StoredWindowSize(const QString& window) {
    return UserSettings()->value(sizeKey(window)).toSize();
}

void StoreWindowSize(const QString& window, QSize size) {
    UserSettings()->setValue(sizeKey(window), size);
}

}  // namespace lumrask::widgets
