/*
 * Drives routines and delayed calls by scaled game time. Both live in reusable slots and wait as
 * entries holding a slot number and a generation: timed ones in a heap ordered by due time,
 * next-frame ones in a plain list. runDue resumes the list first, then pops the heap up to the
 * current time. Freeing a slot leaves its queued entries where they are; they are skipped later
 * because their generation no longer matches.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace ph {

namespace {
// Game time is summed frame by frame; a wait of 0.5 s at 60 fps must not slip a frame
// because thirty sixtieths add up to 0.49999997.
constexpr double kDueEpsilon = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : m_states)
        if (s.inUse && s.root) {
            s.root.destroy();
            s.root = {};
        }
}

uint32_t RoutineScheduler::allocState() {
    uint32_t slot = m_freeStates;
    if (slot != 0) {
        m_freeStates = m_states[slot].nextFree;
    } else {
        slot = uint32_t(m_states.size());
        m_states.emplace_back();
    }
    RoutineState& s = m_states[slot];
    s.slot = slot;
    s.inUse = true;
    s.running = false;
    s.cancelled = false;
    return slot;
}

void RoutineScheduler::freeState(uint32_t slot) {
    RoutineState& s = m_states[slot];
    // An awaited temporary Routine lives in its parent's frame, so destroying the root takes the
    // nested ones with it.
    if (s.root) s.root.destroy();
    if (s.owner) {
        auto& v = s.owner->m_routines;
        // Removal moves the last element into the gap and updates its index. With slots {4, 7, 9},
        // ending 4 leaves {9, 7}, and the ownerIndex of 9 becomes 0.
        if (s.ownerIndex < v.size() && v[s.ownerIndex] == slot) {
            v[s.ownerIndex] = v.back();
            m_states[v.back()].ownerIndex = s.ownerIndex;
            v.pop_back();
        }
    }
    s.root = {};
    s.leaf = {};
    s.owner = nullptr;
    s.name.clear();
    s.inUse = false;
    // A new generation makes entries queued for the old occupant stale. Zero is skipped when the
    // counter wraps.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = m_freeStates;
    m_freeStates = slot;
}

void RoutineScheduler::freeCall(uint32_t slot) {
    Call& c = m_calls[slot];
    c.inUse = false;
    c.fn = nullptr;
    if (++c.generation == 0) c.generation = 1;
    c.nextFree = m_freeCalls;
    m_freeCalls = slot;
}

void RoutineScheduler::start(Behaviour& owner, std::string name, Routine routine) {
    if (!routine.valid()) return;
    uint32_t slot = allocState();
    RoutineState& s = m_states[slot];
    s.name = std::move(name);
    s.owner = &owner;
    s.root = routine.release();
    s.leaf = s.root;
    // Must be set before the first resume: the awaiters queue nothing when the promise has no
    // state.
    s.root.promise().state = &s;
    s.ownerIndex = uint32_t(owner.m_routines.size());
    owner.m_routines.push_back(slot);
    resume(slot, s.generation);
}

void RoutineScheduler::resume(uint32_t slot, uint32_t generation) {
    RoutineState& s = m_states[slot];
    // Turns away stale entries, and a routine that is already on the call stack.
    if (!s.inUse || s.generation != generation || s.running) return;
    if (s.cancelled) {
        freeState(slot);
        return;
    }
    // While this is set, cancel only marks the routine, because freeing it would destroy the frame
    // that is executing. finishIfDone frees it afterwards.
    s.running = true;
    s.leaf.resume();
    s.running = false;
    finishIfDone(slot);
}

void RoutineScheduler::finishIfDone(uint32_t slot) {
    RoutineState& s = m_states[slot];
    if (s.cancelled || s.root.done()) freeState(slot);
}

void RoutineScheduler::cancel(uint32_t slot) {
    if (slot >= m_states.size()) return;
    RoutineState& s = m_states[slot];
    if (!s.inUse) return;
    s.cancelled = true;
    // A routine that stops itself ends when it next waits; others end now.
    if (!s.running) freeState(slot);
}

void RoutineScheduler::push(const Entry& e) {
    if (m_inPass)
        m_staged.push_back(e);
    else
        m_heap.push(e);
}

// Uses the same tolerance as runDue. At time 2.0, a wait until 2.0000005 already counts as due and
// does not suspend.
bool RoutineScheduler::isDue(double gameTime) const { return gameTime <= m_world.time().time + kDueEpsilon; }

void RoutineScheduler::waitSeconds(RoutineState* s, Routine::Handle leaf, double seconds) {
    // A negative wait counts as zero. An infinite or NaN one becomes 1e300, which in practice
    // never comes.
    waitUntil(s, leaf, m_world.time().time + (std::isfinite(seconds) ? std::max(0.0, seconds) : 1e300));
}

void RoutineScheduler::waitUntil(RoutineState* s, Routine::Handle leaf, double gameTime) {
    s->leaf = leaf;
    if (s->cancelled) return;
    // NaN would break the ordering the heap relies on, so it is replaced. The sequence number
    // makes entries with equal due times run in the order they were queued.
    push(Entry{std::isnan(gameTime) ? 1e300 : gameTime, m_seq++, s->slot, s->generation, false});
}

void RoutineScheduler::waitNextFrame(RoutineState* s, Routine::Handle leaf) {
    s->leaf = leaf;
    if (s->cancelled) return;
    m_nextFrame.emplace_back(s->slot, s->generation);
}

void RoutineScheduler::callLater(Handle owner, std::string name, std::function<void()> fn, double delay) {
    uint32_t slot = m_freeCalls;
    if (slot != 0) {
        m_freeCalls = m_calls[slot].nextFree;
    } else {
        slot = uint32_t(m_calls.size());
        m_calls.emplace_back();
    }
    Call& c = m_calls[slot];
    c.owner = owner;
    c.name = std::move(name);
    c.fn = std::move(fn);
    c.inUse = true;
    double due = m_world.time().time + (std::isfinite(delay) ? std::max(0.0, delay) : 1e300);
    push(Entry{due, m_seq++, slot, c.generation, true});
}

void RoutineScheduler::cancelCalls(Handle owner, std::string_view name, bool allNames) {
    for (uint32_t i = 1; i < m_calls.size(); ++i) {
        Call& c = m_calls[i];
        // The heap entry stays queued, so waitingCount still includes it until its due time.
        if (c.inUse && c.owner == owner && (allNames || c.name == name)) freeCall(i);
    }
}

bool RoutineScheduler::hasCalls(Handle owner, std::string_view name) const {
    for (uint32_t i = 1; i < m_calls.size(); ++i) {
        const Call& c = m_calls[i];
        // An empty name matches any call of this owner.
        if (c.inUse && c.owner == owner && (name.empty() || c.name == name)) return true;
    }
    return false;
}

size_t RoutineScheduler::liveRoutines() const {
    size_t n = 0;
    for (auto& s : m_states) n += s.inUse;
    return n;
}

void RoutineScheduler::runDue() {
    m_inPass = true;
    double now = m_world.time().time + kDueEpsilon;

    // The list is taken out first, so a routine that waits for the next frame again lands in a new
    // list and is not resumed twice in this pass.
    auto frame = std::move(m_nextFrame);
    m_nextFrame.clear();
    for (auto [slot, gen] : frame) resume(slot, gen);

    while (!m_heap.empty() && m_heap.top().due <= now) {
        Entry e = m_heap.top();
        m_heap.pop();
        if (!e.isCall) {
            resume(e.slot, e.generation);
            continue;
        }
        Call& c = m_calls[e.slot];
        if (!c.inUse || c.generation != e.generation) continue;
        // The callable is moved out and its slot freed before it runs. It may call callLater,
        // which can grow m_calls and leave c dangling, or reuse this very slot.
        std::function<void()> fn = std::move(c.fn);
        bool ownerAlive = HandleTable::resolve(c.owner) != nullptr;
        freeCall(e.slot);
        if (ownerAlive && fn) fn();
    }

    m_inPass = false;
    // Entries queued during the pass join the heap only now, so a routine looping on seconds(0)
    // runs once per pass and cannot keep the loop above going forever.
    for (auto& e : m_staged) m_heap.push(e);
    m_staged.clear();
}

}  // namespace ph
