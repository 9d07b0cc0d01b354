#pragma once
// The allocation counter of CountingAllocator.h, for a test file of a
// program whose counting operators another of its files brings in.

#include <atomic>

namespace testing_support {
/// Allocations made through operator new since the program started.
inline std::atomic<long> g_allocations{0};
}  // namespace testing_support
