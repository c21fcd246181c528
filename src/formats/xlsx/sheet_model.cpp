#include "formats/xlsx/sheet_model.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "base/error.h"
#include "formats/xlsx/package_check.h"
#include "formats/xlsx/workbook_file.h"
#include "platform/file_system.h"

namespace lumrask::excel {

void SheetModel::setText(int32_t row, int32_t col, std::string text) {
    if (rows.size() < static_cast<size_t>(row)) rows.resize(row);
    std::vector<std::string>& cells = rows[row - 1];
    if (cells.size() < static_cast<size_t>(col)) cells.resize(col);
    cells[col - 1] = std::move(text);
}

CellLook SheetModel::lookOf(int32_t row, int32_t col) const {
    CellLook look;
    for (const FormatRequest& request : formats) {
        if (!request.area.contains(row, col)) continue;
        switch (request.what) {
            case FormatRequest::What::Bold:
                look.bold = request.flag;
                break;
            case FormatRequest::What::Alignment:
                look.alignment = request.alignment;
                break;
            case FormatRequest::What::Outline:
                look.outlined = request.flag;
                break;
            case FormatRequest::What::NumberFormat:
                look.numberFormat = request.numberFormat;
                break;
        }
    }
    return look;
}

namespace {

// In a cell's text in the file, "_xHHHH_" stands for the character U+HHHH, so an underscore that
// would begin that form is written as "_x005F_" (the underscore's own). libxlsxwriter writes
// control characters in that form itself ("_x0001_"), so "_xHHHH" before one is escaped too.
std::string escapedUnderscores(const std::string& text) {
    const auto opensForm = [&text](size_t i) {
        if (i + 6 >= text.size() || text[i + 1] != 'x') return false;
        for (size_t k = i + 2; k < i + 6; ++k) {
            if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
        }
        return text[i + 6] == '_' || static_cast<unsigned char>(text[i + 6]) < 0x20;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && opensForm(i)) {
            out += "_x005F_";
        } else {
            out += text[i];
        }
    }
    return out;
}

// A workbook given up on the way is freed, not written.
struct WorkbookCloser {
    lxw_workbook* workbook;
    ~WorkbookCloser() {
        if (workbook) lxw_workbook_free(workbook);
    }
};

lxw_format* makeFormat(lxw_workbook* workbook, const CellLook& look) {
    lxw_format* format = workbook_add_format(workbook);
    if (!format) throw std::bad_alloc();
    if (look.bold) format_set_bold(format);
    switch (look.alignment) {
        case HorizontalAlignment::General:
            break;
        case HorizontalAlignment::Left:
            format_set_align(format, LXW_ALIGN_LEFT);
            break;
        case HorizontalAlignment::Centre:
            format_set_align(format, LXW_ALIGN_CENTER);
            break;
        case HorizontalAlignment::Right:
            format_set_align(format, LXW_ALIGN_RIGHT);
            break;
    }
    if (look.outlined) format_set_border(format, LXW_BORDER_THIN);
    if (!look.numberFormat.empty()) format_set_num_format(format, look.numberFormat.c_str());
    return format;
}

void check(lxw_error status, const std::string& name) {
    if (status != LXW_NO_ERROR) throwCannotWriteWorkbook(name, lxw_strerror(status));
}

// A write of the file failed, in the library's words or the package check's; the folder tells
// the operating system's reason when there is one to tell.
[[noreturn]] void failWrite(const std::string& name, const std::string& folder,
                            const std::string& what) {
    const std::string reason = writeFailureIn(folder);
    throwCannotWriteWorkbook(name, reason.empty() ? what : reason);
}

}  // namespace

void writeXlsx(const SheetModel& sheet, const std::string& path, const std::string& name) {
    // Beside the workbook rather than in TMPDIR: one file system to fill, and the check below
    // sees what it did.
    std::string folder = folderOf(path);
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    WorkbookCloser closer{workbook_new_opt(path.c_str(), &options)};
    if (!closer.workbook) failWrite(name, folder, lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE));
    lxw_worksheet* worksheet = workbook_add_worksheet(closer.workbook, sheet.name.c_str());
    if (!worksheet) throwSheetNameRefused(sheet.name);

    size_t usedCols = 0;
    for (const auto& cells : sheet.rows) usedCols = std::max(usedCols, cells.size());

    // Each distinct look is made once; cells that look alike share it.
    std::map<CellLook, lxw_format*> formats;
    const CellLook plain;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const std::vector<std::string>& cells = sheet.rows[r];
        for (size_t c = 0; c < usedCols; ++c) {
            const CellLook look =
                sheet.lookOf(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1));
            lxw_format* format = nullptr;
            if (look != plain) {
                auto [it, added] = formats.try_emplace(look, nullptr);
                if (added) it->second = makeFormat(closer.workbook, look);
                format = it->second;
            }
            const std::string* text = c < cells.size() ? &cells[c] : nullptr;
            if (text && !text->empty()) {
                check(worksheet_write_string(worksheet, r, c, escapedUnderscores(*text).c_str(),
                                             format),
                      name);
            } else if (format) {
                check(worksheet_write_blank(worksheet, r, c, format), name);
            }
        }
    }
    lxw_workbook* workbook = std::exchange(closer.workbook, nullptr);
    const lxw_error status = workbook_close(workbook);
    if (status != LXW_NO_ERROR) failWrite(name, folder, lxw_strerror(status));
    const std::string fault = findPackageFault(path);
    if (!fault.empty()) failWrite(name, folder, "the written file is unsound: " + fault);
}

}  // namespace lumrask::excel
