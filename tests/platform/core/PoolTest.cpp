/*
 * Checks the pool allocator in two ways. Blocks of many sizes, from 0 bytes to past
 * pool::kMaxBlock, must stay 16-byte aligned and keep their contents while others are freed and
 * reused. Blocks given back on a thread that did not take them must not be handed out twice. Every
 * block goes back with the size it was asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/Pool.h"

using namespace ph;

namespace {

struct Block {
    unsigned char* p;
    size_t size;
};

// Every live block keeps the bytes written into it while others of all sizes come and go.
void expectIntact(const std::vector<Block>& live) {
    // Byte i holds (size + i) mod 256, so a block of 100 starts at 100 and one of 1000 at 232: a
    // write straying in from a block of another size shows up.
    for (const Block& b : live)
        for (size_t i = 0; i < b.size; ++i) ASSERT_EQ(b.p[i], uint8_t(b.size + i)) << "block of " << b.size;
}

}  // namespace

TEST(Pool, BlocksOfEverySizeStayApartWhileOthersComeAndGo) {
    std::vector<Block> live;
    for (int round = 0; round < 3; ++round) {
        for (size_t size : {size_t(0), size_t(1), size_t(8), size_t(16), size_t(17), size_t(100), size_t(1000),
                            pool::kMaxBlock, pool::kMaxBlock + 1, size_t(5000)})
            for (int i = 0; i < 200; ++i) {
                auto* p = static_cast<unsigned char*>(pool::allocate(size));
                ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
                for (size_t k = 0; k < size; ++k) p[k] = uint8_t(size + k);
                live.push_back({p, size});
            }
        expectIntact(live);
        // Free every other block, then the next round takes from the free lists.
        std::vector<Block> kept;
        // Round one makes 2000 blocks and keeps 1000, so round two checks 3000, old survivors
        // included.
        for (size_t i = 0; i < live.size(); ++i)
            if (i % 2) pool::deallocate(live[i].p, live[i].size);
            else kept.push_back(live[i]);
        live = std::move(kept);
    }
    for (const Block& b : live) pool::deallocate(b.p, b.size);
}

TEST(Pool, ABlockMayGoBackOnAnotherThread) {
    std::vector<void*> fromWorker, fromMain;
    for (int i = 0; i < 500; ++i) fromMain.push_back(pool::allocate(48));
    // The worker fills fromWorker alone, and the main thread reads it only after join, so no lock
    // is needed.
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) fromWorker.push_back(pool::allocate(48));
        for (void* p : fromMain) pool::deallocate(p, 48);
    });
    worker.join();
    for (void* p : fromWorker) {
        std::memset(p, 0xab, 48);
        pool::deallocate(p, 48);
    }
    std::vector<void*> all;
    for (int i = 0; i < 1000; ++i) all.push_back(pool::allocate(48));
    // Sorting puts equal pointers side by side, where adjacent_find can see them.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "no block handed out twice";
    for (void* p : all) pool::deallocate(p, 48);
}
