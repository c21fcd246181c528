/*
 * Reads entries of a zip archive held in memory, through libzip. The constructor opens the archive
 * over the caller's bytes, and the destructor lets it go. read streams an entry in pieces under a
 * size limit, while readStart takes one bounded read from its beginning.
 */
#include "readers/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "base/error.h"

namespace lumrask {

namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The text is copied first, since zip_error_fini frees what the message may point to.
std::string zipErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

}  // namespace

bool startsAsZip(std::string_view bytes) { return bytes.starts_with(std::string_view("PK\3\4")); }

ZipPackage::ZipPackage(std::string_view bytes) : archiveSize_(bytes.size()) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes the caller's: libzip does not free them.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) throwNotACompleteZip(zipErrorText(&error));
    zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip_) {
        // Only a successful open takes the source over; after a failure it is still ours to free.
        zip_source_free(source);
        // Taken before zipErrorText, which ends the error's life.
        const int code = zip_error_code_zip(&error);
        const std::string reason = zipErrorText(&error);
        // A file cut short has lost the directory at its end: libzip says it is no zip.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) throwNotACompleteZip();
        throwNotACompleteZip(reason);
    }
}

ZipPackage::~ZipPackage() {
    // Closes without writing anything back.
    if (zip_) zip_discard(zip_);
}

bool ZipPackage::has(const std::string& entry) const {
    return zip_name_locate(zip_, entry.c_str(), 0) >= 0;
}

void ZipPackage::read(const std::string& entry,
                      const std::function<void(std::string_view)>& take) const {
    // An archive of 10,000 bytes allows 1,048,576 + 2,560,000 = 3,608,576 bytes an entry; from
    // about 2 MiB on, kMaxInflated is the lower bound.
    const uint64_t limit = std::min(kMaxInflated, (uint64_t{1} << 20) + kMaxRatio * archiveSize_);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip_, entry.c_str(), 0, &stat) != 0) throwZipEntryMissing(entry);
    // The size the directory gives is checked first, the bytes inflated too: it may lie.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit) {
        throwZipEntryTooLarge(entry, kMaxInflated, kMaxRatio);
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(zip_, entry.c_str(), 0));
    if (!file) throwZipEntryDamaged(entry, zip_strerror(zip_));
    std::string piece(64 * 1024, '\0');
    uint64_t inflated = 0;
    // An error can come after take has had earlier pieces, so what it built is complete only once
    // read returns. The view points into the reused buffer and holds only during the call.
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), piece.data(), piece.size());
        if (n < 0) throwZipEntryDamaged(entry, zip_file_strerror(file.get()));
        if (n == 0) break;
        inflated += static_cast<uint64_t>(n);
        if (inflated > limit) throwZipEntryTooLarge(entry, kMaxInflated, kMaxRatio);
        take(std::string_view(piece.data(), static_cast<size_t>(n)));
    }
}

std::string ZipPackage::readStart(const std::string& entry, size_t maxBytes) const {
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(zip_, entry.c_str(), 0));
    if (!file) throwZipEntryMissing(entry);
    std::string bytes(maxBytes, '\0');
    const zip_int64_t n = zip_fread(file.get(), bytes.data(), bytes.size());
    if (n < 0) throwZipEntryDamaged(entry, zip_file_strerror(file.get()));
    // Cuts off the zeros left when the entry is shorter than maxBytes.
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

}  // namespace lumrask
