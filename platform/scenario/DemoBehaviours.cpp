// Small behaviours for the runtime's own demo and scenario files: they make lifecycle,
// routines and time visible in the log without any game code.
#include "platform/core/Core.h"

namespace ph {

// Logs each lifecycle moment as "<label> <moment>".
class DemoLogger final : public Behaviour {
public:
    std::string label = "logger";
    void awake() override { Log::info(label, " awake"); }
    void onEnable() override { Log::info(label, " onEnable"); }
    void start() override { Log::info(label, " start"); }
    void onDisable() override { Log::info(label, " onDisable"); }
    void onDestroy() override { Log::info(label, " onDestroy"); }
    void deactivateSelf() { gameObject().setActive(false); }
};

PH_REGISTER_TYPE(DemoLogger, "DemoLogger", Behaviour) {
    t.field("label", &DemoLogger::label);
    t.op("deactivateSelf", &DemoLogger::deactivateSelf);
}

// Each time it becomes active: waits `delay` s of game time, logs `message`, `repeat` times.
class DemoTimer final : public Behaviour {
public:
    std::string message = "tick";
    float delay = 1.0f;
    int repeat = 1;
    int fired = 0;
    EventList onFire;
    void onEnable() override { startRoutine("Tick", tick()); }
    Routine tick() {
        for (int i = 0; i < repeat; ++i) {
            co_await seconds(delay);
            ++fired;
            Log::info(message);
            onFire.invoke();
        }
    }
    void stopTicking() { stopRoutines("Tick"); }
};

PH_REGISTER_TYPE(DemoTimer, "DemoTimer", Behaviour) {
    t.field("message", &DemoTimer::message);
    t.field("delay", &DemoTimer::delay);
    t.field("repeat", &DemoTimer::repeat);
    t.field("fired", &DemoTimer::fired);
    t.field("onFire", &DemoTimer::onFire);
    t.op("stopTicking", &DemoTimer::stopTicking);
}

// Moves its object by `velocity` metres per second of game time.
class DemoMover final : public Behaviour {
public:
    Vec3 velocity;
    Ref<Transform> follow;
    void update() override {
        transform().translate(velocity * world().time().deltaTime, Space::World);
    }
};

PH_REGISTER_TYPE(DemoMover, "DemoMover", Behaviour) {
    t.field("velocity", &DemoMover::velocity);
    t.field("follow", &DemoMover::follow);
}

// Sets the time scale, as a pause button would.
class DemoClock final : public Behaviour {
public:
    void setTimeScale(float s) { world().time().timeScale = s; }
    void setVolume(float v) { world().setMasterVolume(v); }
};

PH_REGISTER_TYPE(DemoClock, "DemoClock", Behaviour) {
    t.op("setTimeScale", &DemoClock::setTimeScale);
    t.op("setVolume", &DemoClock::setVolume);
}

}  // namespace ph
