/*
 * Checks that Euler angles in degrees survive a trip through a quaternion.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using namespace ph;

TEST(Math, EulerRoundTrip) {
    Vec3 e{10, 20, 30};
    Vec3 back = Quat::euler(e).eulerAngles();
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    EXPECT_NEAR(back.z, 30, 1e-3);
}
