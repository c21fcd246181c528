#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/error.h"
#include "extract/results_layout.h"
#include "formats/format_registry.h"
#include "formats/xlsx/excel_server.h"
#include "formats/xlsx/workbook_file.h"
#include "keywords/recommended_layout.h"
#include "results/grid_export_view.h"
#include "results/results_form.h"
#include "widgets/desktop.h"
#include "widgets/message_box.h"
#include "widgets/string_grid.h"

namespace lumrask {

std::string workbookFolder() {
    const QString chosen = qEnvironmentVariable("LUMRASK_WORKBOOK_DIR");
    if (!chosen.isEmpty()) return QDir::cleanPath(chosen).toStdString();
    // Without a home, Qt's documents folder is "/Documents"; a home is never made here.
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home) || !QFileInfo(home).isDir()) {
        throwHomeNotSet((home.isEmpty() ? QStringLiteral("$HOME") : home).toStdString() +
                        "/Documents/Lumrask");
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = home;
    return QDir::cleanPath(documents + QStringLiteral("/Lumrask")).toStdString();
}

namespace {

QString workbookNotOpenedText() {
    return QStringLiteral("桌面没有打开.xlsx工作簿的程序，工作簿没有打开。它在：");
}

}  // namespace

// A failure after Excel has started is not caught here: it goes to the error report, and so
// does a workbook folder that cannot be made, which is no failure of Excel's start. The message
// names the workbook, for when no spreadsheet program could open it, and then says so.
void TForm2::ToolButton1Click() {
    std::string workbook;
    bool notOpened = false;
    excel::ExcelServerOptions server;
    server.folder = workbookFolder();
    excel::prepareFolder(server.folder);
    server.written = [&workbook](const std::string& path) { workbook = path; };
    server.openFile = [&notOpened](const std::string& path) {
        notOpened = !widgets::OpenFile(QString::fromStdString(path));
    };

    // The recommended sheet has the view's shared layout, without the "新词" marks.
    const bool recommended = &ShownGrid() == StringGrid2;
    const StringGridExportView grid(ShownGrid(), recommended ? kRecommendedColumns : -1);
    const std::string title = recommended ? recommendedSheetTitle() : resultsSheetTitle();
    ExportExtent written;
    const int32_t result =
        formatOf(OutputFormat::Xlsx).workbook(grid, title, &written, std::move(server));
    QString text = ExportResultText(result, grid, written);
    if (result == 0 && notOpened) text += workbookNotOpenedText();
    // Where the workbook is, for when no spreadsheet program could open it.
    widgets::MessageBox(
        text, widgets::TMessageIcon::Information,
        result == 0 ? QDir::toNativeSeparators(QString::fromStdString(workbook)) : QString());
}

}  // namespace lumrask
