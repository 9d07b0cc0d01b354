#pragma once
// Replaces the program's operator new and delete with forms that count every
// allocation, so a test can prove a hot path allocates nothing. Include it in
// exactly one source file of a test program.

#include <cstdlib>
#include <new>

#include "tests/support/AllocationCount.h"

// The replacements pair with malloc and free on purpose; once inlined, g++
// would call that a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every replaceable form, so sanitizer builds never see a mismatched pair.
void* operator new(std::size_t n) {
    ++testing_support::g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++testing_support::g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
