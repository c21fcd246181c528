#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lumrask::automation {

class ObjectRef;

enum class InvokeKind { PropertyGet, PropertyPut, Method };

// An object driven by late-bound calls by member name, as OLE Automation's IDispatch is. Its
// lifetime is counted by the ObjectRef handles that hold it.
//
// A Windows backend would wrap an IDispatch* here: Invoke as GetIDsOfNames + IDispatch::Invoke
// with LOCALE_SYSTEM_DEFAULT, Variant to and from VARIANT (BSTR for strings), the failure code's
// FormatMessage text as the lumrask::Error, Released() as IDispatch::Release, and a factory per
// program identifier that calls CLSIDFromProgID + CoCreateInstance.
class AutomationObject {
  public:
    AutomationObject() = default;
    AutomationObject(const AutomationObject&) = delete;
    AutomationObject& operator=(const AutomationObject&) = delete;

    virtual class Variant Invoke(InvokeKind kind, std::string_view member,
                                 std::span<const class Variant> args) = 0;

  protected:
    virtual ~AutomationObject() = default;
    // The last reference has gone. An in-process server may finish its work here and fail with
    // a lumrask::Error; the object is deleted either way.
    virtual void Released() {}

  private:
    friend class ObjectRef;
    int refs_ = 0;
};

// A counted reference to an automation object; an empty one refers to nothing.
class ObjectRef {
  public:
    ObjectRef() = default;
    explicit ObjectRef(AutomationObject* object);
    ObjectRef(const ObjectRef& other);
    ObjectRef(ObjectRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ObjectRef& operator=(ObjectRef other) noexcept;
    // Releases quietly: on this path an error is usually on its way already.
    ~ObjectRef();

    // Gives the reference up now; the object's own end of work may fail here.
    void release();

    explicit operator bool() const { return object_ != nullptr; }
    AutomationObject* get() const { return object_; }

    // The late-bound calls: a property read with its arguments, a property write of one value,
    // a method call without arguments.
    Variant get(std::string_view member, std::initializer_list<Variant> args = {}) const;
    void put(std::string_view member, const Variant& value) const;
    Variant call(std::string_view member) const;

  private:
    AutomationObject* checked() const;
    AutomationObject* object_ = nullptr;
};

// What crosses the automation boundary: nothing, a Boolean, a 32-bit integer, a UTF-16 string
// or an object reference.
class Variant {
  public:
    Variant() = default;
    Variant(bool value) : value_(value) {}
    Variant(int32_t value) : value_(value) {}
    Variant(std::u16string value) : value_(std::move(value)) {}
    Variant(const char16_t* value) : value_(std::u16string(value)) {}
    Variant(ObjectRef value) : value_(std::move(value)) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isInt() const { return std::holds_alternative<int32_t>(value_); }
    bool isString() const { return std::holds_alternative<std::u16string>(value_); }
    bool isObject() const { return std::holds_alternative<ObjectRef>(value_); }

    // Each fails with "Type mismatch" when the value is of another kind; member names the call
    // it came from.
    bool toBool(std::string_view member) const;
    int32_t toInt32(std::string_view member) const;
    const std::u16string& toString(std::string_view member) const;
    ObjectRef toObject(std::string_view member) const;

    bool operator==(const Variant& other) const;

  private:
    std::variant<std::monostate, bool, int32_t, std::u16string, ObjectRef> value_;
};

// Creates a new instance of the server registered for a program identifier, as
// CoCreateInstance does; fails with "Invalid class string" when none is registered.
ObjectRef CreateOleObject(std::string_view progId);

using ServerFactory = std::function<ObjectRef()>;

// Registers a server for a program identifier while it lives; the one registered before comes
// back afterwards.
class ServerRegistration {
  public:
    ServerRegistration(std::string progId, ServerFactory factory);
    ~ServerRegistration();
    ServerRegistration(const ServerRegistration&) = delete;
    ServerRegistration& operator=(const ServerRegistration&) = delete;

  private:
    std::string progId_;
    ServerFactory previous_;
};

}  // namespace lumrask::automation
