/*
 * Runs the late-bound object model: counted handles, typed values and a table of servers by
 * program identifier. CreateOleObject looks a factory up and returns its ObjectRef; get, put and
 * call then turn each use into one Invoke on the object behind it. The last handle to let go runs
 * Released and deletes the object. Counts and table are plain data without locks, so use from
 * several threads needs outside ordering.
 */
#include "formats/xlsx/automation.h"

#include <map>
#include <type_traits>
#include <utility>

#include "base/error.h"

namespace lumrask::automation {

ObjectRef::ObjectRef(AutomationObject* object) : object_(object) {
    if (object_) ++object_->refs_;
}

ObjectRef::ObjectRef(const ObjectRef& other) : object_(other.object_) {
    if (object_) ++object_->refs_;
}

// The parameter is already a copy or a moved handle, so one operator serves both and
// self-assignment is harmless. The old object leaves with the parameter, whose destructor swallows
// errors.
ObjectRef& ObjectRef::operator=(ObjectRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
}

// An exception leaving a destructor would end the program. A client that must learn of a failed
// finish calls release() first.
ObjectRef::~ObjectRef() {
    try {
        release();
    } catch (...) {
    }
}

void ObjectRef::release() {
    AutomationObject* object = std::exchange(object_, nullptr);
    if (!object || --object->refs_ > 0) return;
    // Deletes on scope exit, so the object goes even when Released throws and the error travels
    // on.
    struct Deleter {
        AutomationObject* object;
        ~Deleter() { delete object; }
    } deleter{object};
    object->Released();
}

AutomationObject* ObjectRef::checked() const {
    if (!object_) throwAutomationCallError("Object required", "an empty reference");
    return object_;
}

Variant ObjectRef::get(std::string_view member, std::initializer_list<Variant> args) const {
    return checked()->Invoke(InvokeKind::PropertyGet, member, std::span(args.begin(), args.size()));
}

void ObjectRef::put(std::string_view member, const Variant& value) const {
    checked()->Invoke(InvokeKind::PropertyPut, member, std::span(&value, 1));
}

Variant ObjectRef::call(std::string_view member) const {
    return checked()->Invoke(InvokeKind::Method, member, {});
}

namespace {
[[noreturn]] void mismatch(std::string_view member) {
    throwAutomationCallError("Type mismatch", std::string(member));
}
}  // namespace

bool Variant::toBool(std::string_view member) const {
    if (!isBool()) mismatch(member);
    return std::get<bool>(value_);
}

int32_t Variant::toInt32(std::string_view member) const {
    if (!isInt()) mismatch(member);
    return std::get<int32_t>(value_);
}

const std::u16string& Variant::toString(std::string_view member) const {
    if (!isString()) mismatch(member);
    return std::get<std::u16string>(value_);
}

ObjectRef Variant::toObject(std::string_view member) const {
    if (!isObject()) mismatch(member);
    return std::get<ObjectRef>(value_);
}

bool Variant::operator==(const Variant& other) const {
    // Different kinds are unequal without conversion: true is not 1. The check also keeps std::get
    // below from throwing.
    if (value_.index() != other.value_.index()) return false;
    return std::visit(
        [&other](const auto& mine) {
            using T = std::decay_t<decltype(mine)>;
            const T& theirs = std::get<T>(other.value_);
            if constexpr (std::is_same_v<T, ObjectRef>) {
                return mine.get() == theirs.get();
            } else {
                return mine == theirs;
            }
        },
        value_);
}

namespace {
std::map<std::string, ServerFactory, std::less<>>& servers() {
    static std::map<std::string, ServerFactory, std::less<>> registered;
    return registered;
}
}  // namespace

ObjectRef CreateOleObject(std::string_view progId) {
    const auto found = servers().find(progId);
    // An ended registration can leave an empty factory under its name, which counts as none.
    if (found == servers().end() || !found->second) {
        throwAutomationCallError("Invalid class string", std::string(progId));
    }
    return found->second();
}

ServerRegistration::ServerRegistration(std::string progId, ServerFactory factory)
    : progId_(std::move(progId)) {
    ServerFactory& slot = servers()[progId_];
    previous_ = std::exchange(slot, std::move(factory));
}

// Nested registrations for one identifier must end in reverse order, or an older factory comes
// back over a newer one.
ServerRegistration::~ServerRegistration() { servers()[progId_] = std::move(previous_); }

}  // namespace lumrask::automation
