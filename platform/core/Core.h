// What a behaviour usually needs from the core runtime: objects and components, transforms,
// the world and its time, routines, event lists, the type registry, the log, maths and dice.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
