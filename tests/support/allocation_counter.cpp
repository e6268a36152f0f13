// The counting operator new behind larktest::AllocationCount(). Only one file in the
// binary may replace the global operators, so this is the one.
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global operator new to count calls; memory comes from malloc as usual.
// Tests compare the count before and after the code that must not allocate.
namespace larktest {
namespace {
std::atomic<long> g_Allocations{0};
}
long AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}
} // namespace larktest

// GCC cannot see that this new and the deletes below pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    larktest::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Every other form too: a library that allocates with the sanitizer's nothrow or array
// new and frees with the delete above would be an allocation/deallocation mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    larktest::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
