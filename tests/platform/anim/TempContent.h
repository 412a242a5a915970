// Moved to tests/support/TempContent.h (ph::test::TempContent); this name stays only while
// branches started before the move come over.
#pragma once

#include "tests/support/TempContent.h"

namespace ph::testing {
using ph::test::TempContent;
}  // namespace ph::testing
