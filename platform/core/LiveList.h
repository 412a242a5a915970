// The list a system walks every frame (behaviours to update, animators, timeline players, path
// agents): members join and leave at any time, also while the list is being walked. A member
// that leaves leaves a hole that the walk skips; members that join during a walk wait for the
// next one; the holes close once no walk is running. Each member keeps its own place in the list,
// found through `Slot` (a callable giving the member's int index, -1 while it is not listed),
// so joining and leaving cost nothing.
//
//   LiveList<Animator, IndexMember<&Animator::m_systemIndex>> m_animators;
#pragma once

#include <cstddef>
#include <vector>

namespace ph {

// The Slot of a member that keeps its index in one data member.
template <auto Member> struct IndexMember {
    template <class T> int& operator()(T& t) const { return t.*Member; }
};

template <class T, class Slot> class LiveList {
public:
    explicit LiveList(Slot slot = {}) : m_slot(slot) {}

    void add(T& t) {
        int& index = m_slot(t);
        if (index >= 0) return;
        index = int(m_items.size());
        m_items.push_back(&t);
    }
    void remove(T& t) {
        int& index = m_slot(t);
        if (index < 0) return;
        m_items[size_t(index)] = nullptr;
        index = -1;
        ++m_holes;
    }
    // Calls f on every member listed when the walk began and still listed when its turn comes.
    template <class F> void forEach(F&& f) {
        ++m_depth;
        const size_t n = m_items.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = m_items[i]) f(*t);
        --m_depth;
        tidy();
    }
    // Closes the holes unless a walk is running.
    void tidy() {
        if (m_depth != 0 || m_holes == 0) return;
        size_t w = 0;
        for (T* t : m_items)
            if (t) {
                m_slot(*t) = int(w);
                m_items[w++] = t;
            }
        m_items.resize(w);
        m_holes = 0;
    }
    size_t size() const { return m_items.size() - m_holes; }

private:
    Slot m_slot;
    std::vector<T*> m_items;
    size_t m_holes = 0;
    int m_depth = 0;
};

}  // namespace ph
