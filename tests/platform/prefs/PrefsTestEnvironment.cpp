// The test binary never touches the player's real data folder: every test starts with the
// store in memory, and the tests that want a file open one in a folder of their own.
#include <gtest/gtest.h>

#include "platform/prefs/Prefs.h"

namespace {

class MemoryPrefs final : public ::testing::Environment {
public:
    void SetUp() override { ph::Prefs::useMemoryBackend(); }
};

[[maybe_unused]] ::testing::Environment* const memoryPrefs = ::testing::AddGlobalTestEnvironment(new MemoryPrefs);

}  // namespace
