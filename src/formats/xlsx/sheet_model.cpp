/*
 * Holds a sheet in memory, reads assigned texts as numbers where they have that form, and writes
 * the result as an .xlsx file with libxlsxwriter. Formatting is kept as a list of requests and
 * worked out per cell when needed: once when a value is assigned, to see whether the cell is text,
 * and again when the file is written. Writing goes from column widths to cells to closing the
 * workbook, and then the finished file is read back. Rows and columns count from 1 in the model
 * and from 0 in the library.
 */
#include "formats/xlsx/sheet_model.h"

#include <xlsxwriter.h>

#include <QList>
#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <utility>

#include "base/error.h"
#include "formats/xlsx/package_check.h"
#include "formats/xlsx/workbook_file.h"
#include "platform/file_system.h"

namespace lumrask::excel {

// Reads " 12.50% " as 0.125 with the format "0.00%", and "-3e2" as -300 with no format. Only a
// full match counts; "12 kg" gives nothing.
std::optional<ReadNumber> readNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Spaces are trimmed before the sign is looked for but not after it is removed, so "5 %"
    // leaves "5 " and stays text.
    const bool percent = text.ends_with('%');
    if (percent) text.remove_suffix(1);
    // The form checked here, so that from_chars reads nothing else ("inf", "0x1", "1e").
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissa = digits();
    size_t decimals = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        decimals = digits();
        // Digits on either side of the point are enough: "5." and ".5" pass the check below, a
        // lone "." does not.
        mantissa += decimals;
    }
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // from_chars takes no plus sign.
    const std::string_view number = text.front() == '+' ? text.substr(1) : text;
    ReadNumber read;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), read.value);
    // A number beyond the range of a double, such as "1e999", ends here and stays text.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    if (percent) {
        read.value /= 100;
        read.numberFormat = decimals == 0 ? "0%" : "0." + std::string(decimals, '0') + "%";
    }
    return read;
}

// row and col must be at least 1. The vectors grow only as far as the cell written, so rows can
// differ in length and readers have to check a row's size before indexing it.
void SheetModel::setText(int32_t row, int32_t col, std::string text) {
    if (rows.size() < static_cast<size_t>(row)) rows.resize(row);
    std::vector<SheetCell>& cells = rows[row - 1];
    if (cells.size() < static_cast<size_t>(col)) cells.resize(col);
    // The whole cell is replaced, so a number and format from an earlier value do not survive a
    // new text.
    cells[col - 1] = SheetCell{std::move(text), std::nullopt, {}};
}

void SheetModel::setValue(int32_t row, int32_t col, std::string text) {
    // The number is read before text is moved away in the next call. The look counts as it stands
    // now; formats requested later do not change how this value was read.
    const std::optional<ReadNumber> number =
        lookOf(row, col).numberFormat == "@" ? std::nullopt : readNumber(text);
    setText(row, col, std::move(text));
    if (!number) return;
    // Looked up only after setText, which may have reallocated the rows.
    SheetCell& cell = rows[row - 1][col - 1];
    cell.number = number->value;
    cell.numberFormat = number->numberFormat;
}

double displayWidth(std::string_view utf8) {
    double width = 0;
    // Counting goes by code points, so a character outside the basic plane, two units in UTF-16,
    // is measured once. "A中" gives 1 + 2 = 3.
    for (const char32_t ch :
         QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
        const bool wide = (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) ||
                          (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
                          (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
                          (ch >= 0xFFE0 && ch <= 0xFFE6) || ch >= 0x20000;
        width += wide ? 2 : 1;
    }
    return width;
}

void SheetModel::autoFit(const CellArea& area) {
    // A character's width of margin on either side, as Excel leaves it.
    constexpr double kMargin = 2;
    // An area may reach far below the last row used; stopping at that row keeps the index valid
    // and the loop short.
    const int32_t lastRow = std::min<int32_t>(area.bottom, static_cast<int32_t>(rows.size()));
    for (int32_t col = area.left; col <= area.right; ++col) {
        double widest = 0;
        for (int32_t row = area.top; row <= lastRow; ++row) {
            const std::vector<SheetCell>& cells = rows[row - 1];
            if (static_cast<size_t>(col) <= cells.size()) {
                widest = std::max(widest, displayWidth(cells[col - 1].text));
            }
        }
        // A widest text of 6 gives a width of 8.
        if (widest > 0) columnWidths[col] = widest + kMargin;
    }
}

// Walks the requests in order, and for each property the last one covering the cell wins while the
// others stay. Bold on for A1:C1 and then off for A1 leaves only B1 and C1 bold, and a border set
// on A1 is untouched. The cost per cell grows with the number of requests.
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
        // The form takes seven characters including the underscore, so a shorter rest cannot open
        // it; this also keeps the indices below in range.
        if (i + 6 >= text.size() || text[i + 1] != 'x') return false;
        for (size_t k = i + 2; k < i + 6; ++k) {
            if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
        }
        return text[i + 6] == '_' || static_cast<unsigned char>(text[i + 6]) < 0x20;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each underscore is tested on its own, against the original text. "_x0041_" becomes
        // "_x005F_x0041_", which reads back as typed, while "a_b" stays as it is.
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

// The format belongs to the workbook and is freed with it, so callers only borrow the pointer.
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

// Turns a library status into an exception; in writeXlsx the unwinding then frees the workbook
// through WorkbookCloser.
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
    // The option takes a plain pointer to modifiable characters, so folder is not const, and it
    // has to stay alive while the options are in use.
    options.tmpdir = folder.data();
    WorkbookCloser closer{workbook_new_opt(path.c_str(), &options)};
    if (!closer.workbook) failWrite(name, folder, lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE));
    lxw_worksheet* worksheet = workbook_add_worksheet(closer.workbook, sheet.name.c_str());
    // No worksheet comes back when the library rejects the name, for instance one that is too
    // long.
    if (!worksheet) throwSheetNameRefused(sheet.name);

    size_t usedCols = 0;
    // The widest row sets the width for all of them, so formatted cells to the right of a shorter
    // row's last value are still written.
    for (const auto& cells : sheet.rows) usedCols = std::max(usedCols, cells.size());

    // Each distinct look is made once; cells that look alike share it.
    std::map<CellLook, lxw_format*> formats;
    const CellLook plain;
    for (const auto& [col, width] : sheet.columnWidths) {
        check(worksheet_set_column(worksheet, col - 1, col - 1, width, nullptr), name);
    }
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const std::vector<SheetCell>& cells = sheet.rows[r];
        for (size_t c = 0; c < usedCols; ++c) {
            const SheetCell* cell = c < cells.size() ? &cells[c] : nullptr;
            CellLook look = sheet.lookOf(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1));
            // A format that came from reading the value, such as "0.00%", takes precedence over
            // the one requested for the area.
            if (cell && !cell->numberFormat.empty()) look.numberFormat = cell->numberFormat;
            lxw_format* format = nullptr;
            // A cell with the default look gets no format at all, and if it has no content either,
            // nothing is written for it.
            if (look != plain) {
                auto [it, added] = formats.try_emplace(look, nullptr);
                // Runs only for a look not seen before; 1000 cells that are bold and outlined
                // alike use one format.
                if (added) it->second = makeFormat(closer.workbook, look);
                format = it->second;
            }
            // The number is tried first because such a cell also keeps its text; the other way
            // round, "12" would be stored as a string.
            if (cell && cell->number) {
                check(worksheet_write_number(worksheet, r, c, *cell->number, format), name);
            } else if (cell && !cell->text.empty()) {
                check(worksheet_write_string(worksheet, r, c,
                                             escapedUnderscores(cell->text).c_str(), format),
                      name);
            } else if (format) {
                // An empty cell with a look, such as a border, has to be written as a blank to
                // show it.
                check(worksheet_write_blank(worksheet, r, c, format), name);
            }
        }
    }
    // workbook_close frees the workbook even when it fails, so the closer has to let go first or
    // the memory would be freed twice.
    lxw_workbook* workbook = std::exchange(closer.workbook, nullptr);
    const lxw_error status = workbook_close(workbook);
    if (status != LXW_NO_ERROR) failWrite(name, folder, lxw_strerror(status));
    // Only closing puts the package together, so the check has to come after it, and it runs even
    // though the library reported success.
    const std::string fault = findPackageFault(path);
    if (!fault.empty()) failWrite(name, folder, "the written file is unsound: " + fault);
}

}  // namespace lumrask::excel
