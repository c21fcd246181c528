/*
 * Shows a message and waits for it to be closed; the overload without a caption uses the
 * application's Title, or an empty caption when there is no TApplication.
 */
#include "widgets/message_box.h"

#include <QLabel>
#include <QMessageBox>

#include "widgets/application.h"

namespace lumrask::widgets {

void MessageBox(const QString& text, TMessageIcon icon, const QString& detail) {
    const TApplication* app = Application();
    MessageBox(text, QString::fromStdString(app ? app->Title : std::string()), icon, detail);
}

void MessageBox(const QString& text, const QString& caption, TMessageIcon icon,
                const QString& detail) {
    QMessageBox box(icon == TMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    caption, text, QMessageBox::Ok);
    // Otherwise Qt guesses the format, and a message holding tags could be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty()) {
        // This creates the label, so the search for it must come after.
        box.setInformativeText(detail);
        // Qt names the label; it is selectable only when asked.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
    }
    box.exec();
}

}  // namespace lumrask::widgets
