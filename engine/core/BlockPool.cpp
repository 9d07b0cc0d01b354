#include "engine/core/BlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_USES_HEAP 1
#endif
#endif

namespace engine::detail {

#ifndef ENGINE_POOL_USES_HEAP
namespace {

constexpr size_t kStep = 16;
constexpr size_t kClasses = kPoolLargest / kStep;
// Blocks are carved from chunks of about this many bytes (at least a few
// blocks each for the big sizes).
constexpr size_t kChunkBytes = 16 * 1024;
constexpr size_t kMinBlocksPerChunk = 8;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* head[kClasses] = {};
};

// Plain pointers only, so nothing is torn down at exit: objects of static
// lifetime may still give their blocks back then.
constinit thread_local Lists t_lists;

Lists& ThreadLists() { return t_lists; }

size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

FreeBlock* Refill(size_t cls) {
    const size_t block = (cls + 1) * kStep;
    size_t count = kChunkBytes / block;
    if (count < kMinBlocksPerChunk) count = kMinBlocksPerChunk;
    auto* chunk = static_cast<unsigned char*>(::operator new(block * count));
    FreeBlock* head = nullptr;
    for (size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
        b->next = head;
        head = b;
    }
    return head;
}

}  // namespace
#endif

void* PoolAllocate(size_t size) {
#ifdef ENGINE_POOL_USES_HEAP
    return ::operator new(size);
#else
    if (size > kPoolLargest) return ::operator new(size);
    const size_t cls = ClassOf(size);
    FreeBlock*& head = ThreadLists().head[cls];
    if (!head) head = Refill(cls);
    FreeBlock* b = head;
    head = b->next;
    return b;
#endif
}

void PoolFree(void* block, size_t size) noexcept {
    if (!block) return;
#ifdef ENGINE_POOL_USES_HEAP
    (void)size;
    ::operator delete(block);
#else
    if (size > kPoolLargest) return ::operator delete(block);
    FreeBlock*& head = ThreadLists().head[ClassOf(size)];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = head;
    head = b;
#endif
}

}  // namespace engine::detail
