#include "lexicon/compressed_lexicon.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "base/error.h"

namespace lumrask {

namespace {

class InflateStream {
  public:
    InflateStream() {
        if (inflateInit(&z_) != Z_OK) throwDecompressionError(z_.msg ? z_.msg : "inflateInit");
    }
    ~InflateStream() { inflateEnd(&z_); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    z_stream* get() { return &z_; }

  private:
    z_stream z_{};
};

// Deflate makes at most 1032 bytes of one.
constexpr uint64_t kLargestRatio = 1032;

// The whole text at once, when the stream holds exactly `size` bytes; false otherwise.
// libdeflate inflates about twice as fast as zlib, but cannot stop at the size field or tell
// a stream cut short from a damaged one: what it refuses goes the streaming way.
bool inflateWhole(std::span<const unsigned char> compressed, uint32_t size, LexiconText& text) {
    if (size > compressed.size() * kLargestRatio) return false;
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
        decompressor(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor) throw std::bad_alloc();
    text.resize(size);
    size_t produced = 0;
    return libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(),
                                      text.data(), text.size(), &produced) == LIBDEFLATE_SUCCESS &&
           produced == size;
}

LexiconText inflateStreaming(std::span<const unsigned char> compressed, uint32_t size) {
    InflateStream stream;
    z_stream* z = stream.get();
    z->next_in = const_cast<unsigned char*>(compressed.data());
    LexiconText text;
    // A damaged size field must not make us reserve gigabytes up front: grow with the output,
    // starting from what deflate typically reaches on this text.
    const uint64_t guess = std::min<uint64_t>(size, uint64_t{compressed.size()} * 4 + 4096);
    text.resize(static_cast<size_t>(guess));
    size_t produced = 0;
    size_t consumed = 0;
    while (produced < size) {
        if (produced == text.size()) {
            text.resize(static_cast<size_t>(std::min<uint64_t>(size, uint64_t{text.size()} * 2)));
        }
        const size_t inChunk =
            std::min<size_t>(compressed.size() - consumed, std::numeric_limits<uInt>::max());
        const size_t outChunk =
            std::min<size_t>(text.size() - produced, std::numeric_limits<uInt>::max());
        z->next_in = const_cast<unsigned char*>(compressed.data() + consumed);
        z->avail_in = static_cast<uInt>(inChunk);
        z->next_out = reinterpret_cast<unsigned char*>(text.data() + produced);
        z->avail_out = static_cast<uInt>(outChunk);
        const int rc = inflate(z, Z_NO_FLUSH);
        consumed += inChunk - z->avail_in;
        produced += outChunk - z->avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR && z->avail_in == 0) break;  // the data ran out
        if (rc != Z_OK) throwDecompressionError(z->msg ? z->msg : "damaged zlib stream");
    }
    if (produced < size) throwStreamReadError("the text is shorter than its size field");
    text.resize(size);
    return text;
}

}  // namespace

LexiconText inflateLexiconResource(std::span<const unsigned char> resource) {
    if (resource.size() < 4) throwStreamReadError("the size field is cut short");
    const uint32_t size =
        static_cast<uint32_t>(resource[0]) | static_cast<uint32_t>(resource[1]) << 8 |
        static_cast<uint32_t>(resource[2]) << 16 | static_cast<uint32_t>(resource[3]) << 24;
    const auto compressed = resource.subspan(4);
    LexiconText text;
    if (inflateWhole(compressed, size, text)) return text;
    return inflateStreaming(compressed, size);
}

void buildLexiconFromResource(LexiconList& list, std::span<const unsigned char> resource) {
    list.loadFromText(inflateLexiconResource(resource));
}

}  // namespace lumrask
