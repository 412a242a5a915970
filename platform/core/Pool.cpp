/*
 * Serves small blocks from two sets of lists, one used by the main thread without a lock and one
 * shared under a mutex. A size is rounded up to a class, and a block is cut from the slab only
 * when that class's list is empty. Freeing works out the class from the size again, so a wrong
 * size would put the block on the wrong list.
 */
#include "platform/core/Pool.h"

#include <unistd.h>

#include <mutex>
#include <new>

// With AddressSanitizer every block is a plain allocation, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define PH_POOL_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PH_POOL_PLAIN 1
#endif
#endif

namespace ph::pool {

namespace {
// On Linux the main thread's id is the process id.
enum class Side : unsigned char { Unknown, Main, Other };
thread_local constinit Side t_side = Side::Unknown;
}  // namespace

bool onMainThread() {
    // Cached per thread, so the two ids are asked for once.
    if (t_side == Side::Unknown) t_side = gettid() == getpid() ? Side::Main : Side::Other;
    return t_side == Side::Main;
}

#ifdef PH_POOL_PLAIN

void* allocate(std::size_t size) { return ::operator new(size); }
void deallocate(void* p, std::size_t size) noexcept { ::operator delete(p, size); }

#else

namespace {

constexpr std::size_t kGrain = 16;
// 1024 / 16 + 1 gives 65 entries; entry 0 stays empty, as a size of 0 counts as class 1.
constexpr std::size_t kClasses = kMaxBlock / kGrain + 1;
constexpr std::size_t kSlab = 64 * 1024;

// The link lives in the freed block's own first bytes.
struct FreeBlock {
    FreeBlock* next;
};

std::size_t classOf(std::size_t size) { return size == 0 ? 1 : (size + kGrain - 1) / kGrain; }

struct Lists {
    FreeBlock* free[kClasses] = {};
    char* cur = nullptr;
    char* end = nullptr;

    void give(void* p, std::size_t c) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free[c];
        free[c] = b;
    }
    void* take(std::size_t c) {
        if (FreeBlock* b = free[c]) {
            free[c] = b->next;
            return b;
        }
        const std::size_t bytes = c * kGrain;
        // With 48 bytes left and 64 wanted, the 48 go to class 3 before a new slab starts.
        if (std::size_t(end - cur) < bytes) {
            // What is left of the old slab is smaller than this block: it serves a smaller class.
            if (std::size_t rest = std::size_t(end - cur) / kGrain) give(cur, rest);
            cur = static_cast<char*>(::operator new(kSlab));
            end = cur + kSlab;
        }
        void* p = cur;
        cur += bytes;
        return p;
    }
};

constinit Lists g_main;
constinit Lists g_shared;
constinit std::mutex g_sharedLock;

}  // namespace

void* allocate(std::size_t size) {
    if (size > kMaxBlock) return ::operator new(size);
    const std::size_t c = classOf(size);
    if (onMainThread()) return g_main.take(c);
    std::lock_guard lock(g_sharedLock);
    return g_shared.take(c);
}

void deallocate(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size > kMaxBlock) {
        ::operator delete(p, size);
        return;
    }
    const std::size_t c = classOf(size);
    if (onMainThread()) {
        g_main.give(p, c);
        return;
    }
    std::lock_guard lock(g_sharedLock);
    g_shared.give(p, c);
}

#endif

}  // namespace ph::pool
