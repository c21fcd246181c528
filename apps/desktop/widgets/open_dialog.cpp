/*
 * Runs a modal file dialog set up from the object's fields and writes the chosen path back to
 * FileName; a cancel leaves FileName as it was.
 */
#include "widgets/open_dialog.h"

#include <QFileDialog>

namespace lumrask::widgets {

QStringList nameFiltersOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts go in pairs, a description and its patterns: "Text|*.txt;*.log" becomes "Text (*.txt
    // *.log)", the form Qt reads. A last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

bool TOpenDialog::Execute(QWidget* owner) {
    // Qt's own dialog: the desktop's native ones refuse a name of a file that does not exist.
    QFileDialog dialog(owner);
    dialog.setObjectName(objectName());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(nameFiltersOf(Filter));
    dialog.setDirectory(InitialDir);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

}  // namespace lumrask::widgets
