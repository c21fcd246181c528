/*
 * Streams one XML entry of a zip package through expat and hands its events to the caller's
 * XmlEvents. Each inflated piece goes straight to the parser, whose C callbacks find the Session
 * through the user data pointer. An exception from a handler is parked there and rethrown once
 * XML_Parse has returned.
 */
#include "readers/xml_entry.h"

#include <expat.h>

#include <exception>
#include <memory>

#include "base/error.h"

namespace lumrask {

namespace {

// Between a namespace's URI and the local name in expat's names: no URI holds a space.
constexpr char kSeparator = ' ';

// Both views point into expat's string, so they are good only during the callback. "urn:x p" gives
// space "urn:x" and local "p"; a name in no namespace has an empty space.
XmlName split(const char* name) {
    const std::string_view full(name);
    const size_t at = full.rfind(kSeparator);
    if (at == std::string_view::npos) return {{}, full};
    return {full.substr(0, at), full.substr(at + 1)};
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// The events go to the reader through expat's C callbacks, which an exception must not cross:
// the first one thrown stops the parser and is thrown again once it has returned.
struct Session {
    XmlEvents& events;
    XML_Parser parser;
    std::exception_ptr failure;

    template <typename Call>
    void guarded(Call call) {
        // Expat may still deliver an event or two after being stopped; the reader must not see
        // them.
        if (failure) return;
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* s = static_cast<Session*>(data);
    s->guarded([&] { s->events.start(split(name), attributes); });
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    auto* s = static_cast<Session*>(data);
    s->guarded([&] { s->events.end(split(name)); });
}

// Expat may give one run of text in several calls, and the text has no terminating null.
void XMLCALL onText(void* data, const XML_Char* text, int length) {
    auto* s = static_cast<Session*>(data);
    s->guarded([&] { s->events.text(std::string_view(text, static_cast<size_t>(length))); });
}

}  // namespace

// An attribute without a prefix is in no namespace, whatever its element's: look it up with an
// empty space.
const char* xmlAttribute(const char** attributes, XmlName name) {
    for (const char** a = attributes; a && *a; a += 2) {
        const XmlName n = split(*a);
        if (n.local == name.local && n.space == name.space) return a[1];
    }
    return nullptr;
}

void parseXmlEntry(const ZipPackage& package, const std::string& entry, XmlEvents& events) {
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS("UTF-8", kSeparator));
    if (!parser) throw std::bad_alloc();
    Session session{events, parser.get(), nullptr};
    XML_SetUserData(parser.get(), &session);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    const auto parse = [&](std::string_view piece, bool last) {
        const XML_Status status =
            XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), last ? 1 : 0);
        // Comes before the status check: a stopped parser also returns an error, which would pass
        // for damaged XML.
        if (session.failure) std::rethrow_exception(session.failure);
        if (status != XML_STATUS_OK) {
            throwXmlDamaged(entry, XML_GetCurrentLineNumber(parser.get()),
                            XML_ErrorString(XML_GetErrorCode(parser.get())));
        }
    };
    package.read(entry, [&](std::string_view piece) { parse(piece, false); });
    // The empty last piece tells expat that the input is over; only then is an entry cut inside an
    // element found out.
    parse({}, true);
}

}  // namespace lumrask
