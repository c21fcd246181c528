#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct zip;

namespace lumrask {

// Whether the bytes begin as a zip archive does (a local file header).
bool startsAsZip(std::string_view bytes);

// A zip archive in memory (a word processor's file), whose entries are read in pieces with a
// limit: an entry may inflate to at most kMaxInflated bytes and to at most kMaxRatio times
// the whole archive (beyond its first MiB), so that a small file cannot make the reader write
// gigabytes (a zip bomb). The bytes must outlive the package.
class ZipPackage {
  public:
    static constexpr uint64_t kMaxInflated = uint64_t{512} << 20;
    static constexpr uint64_t kMaxRatio = 256;

    // Fails with "not a complete zip file" when the archive's directory is not found or does
    // not hold together (a cut file).
    explicit ZipPackage(std::string_view bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool has(const std::string& entry) const;
    // Gives the entry's inflated bytes to take, piece by piece. Fails when it is missing,
    // damaged (its checksum, its compressed data), encrypted, or larger than the limit.
    void read(const std::string& entry, const std::function<void(std::string_view)>& take) const;
    // The whole of a small entry, or its first maxBytes bytes.
    std::string readStart(const std::string& entry, size_t maxBytes) const;

  private:
    struct zip* zip_ = nullptr;
    uint64_t archiveSize_ = 0;
};

}  // namespace lumrask
