// Test behaviours that record what the runtime did to them, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace ph::test {

inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

class Recorder : public Behaviour {
public:
    std::string label = "r";
    Ref<GameObject> activateInStart;   // switched on from start()
    bool deactivateInAwake = false;    // like an activity that hides itself
    int updates = 0, fixedUpdates = 0;

    void awake() override {
        events().push_back(label + ":awake");
        if (deactivateInAwake) gameObject().setActive(false);
    }
    void onEnable() override { events().push_back(label + ":onEnable"); }
    void start() override {
        events().push_back(label + ":start");
        if (activateInStart) activateInStart->setActive(true);
    }
    void update() override {
        if (updates++ == 0) events().push_back(label + ":update");
    }
    void fixedUpdate() override { fixedUpdates++; }
    void onDisable() override { events().push_back(label + ":onDisable"); }
    void onDestroy() override { events().push_back(label + ":onDestroy"); }
};

}  // namespace ph::test
