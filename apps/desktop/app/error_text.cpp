#include "app/error_text.h"

#include <QString>
#include <QStringList>
#include <cctype>
#include <new>

#include "base/error.h"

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

namespace {

// %1, %2 ... stand for the error's parts; the reason, when there is one, follows.
struct ChineseText {
    ErrorKind kind;
    const char* text;
};
constexpr ChineseText kChineseTexts[] = {
    {ErrorKind::CannotOpenFile, "无法打开文件 %1"},
    {ErrorKind::NotARegularFile, "无法打开文件 %1：它是%2，不是普通文件"},
    {ErrorKind::FileTooLarge, "%1 太大（最多2 GiB）"},
    {ErrorKind::ArticleTooLarge, "无法在编辑框中打开文件 %1：它有%2字节，编辑框最多容纳%3字节"},
    {ErrorKind::ReadFailed, "读取文件出错"},
    {ErrorKind::NotALexicon, "无法把 %1 载入为用户词库：它是%2文件，不是文本"},
};

// The program's own words in the parts and reasons (file_system.cpp's kinds of files that are
// no regular ones, its reasons, the lexicon check's kinds of files); the operating system's
// reasons come in the user's language already.
struct ChinesePhrase {
    const char* english;
    const char* chinese;
};
constexpr ChinesePhrase kPhrases[] = {
    {"a FIFO", "命名管道（FIFO）"},
    {"a character device", "字符设备"},
    {"a block device", "块设备"},
    {"a socket", "套接字"},
    {"an unknown kind of file", "未知类型的文件"},
    {"locked by another program", "另一个程序锁定了它"},
    {"a PNG image", "PNG图像"},
    {"a JPEG image", "JPEG图像"},
    {"a GIF image", "GIF图像"},
    {"a PDF document", "PDF"},
    {"a zip archive", "zip压缩"},
};

QString chinesePhrase(const std::string& text) {
    for (const ChinesePhrase& phrase : kPhrases) {
        if (text == phrase.english) return QString::fromUtf8(phrase.chinese);
    }
    return QString::fromStdString(text);
}

}  // namespace

std::string chineseErrorText(const Error& error) {
    for (const ChineseText& entry : kChineseTexts) {
        if (entry.kind != error.kind()) continue;
        // In one pass, so that a "%2" in a file's name stays as it is.
        const QString wording = QString::fromUtf8(entry.text);
        QString text;
        for (qsizetype i = 0; i < wording.size(); ++i) {
            const size_t part = i + 1 < wording.size() && wording[i] == u'%'
                                    ? static_cast<size_t>(wording[i + 1].digitValue())
                                    : 0;
            if (part >= 1 && part <= error.parts().size()) {
                text += chinesePhrase(error.parts()[part - 1]);
                ++i;
            } else {
                text += wording[i];
            }
        }
        if (!error.reason().empty()) {
            text += QStringLiteral("：") + chinesePhrase(error.reason());
        }
        return (text + QStringLiteral("。")).toStdString();
    }
    return {};
}

std::string desktopErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        std::string text = chineseErrorText(e);
        if (!text.empty()) return text;
    } catch (...) {
        // Worded below, as the report always has.
    }
    return errorReportText(errorMessageOf(error));
}

}  // namespace lumrask
