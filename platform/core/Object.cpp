#include "platform/core/Object.h"

namespace ph {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);
    return s;
}

std::vector<uint32_t>& HandleTable::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

Handle HandleTable::add(Object* object) {
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = uint32_t(s.size());
        s.push_back({});
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void HandleTable::remove(Handle h) {
    auto& s = slots();
    if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
    s[h.index].object = nullptr;
    // Skip 0 on wrap-around so no handle ever matches a recycled slot by accident.
    if (++s[h.index].generation == 0) s[h.index].generation = 1;
    freeList().push_back(h.index);
}

size_t HandleTable::liveCount() {
    size_t n = 0;
    for (auto& slot : slots()) n += slot.object != nullptr;
    return n;
}

}  // namespace ph
