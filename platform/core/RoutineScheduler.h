// The queue behind routines, delayed calls and delayed destruction.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ph {

class Behaviour;
class World;

struct RoutineState {
    std::string name;
    Behaviour* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;       // the innermost routine, the one that waits
    uint32_t slot = 0;
    uint32_t ownerIndex = 0;    // position in the owner's list, for O(1) removal
    uint32_t generation = 1;
    uint32_t nextFree = 0;      // while free: the next free slot (0 ends the list)
    bool inUse = false;
    bool running = false;
    bool cancelled = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : m_world(world) {}
    ~RoutineScheduler();

    // Runs the routine up to its first wait; keeps it if it waits.
    void start(Behaviour& owner, std::string name, Routine routine);
    void cancel(uint32_t slot);
    const RoutineState& state(uint32_t slot) const { return m_states[slot]; }

    // Delayed callables (delayed calls and delayed destruction) keyed to an owner; an owner
    // that is gone skips its calls.
    void callLater(Handle owner, std::string name, std::function<void()> fn, double delay);
    void cancelCalls(Handle owner, std::string_view name = {}, bool allNames = true);
    bool hasCalls(Handle owner, std::string_view name = {}) const;

    // Step 5 of the frame: resumes what is due at the current game time.
    void runDue();

    // Whether a wait for `gameTime` would resume in the current frame.
    bool isDue(double gameTime) const;

    // Called by the awaiters.
    void waitSeconds(RoutineState* s, Routine::Handle leaf, double seconds);
    void waitUntil(RoutineState* s, Routine::Handle leaf, double gameTime);
    void waitNextFrame(RoutineState* s, Routine::Handle leaf);

    size_t waitingCount() const { return m_heap.size() + m_staged.size() + m_nextFrame.size(); }
    size_t liveRoutines() const;

private:
    struct Entry {
        double due;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
        bool isCall;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct Call {
        Handle owner;
        std::string name;
        std::function<void()> fn;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
        bool inUse = false;
    };
    uint32_t allocState();
    void freeState(uint32_t slot);
    void freeCall(uint32_t slot);
    void resume(uint32_t slot, uint32_t generation);
    void finishIfDone(uint32_t slot);
    void push(const Entry& e);

    World& m_world;
    // Slot 0 of each is never used. Freed slots are chained through their nextFree, so ending a
    // routine or a call never allocates (a teardown ends thousands at once).
    std::deque<RoutineState> m_states{1};  // stable addresses: promises point here
    uint32_t m_freeStates = 0;
    std::vector<Call> m_calls{1};
    uint32_t m_freeCalls = 0;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_heap;
    std::vector<Entry> m_staged;  // queued while runDue is under way: not due before next frame
    std::vector<std::pair<uint32_t, uint32_t>> m_nextFrame;
    uint64_t m_seq = 0;
    bool m_inPass = false;
};

}  // namespace ph
