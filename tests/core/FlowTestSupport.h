// A fresh memory store and log capture per test, and a frame driver.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

namespace flowtest {

inline void run(ph::World& w, double seconds, double fps = 60) {
    int frames = int(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) w.tick(1.0 / fps);
}

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { ph::Prefs::useMemoryBackend(); }
    void TearDown() override { ph::Prefs::useMemoryBackend(); }
    int errors(std::string_view containing) const {
        int n = 0;
        for (auto& l : log.lines())
            if (l.level == ph::LogLevel::Error && l.text.find(containing) != std::string::npos) ++n;
        return n;
    }
    ph::CaptureSink log;
    ph::ScopedLogSink guard{log};
};

}  // namespace flowtest
