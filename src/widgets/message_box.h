#pragma once

#include <QString>

namespace lumrask::widgets {

enum class TMessageIcon { Error, Warning, Information };

// The plain message box: text, caption, one icon and an OK button. Modal to the whole
// application; returns when the user has closed it.
void MessageBox(const QString& text, const QString& caption, TMessageIcon icon);

// The same with a detail under the text, such as a file's path or an address, that the user
// can select and copy.
void MessageBox(const QString& text, const QString& detail, const QString& caption,
                TMessageIcon icon);

}  // namespace lumrask::widgets
