#pragma once

#include <QSettings>
#include <QSize>
#include <QString>
#include <memory>

namespace lumrask::widgets {

// The program's settings for this user, in Qt's standard place (~/.config/lumrask/lumrask.conf).
// The organisation and application are named here when the program has not named them.
std::unique_ptr<QSettings> UserSettings();

// The size a window was last closed at, kept under its name; invalid when none was kept.
QSize StoredWindowSize(const QString& window);
void StoreWindowSize(const QString& window, QSize size);

}  // namespace lumrask::widgets
