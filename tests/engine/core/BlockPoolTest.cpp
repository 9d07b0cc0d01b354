#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/BlockPool.h"

using namespace engine::detail;

namespace {
struct Block {
    unsigned char* p;
    size_t size;
    unsigned char fill;
};
}  // namespace

// Blocks of every size the pool serves, and a few it hands on to the heap,
// taken and given back in a random order: each keeps what was written into
// it until it goes, and each is aligned as operator new aligns.
TEST(BlockPool, BlocksOfAnySizeAreAlignedAndNeverOverlap) {
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> sizes(1, kPoolLargest + 200);
    std::vector<Block> live;
    for (int step = 0; step < 20000; ++step) {
        if (!live.empty() && random() % 3 == 0) {
            size_t i = random() % live.size();
            Block b = live[i];
            for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(b.p[k], b.fill) << "block of " << b.size << " bytes";
            PoolFree(b.p, b.size);
            live[i] = live.back();
            live.pop_back();
            continue;
        }
        size_t size = sizes(random);
        auto* p = static_cast<unsigned char*>(PoolAllocate(size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
        unsigned char fill = static_cast<unsigned char>(step);
        std::memset(p, fill, size);
        live.push_back({p, size, fill});
    }
    for (const Block& b : live) {
        for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(b.p[k], b.fill);
        PoolFree(b.p, b.size);
    }
}
