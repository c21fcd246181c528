/*
 * Builds a QMessageBox, fills it and blocks in exec until it is closed; the overload without a
 * caption passes on the application's title.
 */
#include "widgets/message_box.h"

#include <QLabel>
#include <QMessageBox>

#include "widgets/application.h"

namespace lumrask::widgets {

namespace {
QMessageBox::Icon iconOf(TMessageIcon icon) {
    switch (icon) {
        case TMessageIcon::Error:
            return QMessageBox::Critical;
        case TMessageIcon::Warning:
            return QMessageBox::Warning;
        case TMessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}
}  // namespace

void MessageBox(const QString& text, TMessageIcon icon, const QString& detail) {
    MessageBox(text, ApplicationTitle(), icon, detail);
}

void MessageBox(const QString& text, const QString& caption, TMessageIcon icon,
                const QString& detail) {
    QMessageBox box(iconOf(icon), caption, text, QMessageBox::Ok);
    // Left to itself, Qt guesses the format and would render text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty()) {
        // Must come before the lookup, since Qt creates the second label only when this text is
        // set. Should the name not match, the detail still shows, with Qt's default format and
        // selection.
        box.setInformativeText(detail);
        // Qt's box has no setting for its second label; it is found by the name Qt gives it.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
        }
    }
    box.exec();
}

}  // namespace lumrask::widgets
