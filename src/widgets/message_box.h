#pragma once

#include <QString>

namespace lumrask::widgets {

enum class TMessageIcon { Error, Information };

// The plain message box: text, caption, one icon and an OK button. Modal to the whole
// application; returns when the user has closed it.
void MessageBox(const QString& text, const QString& caption, TMessageIcon icon);

}  // namespace lumrask::widgets
