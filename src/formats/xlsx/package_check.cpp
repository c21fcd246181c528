/*
 * Reads a finished zip package back from disk and reports the first fault as text, or an empty
 * string when there is none. The file is mapped whole; the end record is searched from the back,
 * it locates the central directory, and the directory's entries lead to the parts. Each part is
 * unpacked in pieces, with its size and checksum totalled and only its two ends kept for the XML
 * check. Offsets read from the file are compared with known bounds before they are followed, so
 * later steps rely on the earlier checks having passed.
 */
#include "formats/xlsx/package_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumrask::excel {

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
// The sizes cover only the fixed fields of each record; names, extra fields and comments of
// varying length follow them.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;

// Zip fields are little-endian and may start at odd addresses, so they are put together byte by
// byte: 0x50 0x4b reads as 0x4b50.
uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The upper half is widened before the shift; as a promoted int, a value of 0x8000 or more would
// be shifted into the sign bit.
uint32_t u32(const unsigned char* p) { return u16(p) | static_cast<uint32_t>(u16(p + 2)) << 16; }

class MappedFile {
  public:
    // Failures are kept in error() rather than thrown. An empty file is no error here but leaves
    // data() null with size() 0, because mmap refuses a length of zero; callers must look at the
    // size before reading.
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            error_ = errno;
        } else if (st.st_size > 0) {
            void* data =
                ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data == MAP_FAILED) {
                error_ = errno;
            } else {
                data_ = static_cast<const unsigned char*>(data);
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        // The mapping outlives the descriptor, so it can be closed at once. errno was saved above,
        // before this call could change it.
        if (fd >= 0) ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    // A copy would unmap the same memory a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    int error() const { return error_; }
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    int error_ = 0;
};

// The first and last bytes of a part, enough to see its XML root open and close.
struct PartEnds {
    static constexpr size_t kKept = 512;
    std::string head;
    std::string tail;
    uint64_t size = 0;
    uLong crc = crc32(0, nullptr, 0);

    // Can be called repeatedly with successive pieces: the checksum and size run over all the
    // bytes, while head stops growing at 512 and tail drops its oldest bytes. After 1000 bytes,
    // head holds bytes 0 to 511 and tail 488 to 999.
    void add(const unsigned char* bytes, size_t count) {
        crc = crc32(crc, bytes, static_cast<uInt>(count));
        size += count;
        const char* text = reinterpret_cast<const char*>(bytes);
        if (head.size() < kKept) head.append(text, std::min(count, kKept - head.size()));
        tail.append(text, count);
        if (tail.size() > kKept) tail.erase(0, tail.size() - kKept);
    }
};

// Inflates or copies an entry's data; false when the data is damaged or runs past its size.
bool readPart(const unsigned char* data, size_t size, uint16_t method, PartEnds& ends) {
    if (method == 0) {
        ends.add(data, size);
        return true;
    }
    if (method != Z_DEFLATED) return false;
    z_stream stream{};
    // Negative window bits select raw deflate, the form zip entries use, without zlib's own header
    // and trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<unsigned char*>(data);
    // The size comes from a 32-bit field of the directory, so the cast loses nothing.
    stream.avail_in = static_cast<uInt>(size);
    unsigned char out[64 * 1024];
    int status = Z_OK;
    // The loop leaves on the end of the stream or on an error. Data cut off midway ends it too:
    // once the input is used up and no output is left to give, inflate returns Z_BUF_ERROR.
    while (status == Z_OK) {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        ends.add(out, sizeof out - stream.avail_out);
    }
    inflateEnd(&stream);
    // Bytes left after the end of the stream mean that the entry's compressed size does not match
    // its data, which counts as damage.
    return status == Z_STREAM_END && stream.avail_in == 0;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Whether an XML document's text ends with the end of its root element.
bool rootIsClosed(const PartEnds& ends) {
    std::string_view head = ends.head;
    size_t open = head.find('<');
    // Steps over the XML declaration and other "<?" or "<!" constructs: in "<?xml ...?><Types
    // ...>" open ends up at "<Types".
    while (open != std::string_view::npos && open + 1 < head.size() &&
           (head[open + 1] == '?' || head[open + 1] == '!')) {
        open = head.find('<', open + 1);
    }
    if (open == std::string_view::npos || open + 1 >= head.size()) return false;
    const size_t nameEnd = head.find_first_of(" \t\r\n/>", open + 1);
    // The root's name has to end within the kept head, or the part counts as unclosed.
    if (nameEnd == std::string_view::npos) return false;
    const std::string_view root = head.substr(open + 1, nameEnd - open - 1);

    std::string_view tail = ends.tail;
    while (!tail.empty() && isSpace(tail.back())) tail.remove_suffix(1);
    const std::string closing = "</" + std::string(root) + ">";
    if (tail.ends_with(closing)) return true;
    // A root element with nothing inside: the whole document is in view.
    return ends.size <= PartEnds::kKept && tail.ends_with("/>") && tail.rfind('<') == open;
}

// The caller has already checked that the entry's fixed fields and its name lie within the
// directory. The result starts with the part's name, or is empty when the part passes.
std::string checkEntry(const MappedFile& file, const unsigned char* entry, size_t directoryStart) {
    const uint16_t method = u16(entry + 10);
    const uint32_t crc = u32(entry + 16);
    // Sizes and checksum are taken from the directory, since a local header may hold zeros there
    // when they follow the data instead.
    const uint32_t compressed = u32(entry + 20);
    const uint32_t size = u32(entry + 24);
    const uint16_t nameLength = u16(entry + 28);
    const uint32_t offset = u32(entry + 42);
    const std::string name(reinterpret_cast<const char*>(entry + kDirectoryEntrySize), nameLength);

    // The comparison comes before the subtraction, which would otherwise wrap around for an offset
    // past the directory.
    if (offset > directoryStart || directoryStart - offset < kLocalHeaderSize ||
        u32(file.data() + offset) != kLocalHeader) {
        return name + " has no local header";
    }
    const unsigned char* local = file.data() + offset;
    // The local header has its own name and extra field lengths, and its extra field may differ
    // from the directory's, so the data's start is worked out from these.
    const size_t dataStart = offset + kLocalHeaderSize + u16(local + 26) + u16(local + 28);
    if (dataStart > directoryStart || directoryStart - dataStart < compressed) {
        return name + " runs past the end of the data";
    }
    PartEnds ends;
    if (!readPart(file.data() + dataStart, compressed, method, ends) || ends.size != size ||
        ends.crc != crc) {
        return name + " is damaged";
    }
    if (size == 0) return name + " is empty";
    if ((name.ends_with(".xml") || name.ends_with(".rels")) && !rootIsClosed(ends)) {
        return name + " is cut short";
    }
    return {};
}

}  // namespace

std::string findPackageFault(const std::string& path) {
    const MappedFile file(path);
    if (file.error() != 0) return std::strerror(file.error());
    const size_t size = file.size();
    const char* const incomplete = "not a complete zip file";
    if (size < kEndRecordSize) return incomplete;

    // The end record is the last thing in the file but for its comment.
    size_t end = size - kEndRecordSize;
    while (u32(file.data() + end) != kEndOfDirectory) {
        // A zip comment has at most 65535 bytes, which bounds the search. With a comment of 10
        // bytes the record is found after ten steps back.
        if (end == 0 || size - end > kEndRecordSize + 0xFFFF) return incomplete;
        --end;
    }
    const unsigned char* record = file.data() + end;
    const uint16_t entries = u16(record + 10);
    const uint32_t directorySize = u32(record + 12);
    const uint32_t directoryStart = u32(record + 16);
    // The directory has to end exactly where the end record begins: start 1000 and size 200 need
    // the record at 1200.
    if (directoryStart > end || end - directoryStart != directorySize) return incomplete;

    bool hasContentTypes = false;
    size_t at = directoryStart;
    for (uint16_t i = 0; i < entries; ++i) {
        // at never passes end, so end - at cannot wrap: directoryStart was checked above, and each
        // entry's full size is checked before at moves on.
        if (end - at < kDirectoryEntrySize || u32(file.data() + at) != kDirectoryEntry) {
            return incomplete;
        }
        const unsigned char* entry = file.data() + at;
        const size_t entrySize =
            kDirectoryEntrySize + u16(entry + 28) + u16(entry + 30) + u16(entry + 32);
        if (end - at < entrySize) return incomplete;
        const std::string fault = checkEntry(file, entry, directoryStart);
        if (!fault.empty()) return fault;
        hasContentTypes |=
            std::string_view(reinterpret_cast<const char*>(entry + kDirectoryEntrySize),
                             u16(entry + 28)) == "[Content_Types].xml";
        at += entrySize;
    }
    // The entries counted by the end record must fill the directory exactly; bytes left over mean
    // the count and the directory disagree.
    if (at != end) return incomplete;
    if (!hasContentTypes) return "[Content_Types].xml is missing";
    return {};
}

}  // namespace lumrask::excel
