/*
 * Keeps freed slots in a linked list inside the table itself: adding an object takes the list's
 * head or appends a slot, and removing one bumps the slot's generation before linking it back, so
 * old handles stop matching.
 */
#include "platform/core/Object.h"

namespace ph {

Handle HandleTable::add(Object* object) {
    if (!pool::onMainThread()) return {};
    Table& t = table();
    uint32_t index = t.freeHead;
    if (index != 0) {
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.object = object;
    return {index, slot.generation};
}

void HandleTable::remove(Handle h) {
    Table& t = table();
    if (h.index == 0 || h.index >= t.slots.size()) return;
    Slot& slot = t.slots[h.index];
    // A repeated remove stops here, since the first one changed the generation.
    if (slot.generation != h.generation) return;
    slot.object = nullptr;
    // Skip 0 on wrap-around so no handle ever matches a recycled slot by accident.
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = t.freeHead;
    t.freeHead = h.index;
}

size_t HandleTable::liveCount() {
    size_t n = 0;
    for (auto& slot : table().slots) n += slot.object != nullptr;
    return n;
}

}  // namespace ph
