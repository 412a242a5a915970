/*
 * Checks that a moving body's footstep sound plays only when the stored switch is exactly 1 and
 * the speed is high enough.
 */
#include "core/Footsteps.h"
#include "platform/physics/Collider.h"
#include "tests/core/FlowTestSupport.h"

using namespace ph;
using ph::test::FlowTest;

using FootstepsTest = FlowTest;

TEST_F(FootstepsTest, StepsSoundOnlyWhenSwitchedOnAndFasterThanTwoUnitsASecond) {
    struct Case { int soundOn; float speed; bool plays; };
    const Case cases[] = {{0, 3.0f, false}, {1, 3.0f, true}, {1, 1.5f, false}, {2, 3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "FootSoundON " << c.soundOn << ", speed " << c.speed);
        Prefs::setInt("FootSoundON", c.soundOn);
        World w;
        auto& o = w.createObject("Walker");
        o.addComponent<SphereCollider>();
        auto& body = o.addComponent<Rigidbody>();
        // Without gravity the speed stays at the value the case sets.
        body.setUseGravity(false);
        auto& source = o.addComponent<AudioSource>();
        // Keeps the source from starting by itself, so a playing source can only be the work of
        // Footsteps.
        source.playOnAwake = false;
        source.setClip("sounds/click.wav");
        o.addComponent<Footsteps>();
        body.setVelocity({c.speed, 0, 0});
        ph::test::runFor(w, 0.1, 1.0 / 60);
        EXPECT_EQ(source.isPlaying(), c.plays);
    }
}
