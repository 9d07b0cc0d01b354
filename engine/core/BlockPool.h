#pragma once
// BlockPool: the memory scene objects, components and their life tokens live
// in. A shot copies its marks and blood by the dozen and a few seconds later
// destroys them again; taking their blocks from free lists by size, instead
// of from the general heap each time, keeps that churn off malloc and keeps
// one kind of block near its own kind.
//
// Blocks are grouped by size in steps of 16 bytes up to kLargest; bigger
// requests go to the global heap. Freed blocks stay on their list for the
// next object of that size (memory is never handed back: the pool holds at
// most what the busiest moment needed). The lists are per thread.
//
// Under AddressSanitizer every block comes from the global heap, so a use
// after free is still caught.

#include <cstddef>

namespace engine::detail {

/// Largest block the pool serves, in bytes.
constexpr size_t kPoolLargest = 1024;

/// A block of at least `size` bytes, aligned as the global operator new does.
void* PoolAllocate(size_t size);
/// Gives back a block from PoolAllocate; `size` is the one it was asked for.
void PoolFree(void* block, size_t size) noexcept;

/// Class-scope allocation through the pool, for a class and all it derives.
/// The sized delete gets the size of the object actually made (classes using
/// it have a virtual destructor, or are never derived from).
#define ENGINE_POOLED_ALLOCATION                                                            \
    static void* operator new(std::size_t size) { return ::engine::detail::PoolAllocate(size); } \
    static void operator delete(void* block, std::size_t size) noexcept {                   \
        ::engine::detail::PoolFree(block, size);                                            \
    }

}  // namespace engine::detail
