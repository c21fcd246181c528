#include "widgets/message_box.h"

#include <QMessageBox>

namespace lumrask::widgets {

void MessageBox(const QString& text, const QString& caption, TMessageIcon icon) {
    QMessageBox box(icon == TMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace lumrask::widgets
