// Small blocks for what scenes are made of: objects, components, their lists, routine frames.
// Blocks come in 16-byte size classes carved from 64 KB slabs and go back onto their class's free
// list, so making and destroying an object is a pointer swap rather than a trip through malloc: a
// teardown of thousands of objects neither walks the heap's bins nor leaves malloc thousands of
// small frees to merge later. Slabs stay for the next scene (the pool keeps its high-water mark).
// The main thread has lists of its own; other threads (a scene loader's worker) share one set
// under a lock; a block may go back on another thread than the one it came from.
#pragma once

#include <cstddef>

namespace ph::pool {

// The thread the process started on: the one that runs the frames and owns the scene.
bool onMainThread();

// Larger requests go straight to operator new.
inline constexpr std::size_t kMaxBlock = 1024;

void* allocate(std::size_t size);
// `size` is the size that was asked of allocate.
void deallocate(void* p, std::size_t size) noexcept;

template <class T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool::deallocate(p, n * sizeof(T)); }
    template <class U> bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace ph::pool
