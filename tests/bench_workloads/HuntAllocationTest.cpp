// A warmed-up chase allocates nothing per frame: the frame loop, the physics
// step, rays, overlaps and path queries all reuse their storage, and only a
// scratch list that meets a new largest size grows now and then. Counts
// every allocation of this test program while frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "benchmarks/HuntWorkload.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Every replaceable form, so sanitizer builds never see a mismatched pair.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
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

TEST(HuntAllocation, WarmedUpFramesDoNotAllocate) {
    hunt::Workload work(50);
    ASSERT_TRUE(work.built());
    work.Frames(400);  // every creature has queried paths, and the first have reached out
    ASSERT_GT(work.counters().overlaps, 0);
    const int64_t overlaps = work.counters().overlaps;
    const long before = g_allocations.load();
    work.Frames(600);
    EXPECT_LE(g_allocations.load() - before, 5) << "over 600 frames";
    EXPECT_GT(work.counters().overlaps, overlaps) << "the counted frames overlapped too";
}
