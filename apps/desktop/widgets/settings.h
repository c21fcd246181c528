#pragma once

#include <QSize>
#include <QString>

namespace lumrask::widgets {

// The size a window was last closed at, kept under its name in the user's settings (Qt's
// standard place for the names TApplication gives); invalid when none was kept.
QSize StoredWindowSize(const QString& window);
void StoreWindowSize(const QString& window, QSize size);

}  // namespace lumrask::widgets
