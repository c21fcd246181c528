/*
 * Plays Excel's part behind the automation calls and turns what the client asks for into .xlsx
 * files. Calls run down from Application through Workbooks, Workbook and Worksheet to Range and
 * its Font, Borders and Columns, each a small object made on request. Those below a workbook hold
 * no state of their own beyond an area or a count: they write into a shared SheetModel, which the
 * application's Instance also holds. Nothing reaches the disk until the last reference to the
 * Application goes, so cells and formats must be set before then.
 */
#include "formats/xlsx/excel_server.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "formats/xlsx/sheet_model.h"
#include "formats/xlsx/workbook_file.h"

namespace lumrask::excel {

using automation::AutomationObject;
using automation::InvokeKind;
using automation::ObjectRef;
using automation::Variant;

namespace {

// Compared with the size of a UTF-16 string, so a character outside the basic plane, stored as a
// surrogate pair, uses up two of the 31.
constexpr int kMaxSheetNameLength = 31;

std::string toUtf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// What one application object has been asked to build.
struct Instance {
    ExcelServerOptions options;
    bool visible = false;
    std::vector<std::shared_ptr<SheetModel>> workbooks;  // one sheet each
};

// A member call checked against what the member takes; each failure names the call.
class Call {
  public:
    Call(std::string_view object, InvokeKind kind, std::string_view member,
         std::span<const Variant> args)
        : object_(object), kind_(kind), member_(member), args_(args) {}

    bool is(InvokeKind kind, std::string_view member) const {
        return kind == kind_ && member == member_;
    }
    std::string name() const { return std::string(object_) + "." + std::string(member_); }

    // Checks the argument count; the arguments themselves are checked as they are read.
    const Call& takes(size_t count) const {
        if (args_.size() != count) throwAutomationCallError("Invalid number of parameters", name());
        return *this;
    }
    bool boolean(size_t i) const { return args_[i].toBool(name()); }
    int32_t integer(size_t i) const { return args_[i].toInt32(name()); }
    const std::u16string& string(size_t i) const { return args_[i].toString(name()); }

    [[noreturn]] void invalid(const std::string& value) const {
        throwAutomationCallError("Invalid argument", name() + " = " + value);
    }
    // A known member asked for in a way it cannot be used, or an unknown one.
    [[noreturn]] void refuse(std::initializer_list<std::string_view> members) const {
        for (std::string_view known : members) {
            if (known == member_) throwAutomationCallError("Member not found", name());
        }
        throwAutomationCallError("Unknown name", name());
    }

  private:
    std::string_view object_;
    InvokeKind kind_;
    std::string_view member_;
    std::span<const Variant> args_;
};

// The new object starts with a count of zero and the ObjectRef raises it to one, so the returned
// Variant owns it and dropping the result deletes it.
template <class T, class... A>
Variant make(A&&... args) {
    return ObjectRef(new T(std::forward<A>(args)...));
}

// The column part of an A1 reference ("C", "AA", "XFD"), 0 when there is none or it is out of
// the sheet.
int32_t columnNumber(std::u16string_view& text) {
    int32_t col = 0;
    size_t used = 0;
    // Three letters at most keep the sum small. A fourth stays in the text, where rowNumber finds
    // no digit and the address fails.
    while (used < text.size() && used < 3) {
        char16_t ch = text[used];
        if (ch >= u'a' && ch <= u'z') ch = ch - u'a' + u'A';
        if (ch < u'A' || ch > u'Z') break;
        col = col * 26 + (ch - u'A' + 1);
        ++used;
    }
    text.remove_prefix(used);
    return col <= kSheetColumns ? col : 0;
}

// Reads the row digits at the front of the text and cuts them off; 0 means no row, a leading zero
// or a row past the sheet's end. Callers must stop at 0, as the text is then not always advanced.
int32_t rowNumber(std::u16string_view& text) {
    int64_t row = 0;
    size_t used = 0;
    // Stops as soon as the number passes the last row, so a long run of digits cannot overflow.
    while (used < text.size() && text[used] >= u'0' && text[used] <= u'9' && row <= kSheetRows) {
        row = row * 10 + (text[used] - u'0');
        ++used;
    }
    // Refuses "A0" and also "A01", so a row has one spelling.
    if (used > 0 && text[0] == u'0') return 0;
    text.remove_prefix(used);
    return row <= kSheetRows ? static_cast<int32_t>(row) : 0;
}

// "A1" or "A1:C26"; nothing when the text is not an address on the sheet.
std::optional<CellArea> parseArea(std::u16string_view text) {
    CellArea area;
    area.left = columnNumber(text);
    area.top = rowNumber(text);
    if (area.left == 0 || area.top == 0) return std::nullopt;
    area.right = area.left;
    area.bottom = area.top;
    if (!text.empty()) {
        if (text[0] != u':') return std::nullopt;
        text.remove_prefix(1);
        area.right = columnNumber(text);
        area.bottom = rowNumber(text);
        if (area.right == 0 || area.bottom == 0) return std::nullopt;
        // Corners may come in either order: "C26:A1" becomes columns 1 to 3 and rows 1 to 26.
        // Later code can rely on left <= right and top <= bottom.
        if (area.right < area.left) std::swap(area.left, area.right);
        if (area.bottom < area.top) std::swap(area.top, area.bottom);
    }
    // Anything left over spoils the address, such as the second colon in "A1:B2:C3".
    if (!text.empty()) return std::nullopt;
    return area;
}

// Excel refuses these as sheet names.
bool sheetNameAllowed(const std::u16string& name) {
    if (name.empty() || name.size() > kMaxSheetNameLength) return false;
    if (name.front() == u'\'' || name.back() == u'\'') return false;
    return name.find_first_of(u"[]:*?/\\") == std::u16string::npos;
}

// Setting Bold changes no cell here: it appends a request for the area to the sheet's list.
// Requests stay in the order of the calls, including several for the same area.
class Font : public AutomationObject {
  public:
    Font(std::shared_ptr<SheetModel> sheet, CellArea area)
        : sheet_(std::move(sheet)), area_(area) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Font", kind, member, args);
        if (call.is(InvokeKind::PropertyPut, "Bold")) {
            FormatRequest request{area_, FormatRequest::What::Bold};
            request.flag = call.takes(1).boolean(0);
            sheet_->formats.push_back(std::move(request));
            return {};
        }
        call.refuse({"Bold"});
    }

  private:
    std::shared_ptr<SheetModel> sheet_;
    CellArea area_;
};

class Borders : public AutomationObject {
  public:
    Borders(std::shared_ptr<SheetModel> sheet, CellArea area)
        : sheet_(std::move(sheet)), area_(area) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Borders", kind, member, args);
        if (call.is(InvokeKind::PropertyPut, "LineStyle")) {
            constexpr int32_t kContinuous = 1;
            constexpr int32_t kNone = -4142;
            const int32_t style = call.takes(1).integer(0);
            // Just these two styles are taken; any other number fails with the call's name and the
            // value instead of being drawn as something else.
            if (style != kContinuous && style != kNone) call.invalid(std::to_string(style));
            FormatRequest request{area_, FormatRequest::What::Outline};
            // Removing the outline is a request too, with the flag false, so it can follow an
            // earlier one that set it.
            request.flag = style == kContinuous;
            sheet_->formats.push_back(std::move(request));
            return {};
        }
        call.refuse({"LineStyle"});
    }

  private:
    std::shared_ptr<SheetModel> sheet_;
    CellArea area_;
};

// Left, centre and right each have a small and a negative number, and both are accepted: 3 and
// -4108 give Centre. An unlisted value fails through invalid(), which does not return, so the
// default case needs no result.
HorizontalAlignment alignmentOf(const Call& call, int32_t value) {
    switch (value) {
        case 1:
            return HorizontalAlignment::General;
        case 2:
        case -4131:
            return HorizontalAlignment::Left;
        case 3:
        case -4108:
            return HorizontalAlignment::Centre;
        case 4:
        case -4152:
            return HorizontalAlignment::Right;
        default:
            call.invalid(std::to_string(value));
    }
}

// The columns of a range, to fit their widths to the content.
class RangeColumns : public AutomationObject {
  public:
    RangeColumns(std::shared_ptr<SheetModel> sheet, CellArea area)
        : sheet_(std::move(sheet)), area_(area) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Columns", kind, member, args);
        if (call.is(InvokeKind::Method, "AutoFit")) {
            call.takes(0);
            sheet_->autoFit(area_);
            return {};
        }
        call.refuse({"AutoFit"});
    }

  private:
    std::shared_ptr<SheetModel> sheet_;
    CellArea area_;
};

// Carries an area already checked by Worksheet, so its members use the bounds without testing them
// again. Font, Borders and Columns receive the same sheet and area, and what they record lands in
// the same model.
class Range : public AutomationObject {
  public:
    Range(std::shared_ptr<SheetModel> sheet, CellArea area)
        : sheet_(std::move(sheet)), area_(area) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Range", kind, member, args);
        if (call.is(InvokeKind::PropertyGet, "Font")) {
            call.takes(0);
            return make<Font>(sheet_, area_);
        }
        if (call.is(InvokeKind::PropertyGet, "Borders")) {
            call.takes(0);
            return make<Borders>(sheet_, area_);
        }
        if (call.is(InvokeKind::PropertyPut, "HorizontalAlignment")) {
            FormatRequest request{area_, FormatRequest::What::Alignment};
            request.alignment = alignmentOf(call, call.takes(1).integer(0));
            sheet_->formats.push_back(std::move(request));
            return {};
        }
        if (call.is(InvokeKind::PropertyPut, "NumberFormatLocal")) {
            FormatRequest request{area_, FormatRequest::What::NumberFormat};
            request.numberFormat = toUtf8(call.takes(1).string(0));
            sheet_->formats.push_back(std::move(request));
            return {};
        }
        if (call.is(InvokeKind::PropertyPut, "Value")) {
            // Only a string passes: an integer fails with "Type mismatch", so the client turns
            // figures into text first. The argument is checked before the size of the range, which
            // decides which error a doubly wrong call gives.
            std::string text = toUtf8(call.takes(1).string(0));
            // The cells are written one at a time; a block at once is not needed.
            if (area_.top != area_.bottom || area_.left != area_.right) {
                call.invalid("a value for more than one cell");
            }
            sheet_->setValue(area_.top, area_.left, std::move(text));
            return {};
        }
        if (call.is(InvokeKind::PropertyGet, "Columns")) {
            call.takes(0);
            return make<RangeColumns>(sheet_, area_);
        }
        call.refuse(
            {"Font", "Borders", "HorizontalAlignment", "NumberFormatLocal", "Value", "Columns"});
    }

  private:
    std::shared_ptr<SheetModel> sheet_;
    CellArea area_;
};

// All the rows or all the columns of a sheet, for their count.
class SheetLines : public AutomationObject {
  public:
    // The name is kept as a pointer and shows up in error messages, so it must be a string that
    // outlives the object, such as a literal.
    SheetLines(const char* name, int32_t count) : name_(name), count_(count) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call(name_, kind, member, args);
        if (call.is(InvokeKind::PropertyGet, "Count")) {
            call.takes(0);
            return count_;
        }
        call.refuse({"Count"});
    }

  private:
    const char* name_;
    int32_t count_;
};

class Worksheet : public AutomationObject {
  public:
    explicit Worksheet(std::shared_ptr<SheetModel> sheet) : sheet_(std::move(sheet)) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Worksheet", kind, member, args);
        if (call.is(InvokeKind::PropertyPut, "Name")) {
            const std::u16string& name = call.takes(1).string(0);
            // Checked on the UTF-16 text, before conversion, because the length limit counts
            // UTF-16 units and not UTF-8 bytes.
            if (!sheetNameAllowed(name)) throwSheetNameRefused(toUtf8(name));
            sheet_->name = toUtf8(name);
            return {};
        }
        if (call.is(InvokeKind::PropertyGet, "Rows")) {
            call.takes(0);
            return make<SheetLines>("Rows", kSheetRows);
        }
        if (call.is(InvokeKind::PropertyGet, "Columns")) {
            call.takes(0);
            return make<SheetLines>("Columns", kSheetColumns);
        }
        if (call.is(InvokeKind::PropertyGet, "Range")) {
            const std::u16string& address = call.takes(1).string(0);
            const std::optional<CellArea> area = parseArea(address);
            if (!area) call.invalid("\"" + toUtf8(address) + "\"");
            return make<Range>(sheet_, *area);
        }
        if (call.is(InvokeKind::PropertyGet, "Cells")) {
            call.takes(2);
            // Row first, then column, both counted from 1: Cells(2, 3) is the cell "C2".
            const int32_t row = call.integer(0);
            const int32_t col = call.integer(1);
            if (row < 1 || row > kSheetRows || col < 1 || col > kSheetColumns) {
                call.invalid(std::to_string(row) + ", " + std::to_string(col));
            }
            // A single cell is an area whose corners coincide, which is what lets Range accept a
            // Value for it.
            return make<Range>(sheet_, CellArea{row, col, row, col});
        }
        call.refuse({"Name", "Rows", "Columns", "Range", "Cells"});
    }

  private:
    std::shared_ptr<SheetModel> sheet_;
};

class Workbook : public AutomationObject {
  public:
    explicit Workbook(std::shared_ptr<SheetModel> sheet) : sheet_(std::move(sheet)) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Workbook", kind, member, args);
        if (call.is(InvokeKind::PropertyGet, "ActiveSheet")) {
            call.takes(0);
            return make<Worksheet>(sheet_);
        }
        call.refuse({"ActiveSheet"});
    }

  private:
    std::shared_ptr<SheetModel> sheet_;
};

class Workbooks : public AutomationObject {
  public:
    explicit Workbooks(std::shared_ptr<Instance> instance) : instance_(std::move(instance)) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Workbooks", kind, member, args);
        if (call.is(InvokeKind::Method, "Add")) {
            call.takes(0);
            // The instance keeps the new sheet and the returned Workbook shares it, so later
            // changes through the client's handles show up in what is saved.
            instance_->workbooks.push_back(std::make_shared<SheetModel>());
            return make<Workbook>(instance_->workbooks.back());
        }
        call.refuse({"Add"});
    }

  private:
    std::shared_ptr<Instance> instance_;
};

class Application : public AutomationObject {
  public:
    explicit Application(std::shared_ptr<Instance> instance) : instance_(std::move(instance)) {}

    Variant Invoke(InvokeKind kind, std::string_view member,
                   std::span<const Variant> args) override {
        const Call call("Application", kind, member, args);
        if (call.is(InvokeKind::PropertyPut, "Visible")) {
            instance_->visible = call.takes(1).boolean(0);
            return {};
        }
        if (call.is(InvokeKind::PropertyGet, "Workbooks")) {
            call.takes(0);
            return make<Workbooks>(instance_);
        }
        call.refuse({"Visible", "Workbooks"});
    }

  protected:
    // The client is done with us: what a user would find left open in Excel goes to disk. A
    // client whose error unwinds through its last reference gave up midway, and half a
    // workbook is never saved.
    void Released() override {
        // Counts exceptions still unwinding, not one a handler has caught: a last release inside a
        // catch block still saves. Conversely, an export run by a destructor during unwinding
        // saves nothing.
        if (std::uncaught_exceptions() > 0) return;
        const ExcelServerOptions& options = instance_->options;
        for (const std::shared_ptr<SheetModel>& sheet : instance_->workbooks) {
            const auto write = [&sheet](const std::string& path, const std::string& name) {
                writeXlsx(*sheet, path, name);
            };
            std::string path = options.file;
            // Without a fixed file the name comes from the sheet's name, and saveAsNewFile reports
            // the path it settled on, which the callbacks below need.
            if (path.empty()) {
                path = saveAsNewFile(options.folder, exportFileStem(sheet->name), write);
            } else {
                saveAsFile(path, options.replace, write, options.standardOutput);
            }
            // Runs after the save, so a failed write reports and opens nothing. The error also
            // ends the loop, leaving later workbooks unsaved.
            if (options.written) options.written(path);
            if (instance_->visible && options.openFile) options.openFile(path);
        }
        // A Workbooks handle can outlive the application and hold this instance. Clearing drops
        // the saved sheets; a workbook added through it afterwards is not written, as Released
        // runs once.
        instance_->workbooks.clear();
    }

  private:
    std::shared_ptr<Instance> instance_;
};

}  // namespace

// The target is checked before the application exists, so a bad folder or file stops the client at
// creation and not after it has filled a whole sheet. The options are copied, so the caller's own
// may go away.
ObjectRef createExcelApplication(const ExcelServerOptions& options) {
    if (options.file.empty()) {
        prepareFolder(options.folder);
    } else {
        checkFileTarget(options.file);
    }
    auto instance = std::make_shared<Instance>();
    instance->options = options;
    return ObjectRef(new Application(std::move(instance)));
}

// The factory keeps its own copy of the options and builds a fresh Instance at each creation, so
// two applications under one registration share no workbooks.
ExcelServerRegistration::ExcelServerRegistration(ExcelServerOptions options)
    : registration_("Excel.Application",
                    [options = std::move(options)] { return createExcelApplication(options); }) {}

}  // namespace lumrask::excel
