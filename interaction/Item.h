// What every pickable inventory item carries: how it sits in the hand, its picture for the
// slot button, the player's animation layer that carries it, and its pick and drop lists.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Sprite.h"

enum class ItemPositionType : int32_t { UpperItem = 0, LowerItem = 1 };

PH_ENUM(ItemPositionType, {"UpperItem", 0}, {"LowerItem", 1});

class Item : public ph::Behaviour {
public:
    bool OverridePosition = false;
    ph::EventList PickEvent;
    ph::EventList DropEvent;
    bool OverrideRotation = false;
    bool OverrideScale = false;
    ph::Vec3 Position;
    ph::Vec3 Rotation;
    ph::Vec3 Scale;
    ph::SpriteRef ItemImage;
    ph::Vec3 OriginalScale;
    bool TasDone = false;
    ItemPositionType positionType = ItemPositionType::UpperItem;
    std::vector<ph::Ref<ph::BoxCollider>> boxColliders;
};
