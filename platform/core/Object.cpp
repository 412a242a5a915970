#include "platform/core/Object.h"

namespace ph {

Handle HandleTable::add(Object* object) {
    if (s_slots.empty()) s_slots.resize(1);
    uint32_t index = s_freeHead;
    if (index != 0) {
        s_freeHead = s_slots[index].nextFree;
    } else {
        index = uint32_t(s_slots.size());
        s_slots.emplace_back();
    }
    Slot& slot = s_slots[index];
    slot.object = object;
    return {index, slot.generation};
}

void HandleTable::remove(Handle h) {
    if (h.index == 0 || h.index >= s_slots.size()) return;
    Slot& slot = s_slots[h.index];
    if (slot.generation != h.generation) return;
    slot.object = nullptr;
    // Skip 0 on wrap-around so no handle ever matches a recycled slot by accident.
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = s_freeHead;
    s_freeHead = h.index;
}

size_t HandleTable::liveCount() {
    size_t n = 0;
    for (auto& slot : s_slots) n += slot.object != nullptr;
    return n;
}

}  // namespace ph
