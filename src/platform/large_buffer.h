#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace lumrask {

// Allocator for the few big arrays built at start-up (the lexicon text, its entries, its
// index). Fresh memory costs one page fault per 4 KiB, which dominates building them; blocks of
// 2 MiB and more are asked for as transparent huge pages instead. Growing a vector leaves the
// new elements default-initialised, not zeroed: these arrays are written before they are read.
template <typename T>
struct LargeAllocator {
    using value_type = T;
    static constexpr size_t kHugePage = size_t{2} << 20;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) return std::allocator<T>().allocate(n);
        const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p) throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without it, small pages serve
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < kHugePage) {
            std::allocator<T>().deallocate(p, n);
        } else {
            std::free(p);
        }
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(p)) U;
        } else {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    }
    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// Gives the whole pages of a string's buffer past its text back to the system: a large text
// converted in place into fewer bytes (UTF-8 into GBK) no longer needs them. The buffer stays
// the string's; a page it grows into again is a fresh one.
inline void releaseUnusedPages(std::string& s) noexcept {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto data = reinterpret_cast<uintptr_t>(s.data());
    const uintptr_t begin = (data + s.size() + 1 + page - 1) & ~(page - 1);  // after the zero
    const uintptr_t end = (data + s.capacity() + 1) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace lumrask
