#pragma once

#include <QObject>
#include <QString>

namespace lumrask::widgets {

// The file-open dialog. Filter holds pairs "description|patterns", separated by '|', the
// patterns of one pair separated by ';'. The file need not exist: a name typed in by hand is
// accepted as it stands, and no extension is added to it.
class TOpenDialog : public QObject {
    Q_OBJECT

  public:
    explicit TOpenDialog(QObject* parent) : QObject(parent) {}

    QString Filter;
    QString InitialDir;
    QString FileName;  // in: the name shown at first; out: the full name chosen

    // Shows the dialog modally; false when the user cancelled.
    bool Execute(QWidget* owner);
};

// Filter pairs as Qt's name filters: "description (patterns)".
QStringList nameFiltersOf(const QString& filter);

}  // namespace lumrask::widgets
