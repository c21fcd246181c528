#pragma once

#include <QString>

namespace lumrask::widgets {

enum class TMessageIcon { Error, Warning, Information };

// The plain message box: text, caption, one icon and an OK button, and below the text an
// optional detail the user can select and copy (a file's path, an address). The caption is the
// application's title unless one is given. Modal to the whole application; returns when the
// user has closed it.
void MessageBox(const QString& text, TMessageIcon icon, const QString& detail = {});
void MessageBox(const QString& text, const QString& caption, TMessageIcon icon,
                const QString& detail = {});

}  // namespace lumrask::widgets
