// Which way the virtual stick takes a player toward a point: along the navigation mesh's path
// (straight on without one), turned into the stick's axes for the player's motor. The walk step
// pushes the stick this way frame by frame; the web page's test hook hands it to a browser test
// that drags the on-screen stick with a finger.
#pragma once

#include "platform/core/Math.h"

namespace ph {

class World;
class GameObject;

// The stick (x right, y forward, unit length; zero when already there) and, in `distance`, how
// far `goal` still is on the floor.
Vec2 stickToward(World& world, GameObject& player, Vec3 goal, float& distance);

}  // namespace ph
