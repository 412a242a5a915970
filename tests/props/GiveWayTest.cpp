/*
 * Places a kid at points around a standing car and checks when `blocked()` reports him in its way.
 * The world is never ticked, so each answer must come from the current transforms.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/core/Core.h"
#include "props/GiveWay.h"

using namespace ph;

TEST(GiveWay, TheKidIsInTheWayOnlyInTheRoadJustAheadOfTheNose) {
    World w;
    auto& gm = w.createObject("GameManager").addComponent<GameManager>();
    auto& kid = w.createObject("Boy");
    gm.Player = &kid;
    // The car faces -z (yaw 180), its middle at the origin, its nose 2.1 m ahead.
    auto& car = w.createObject("Car");
    car.transform().setRotation(Quat::euler(0, 180, 0));
    auto& way = w.createObject("GiveWay").addComponent<GiveWay>();
    way.Car = &car.transform();
    struct Case {
        const char* where;
        Vec3 at;
        bool inTheWay;
    };
    // From the nose at z -2.1, 0.5 and 0.9 m ahead count but 2.1 m does not. Sideways, 1.1 m
    // counts and 1.5 m does not.
    for (const Case& c : {Case{"just ahead of the nose", {0, 0, -2.6f}, true},
                          Case{"ahead, in front of a headlight", {-1.1f, 0, -3.0f}, true},
                          Case{"farther down the road", {0, 0, -4.2f}, false},
                          Case{"beside the car", {1.8f, 0, -1.0f}, false},
                          Case{"beside the road ahead", {1.5f, 0, -3.0f}, false},
                          Case{"behind the car", {0, 0, 2.6f}, false}}) {
        SCOPED_TRACE(c.where);
        kid.transform().setPosition(c.at);
        EXPECT_EQ(way.blocked(), c.inTheWay);
    }
    // He goes back to a spot that blocked before, so only being inactive can change the answer.
    kid.setActive(false);
    kid.transform().setPosition({0, 0, -2.6f});
    EXPECT_FALSE(way.blocked());
}
