// Base of everything a Ref can point to, and the handle table that makes stale Refs read empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Pool.h"

namespace ph {

class Object;

// Index 0 is never used, so a zero handle is the empty reference.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

// Generational slot table: resolving a handle is one bounds check and one compare. A free slot
// holds the index of the next free one, so freeing a handle never allocates (a teardown frees
// thousands at once). The main thread's alone: an object made on another thread (the scene
// loader's worker reads settings into scratch components) takes no handle, so no Ref reaches it
// and the table never grows under a frame that is resolving handles.
class HandleTable {
public:
    static Handle add(Object* object);
    static void remove(Handle h);
    static Object* resolve(Handle h) {
        const auto& slots = table().slots;
        if (h.index == 0 || h.index >= slots.size()) return nullptr;
        const Slot& slot = slots[h.index];
        return slot.generation == h.generation ? slot.object : nullptr;
    }
    static size_t liveCount();
private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    struct Table {
        std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is never handed out
        uint32_t freeHead = 0;                           // so 0 also ends the free list
    };
    // Made on first use, so it outlives every object made after it.
    static Table& table() {
        static Table t;
        return t;
    }
};

class Object {
public:
    Object() : m_handle(HandleTable::add(this)) {}
    virtual ~Object() { HandleTable::remove(m_handle); }
    // Objects and components live in the pool: the virtual destructor hands delete the size of
    // the whole object.
    static void* operator new(std::size_t size) { return pool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { pool::deallocate(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept { ::operator delete(p, size, a); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return m_handle; }
    // True from the moment destroy() is asked for until the object is gone.
    bool destroyPending() const { return m_destroyPending; }
    virtual std::string displayName() const = 0;

private:
    friend class World;
    Handle m_handle;
    bool m_destroyPending = false;
};

// A reference that reads empty once its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_handle(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    Ref(T& p) : m_handle(static_cast<const Object&>(p).handle()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const {
        Object* o = HandleTable::resolve(m_handle);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Handle handle() const { return m_handle; }
    void reset() { m_handle = {}; }

    // A Ref to a base type narrowed to a derived one; empty when the target is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    Handle m_handle;
};

}  // namespace ph
