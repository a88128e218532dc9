// Large buffers on transparent huge pages.
//
// A million-line selection fills a few hundred megabytes of fresh memory, and
// on Linux the first touch of every 4 KB page is a page fault: with ordinary
// pages the reader spends most of its time there. The kernel hands out 2 MB
// pages only to ranges that ask for them (the usual "madvise" setting), and
// the request has to come before the memory is first touched. So a large
// buffer is given its room here: new storage is allocated, advised, and only
// then are the elements moved in. Small buffers, and systems without the
// advice, take the ordinary route. The advice never changes any contents.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bigbuffer {

// Buffers from this size up are advised. glibc serves such sizes with fresh
// mappings, so their pages are still untouched when the advice is given.
inline constexpr std::size_t kAdviceMinBytes = std::size_t{4} << 20;

#if defined(__linux__)
inline constexpr bool kHugePageAdvice = true;
#else
inline constexpr bool kHugePageAdvice = false;
#endif

// Asks for huge pages over the 2 MB-aligned interior of [p, p + bytes) (only
// whole huge pages can be backed by one). Linux only; elsewhere, and for a
// range without a whole aligned 2 MB inside, nothing happens. Never fails.
void AdviseHugePages(void* p, std::size_t bytes);

// Faults in the pages of [p, p + bytes) ahead of their first touch, as a
// write would, without writing (Linux 5.14 and later; elsewhere nothing
// happens). Never fails, never changes any contents, and may run on another
// thread while the owner writes there: it only moves the cost of the faults.
void Prefault(void* p, std::size_t bytes);

// Spare capacity of v for up to n more elements beyond its length, as a
// range for Prefault.
template <class T, class A>
std::pair<void*, std::size_t> SpareRoom(std::vector<T, A>& v, std::size_t n) {
    const std::size_t spare = std::min(n, v.capacity() - v.size());
    return {v.data() + v.size(), spare * sizeof(T)};
}

// Capacity for at least n elements, as v.reserve(n). When the new storage is
// large it is advised before the elements are moved into it, so that every
// page of it is faulted in as a huge page.
template <class T, class A>
void ReserveAdvised(std::vector<T, A>& v, std::size_t n) {
    if (n <= v.capacity()) return;
    if (!kHugePageAdvice || n > v.max_size() || n * sizeof(T) < kAdviceMinBytes) {
        v.reserve(n);
        return;
    }
    std::vector<T, A> fresh(v.get_allocator());
    fresh.reserve(n);
    AdviseHugePages(fresh.data(), fresh.capacity() * sizeof(T));
    // As reserve does: move when moving cannot throw, else copy, so that a
    // failure leaves v as it was.
    if constexpr (std::is_nothrow_move_constructible_v<T> || !std::is_copy_constructible_v<T>)
        fresh.insert(fresh.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    else
        fresh.insert(fresh.end(), v.begin(), v.end());
    v.swap(fresh);
}

// The same for a string's characters.
template <class C, class Tr, class A>
void ReserveAdvised(std::basic_string<C, Tr, A>& s, std::size_t n) {
    if (n <= s.capacity()) return;
    if (!kHugePageAdvice || n > s.max_size() || n * sizeof(C) < kAdviceMinBytes) {
        s.reserve(n);
        return;
    }
    std::basic_string<C, Tr, A> fresh(s.get_allocator());
    fresh.reserve(n);
    AdviseHugePages(fresh.data(), fresh.capacity() * sizeof(C));
    fresh.append(s);
    s.swap(fresh);
}

// Room for n elements when v must grow: at least twice the present capacity,
// so that growing one block at a time stays linear overall.
template <class T, class A>
void GrowAdvised(std::vector<T, A>& v, std::size_t n) {
    if (n <= v.capacity()) return;
    const std::size_t cap = v.capacity();
    const std::size_t doubled = cap > v.max_size() / 2 ? v.max_size() : 2 * cap;
    ReserveAdvised(v, std::max(n, doubled));
}

// v.assign(n, value) into advised storage when it is large.
template <class T, class A>
void AssignAdvised(std::vector<T, A>& v, std::size_t n, const T& value) {
    if (n > v.capacity()) {
        v.clear();
        ReserveAdvised(v, n);
    }
    v.assign(n, value);
}

// v.push_back(value), growing into advised storage.
template <class T, class A>
void PushBackAdvised(std::vector<T, A>& v, const T& value) {
    if (v.size() == v.capacity()) GrowAdvised(v, v.size() + 1);
    v.push_back(value);
}

}  // namespace bigbuffer
