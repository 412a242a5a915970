// A fresh memory store and log capture per test; frames come from tests/support/Frames.h.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

namespace ph::test {

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { ph::Prefs::useMemoryBackend(); }
    void TearDown() override { ph::Prefs::useMemoryBackend(); }
    int errors(std::string_view containing) const { return log.errors(containing); }
    ph::test::LogCapture log;
};

}  // namespace ph::test
