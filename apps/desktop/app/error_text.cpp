#include "app/error_text.h"

#include <cctype>
#include <new>

namespace lumrask {

std::string applicationTitle(std::string_view programPath) {
    std::string_view name = programPath.substr(programPath.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (size_t i = 0; i < title.size(); ++i) {
        const auto c = static_cast<unsigned char>(title[i]);
        title[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return title;
}

std::string errorReportText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string errorMessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace lumrask
