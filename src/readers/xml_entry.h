#pragma once

#include <string>
#include <string_view>

#include "readers/zip_package.h"

namespace lumrask {

// An XML element's name as the namespaces make it: the namespace's URI and the local name.
struct XmlName {
    std::string_view space;
    std::string_view local;
};

// What a reader does with the events of an XML entry (expat's, with namespaces). Attributes
// are expat's: name, value, name, value, ..., null.
class XmlEvents {
  public:
    virtual ~XmlEvents() = default;
    virtual void start(XmlName name, const char** attributes) = 0;
    virtual void end(XmlName name) = 0;
    virtual void text(std::string_view utf8) = 0;
};

// The value of the attribute of that namespace and local name, or null.
const char* xmlAttribute(const char** attributes, XmlName name);

// Parses the entry of the package as it inflates, giving its events to events. Fails as
// ZipPackage::read does, and with "ENTRY is not well-formed XML (line N: REASON)".
void parseXmlEntry(const ZipPackage& package, const std::string& entry, XmlEvents& events);

}  // namespace lumrask
