// Shared set-up for the cutscene and dialogue tests: a world, a captured log, a memory store
// and a throw-away content folder for controllers and timelines.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

namespace ph::test {

class CutsceneFixture : public ::testing::Test {
protected:
    CutsceneFixture() { ph::Prefs::useMemoryBackend(); }

    // Runs frames of `dt` real seconds until `seconds` more have passed.
    void run(double seconds, double dt = 0.01) { ph::test::runFor(world, seconds, dt); }
    double now() const { return world.time().time; }

    // An object that is switched off while its components are added and set up, so their
    // awake sees the fields: make(...) then finish with obj.setActive(true).
    ph::GameObject& dormant(const std::string& name, ph::Transform* parent = nullptr) {
        auto& o = world.createObject(name, parent);
        o.setActive(false);
        return o;
    }

    // A panel object with an animator whose controller has the boolean "Open".
    ph::GameObject& panel(const std::string& name = "DialoguePanel") {
        auto& o = world.createObject(name);
        auto& a = o.addComponent<ph::Animator>();
        a.controller = ph::AssetRef<ph::AnimatorController>(content.write(
            "controllers/panel.json",
            {{"controller", "Panel"},
             {"parameters", {{{"name", "Open"}, {"type", "bool"}, {"default", false}}}},
             {"layers", {{{"name", "Base"}, {"default", "Closed"}, {"states", {{{"name", "Closed"}}}}}}}}));
        return o;
    }
    static bool isOpen(ph::GameObject& panel) { return panel.getComponent<ph::Animator>()->getBool("Open"); }

    // A timeline of `duration` seconds that does nothing.
    std::string timeline(const std::string& name, double duration) {
        return content.write("timelines/" + name + ".json",
                             {{"timeline", name}, {"duration", duration}, {"tracks", nlohmann::json::array()}});
    }

    ph::test::TempContent content;
    ph::test::LogCapture log;
    ph::World world;
};

}  // namespace ph::test
