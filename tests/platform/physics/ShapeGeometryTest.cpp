// Collider shapes as triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace ph;
using namespace ph::test;

// Turns a box, a sphere and a capsule sharing one centre into world-space triangles and checks
// their winding, then checks the box's triangle count and corner positions exactly.
TEST(PhysicsShapes, WorldTrianglesFaceOutward) {
    World w;
    auto& o = box(w, "box", {1, 2, 3}, {2, 4, 6});
    for (Collider* c : std::vector<Collider*>{o.getComponent<BoxCollider>(), &o.addComponent<SphereCollider>(),
                                              &o.addComponent<CapsuleCollider>()}) {
        std::vector<Vec3> v;
        std::vector<int> ix;
        c->appendWorldTriangles(v, ix);
        ASSERT_EQ(ix.size() % 3, 0u);
        ASSERT_GE(ix.size(), 36u);
        for (size_t i = 0; i < ix.size(); i += 3) {
            Vec3 a = v[size_t(ix[i])], b = v[size_t(ix[i + 1])], cc = v[size_t(ix[i + 2])];
            Vec3 n = cross(b - a, cc - a);
            // The shapes are convex, so an outward normal points the same way as the line from the
            // centre to the triangle's centroid. A degenerate triangle has a zero normal and fails
            // too.
            EXPECT_GT(dot(n, (a + b + cc) * (1 / 3.0f) - Vec3{1, 2, 3}), 0) << c->typeName() << " triangle " << i / 3;
        }
    }
    std::vector<Vec3> v;
    std::vector<int> ix;
    o.getComponent<BoxCollider>()->appendWorldTriangles(v, ix);
    // Six faces of two triangles each give 36 indices.
    EXPECT_EQ(ix.size(), 36u);
    for (Vec3 p : v) {
        EXPECT_NEAR(std::fabs(p.x - 1), 1, 1e-4);
        EXPECT_NEAR(std::fabs(p.y - 2), 2, 1e-4);
        EXPECT_NEAR(std::fabs(p.z - 3), 3, 1e-4);
    }
}
