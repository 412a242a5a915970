// Everything a behaviour usually needs from the core runtime.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
