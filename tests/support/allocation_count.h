// SPDX-License-Identifier: MIT
// Counts what operator new holds, so that a test can see how much memory a piece of code keeps
// while it runs and after it is done. Replaces the global allocation functions: include it in
// exactly one source file of a test program.
//
// Not in a sanitizer's build: the sanitizer brings allocation functions of its own, and blocks
// of the libraries it does not see (the GL driver's compiler) would come to ours to be freed.
// There `counting` is false and the counts stay 0.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VARNOLT_COUNT_ALLOCATIONS 0
#else
#define VARNOLT_COUNT_ALLOCATIONS 1
#endif

namespace allocation_count {

constexpr bool counting = VARNOLT_COUNT_ALLOCATIONS;

inline std::atomic<long long> live{0};  // bytes held now
inline std::atomic<long long> peak{0};  // the most held since the last start_peak

// the peak starts again from what is held now
inline void start_peak()
{
    peak.store(live.load());
}

// Each block carries its size in a header of its own, aligned as new's blocks are.
constexpr std::size_t header = alignof(std::max_align_t);

inline void* take(std::size_t size)
{
    void* block = std::malloc(size + header);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const long long now = live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char*>(block) + header;
}

inline void give_back(void* p)
{
    if (!p) return;
    void* block = static_cast<char*>(p) - header;
    live.fetch_sub(static_cast<long long>(*static_cast<std::size_t*>(block)));
    std::free(block);
}

}  // namespace allocation_count

#if VARNOLT_COUNT_ALLOCATIONS
void* operator new(std::size_t size)
{
    return allocation_count::take(size);
}
void* operator new[](std::size_t size)
{
    return allocation_count::take(size);
}
void operator delete(void* p) noexcept
{
    allocation_count::give_back(p);
}
void operator delete[](void* p) noexcept
{
    allocation_count::give_back(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    allocation_count::give_back(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    allocation_count::give_back(p);
}
#endif
