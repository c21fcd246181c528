/*
 * Turns failures and oddities of reading into single lines on the stream the caller passes, each
 * led by kProgram. The exception_ptr form of report rethrows to learn the type and hands an Error
 * on to the other form. The two warning functions work from counts and flags already gathered, and
 * write nothing when these are clear.
 */
#include "cli_report.h"

#include <new>

namespace lumrask::cli {

void report(std::ostream& err, const Error& e) {
    err << kProgram << ": " << e.what();
    if (!e.detail().empty()) err << ": " << e.detail();
    err << '\n';
}

void report(std::ostream& err, const std::string& name, const std::exception_ptr& failure) {
    // The failure must not be null, as rethrow_exception requires. bad_alloc has to be caught
    // before std::exception, its base, or its own wording would never be used.
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        report(err, e);
    } catch (const std::bad_alloc&) {
        err << kProgram << ": " << name << ": out of memory\n";
    } catch (const std::exception& e) {
        err << kProgram << ": " << name << ": " << e.what() << '\n';
    }
}

void warnAboutReading(std::ostream& err, const std::string& name, const TextReading& reading,
                      bool guessed, bool lexicon) {
    const auto warning = [&]() -> std::ostream& {
        return err << kProgram << ": " << name << ": warning: ";
    };
    if (reading.unmarkedUtf16 && guessed) {
        warning() << "no byte order mark; read as " << encodingName(reading.encoding)
                  << " by its characters\n";
    }
    if (reading.invalid > 0) {
        // The line is built in pieces and ended below for both branches. With GBK guessed, 2 bad
        // sequences and the first at 10, it reads: neither UTF-8 nor GBK; read as GBK, with 2 byte
        // sequences that GBK does not allow (the first at byte offset 10).
        std::ostream& out = warning();
        const char* const plural = reading.invalid == 1 ? "" : "s";
        if (reading.encoding == TextEncoding::Gbk) {
            if (guessed) out << "neither UTF-8 nor GBK; read as GBK, with ";
            out << reading.invalid << " byte sequence" << plural << " that GBK does not allow";
        } else {
            out << reading.invalid << " invalid " << encodingName(reading.encoding) << " sequence"
                << plural << " read as U+FFFD";
        }
        out << " (the first at byte offset " << reading.firstInvalid << ")\n";
    }
    if (reading.zeroBytes) {
        warning() << (lexicon ? "a zero byte ends the lexicon; what follows it is left out\n"
                              : "holds zero bytes, which text does not (UTF-16 without a byte "
                                "order mark? --encoding utf-16 reads it so)\n");
    }
}

void warnAboutLeftOut(std::ostream& err, const std::string& path, const UserLexiconLoad& load) {
    if (load.leftOut == 0) return;
    err << kProgram << ": " << path << ": left out " << load.leftOut
        << (load.leftOut == 1 ? " line" : " lines")
        << " holding characters that GBK cannot hold (the first is line " << load.firstLeftOutLine
        << ")\n";
}

}  // namespace lumrask::cli
