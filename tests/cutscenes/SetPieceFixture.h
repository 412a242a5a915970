// A small level for the set-piece tests: the GameManager with its fail panel and player, a HUD
// canvas on a 1280 x 720 screen whose units are pixels, and frames of 50 per second, so each
// frame is one physics step.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Widgets.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

namespace ph::test {

struct SetPieceLevel {
    SetPieceLevel() {
        ph::Input::reset();
        ph::Input::setScreenSize({1280, 720});
        ph::Prefs::useMemoryBackend();
        auto& gmObject = world.createObject("GameManager");
        gmObject.setActive(false);
        gm = &gmObject.addComponent<GameManager>();
        failPanel = &world.createObject("LevelFailPanel");
        failPanel->setActive(false);
        gm->LevelFailPanel = failPanel;
        player = &world.createObject("Boy");
        player->setTag("Player");
        gmObject.setActive(true);
        gm->Player = player;
        canvas = &world.createObject("Canvas");
        canvas->addComponent<ph::Canvas>().referenceResolution = {1280, 720};
        step();
        log.clear();
    }
    ~SetPieceLevel() { ph::Input::reset(); }

    // A widget of `size` pixels centred at `center` (from the screen's lower left).
    ph::GameObject& widget(const std::string& name, ph::Vec2 center, ph::Vec2 size = {100, 100}) {
        auto& o = world.createObject(name, &canvas->transform());
        auto& r = o.addComponent<ph::Rect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.position = center;
        r.size = size;
        o.addComponent<ph::Image>();
        return o;
    }

    // A box trigger volume at `at`.
    ph::GameObject& volume(const std::string& name, ph::Vec3 at) {
        auto& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& box = o.addComponent<ph::BoxCollider>();
        box.setTrigger(true);
        box.setSize({2, 2, 2});
        return o;
    }
    // A body tagged `tag` that can walk into trigger volumes, far from all of them.
    ph::GameObject& walker(const std::string& name, const std::string& tag) {
        auto& o = world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition({0, 0, 100});
        auto& rb = o.addComponent<ph::Rigidbody>();
        rb.setKinematic(true);
        o.addComponent<ph::SphereCollider>().setRadius(0.3f);
        return o;
    }

    void step(int frames = 1) { ph::test::runFrames(world, frames, kFrame); }
    void run(double seconds) { ph::test::runFor(world, seconds, kFrame); }
    bool failed() const { return failPanel->activeSelf(); }
    int errors(const std::string& containing) const { return log.errors(containing); }

    static constexpr double kFrame = 0.02;
    ph::test::TempContent content;
    ph::test::LogCapture log;
    ph::World world;
    GameManager* gm = nullptr;
    ph::GameObject* failPanel = nullptr;
    ph::GameObject* player = nullptr;
    ph::GameObject* canvas = nullptr;
};

}  // namespace ph::test
