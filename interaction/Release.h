// Letting go of what the kid carries. A carried thing hangs where it looks right in the hand,
// which may put its pivot under the floor (the balloons' weight hangs low) or inside the
// furniture beside the kid; let go there, it would fall out of the world.
#pragma once

#include "platform/core/Transform.h"

// Lifts `object`, just released from `from` (the point it was carried from, above the floor),
// onto the solid surface that lies between that point's height and its own pivot, if one does.
// The kid's body and the object itself are no surface.
void liftOntoFloor(ph::Transform& object, const ph::Transform* from);
