#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sstream>

#include "base/error.h"
#include "extract/results_layout.h"
#include "formats/format_registry.h"
#include "formats/text_formats.h"
#include "formats/xlsx/excel_server.h"
#include "formats/xlsx/workbook_file.h"
#include "keywords/recommended_layout.h"
#include "platform/output_file.h"
#include "results/grid_export_view.h"
#include "results/results_form.h"
#include "text/gbk.h"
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

// The recommended sheet has the view's shared layout, without the "新词" marks.
StringGridExportView TForm2::exportedGrid(std::string* title) const {
    const bool recommended = &ShownGrid() == StringGrid2;
    *title = recommended ? recommendedSheetTitle() : resultsSheetTitle();
    return StringGridExportView(ShownGrid(), recommended ? kRecommendedColumns : -1);
}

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

    std::string title;
    const StringGridExportView grid = exportedGrid(&title);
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

// The same cells as the workbook's, under the same name with ".csv"; a failure goes to the
// error report, naming the file.
void TForm2::ToolButton6Click() {
    const std::string folder = workbookFolder();
    excel::prepareFolder(folder);
    std::string title;
    const StringGridExportView grid = exportedGrid(&title);
    std::ostringstream csv;
    writeCsvGrid(csv, grid);
    const std::string stem = excel::exportFileStem(gbkToUtf8(title));
    const std::string path = writeNewOutputFile(
        folder,
        [&](int n) {
            return folder + "/" + stem + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") +
                   ".csv";
        },
        [text = csv.str()](const std::string& file, const std::string& name) {
            writeTextFile(file, text, name, fileErrors());
        },
        fileErrors());
    widgets::MessageBox(QStringLiteral("导出了%1行%2列数据到CSV文件，导出完毕！它在：")
                            .arg(grid.RowCount())
                            .arg(grid.ColCount()),
                        widgets::TMessageIcon::Information,
                        QDir::toNativeSeparators(QString::fromStdString(path)));
}

}  // namespace lumrask
