// A world with a fresh memory store and a log capture, objects built in code, and frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Widgets.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

namespace ph::test {

inline const std::string kFrontendFixtures = std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/fixtures/frontend/";

class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.reset();
        log.clear();
        ph::Prefs::useMemoryBackend();
        w = std::make_unique<ph::World>();
        ph::App::setNetworkOverride(true);
    }
    void TearDown() override {
        w.reset();
        ph::Prefs::useMemoryBackend();
    }

    // Frames of 10 ms; scene loads are read before each one, as scenario runs do.
    void run(double seconds) {
        for (int i = 0, n = ph::test::framesIn(seconds, 0.01); i < n; ++i) frame();
    }
    void frame() {
        ph::SceneManager::get().finishReading();
        w->tick(0.01);
    }

    ph::GameObject& object(const char* name, bool active = true) {
        ph::GameObject& o = w->createObject(name);
        if (!active) o.setActive(false);
        return o;
    }
    // A widget that survives scene loads, so a test can read it after the screen that drove it
    // has gone.
    template <class T> T& keptWidget(const char* name) {
        ph::GameObject& o = object(name);
        w->setDontDestroyOnLoad(o);
        return o.addComponent<T>();
    }
    int errors(std::string_view containing) const { return log.errors(containing); }
    int errorCount() const { return log.errors(); }

    std::unique_ptr<ph::World> w;
    ph::test::LogCapture log;
};

}  // namespace ph::test
