// What every item of the inventory carries: how it sits in the hand, its picture for the slot
// button, the player's animation layer that carries it, and its pick and drop lists.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Sprite.h"

namespace ph {
class Animator;
}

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

    void start() override;

    // The carrying layer of the player's animator takes over.
    void PickItem(ph::Animator* playerAnimator);
    // How the item sits under the hand anchor.
    virtual void PlaceItem();
    void RestoreScale();
    void TaskCompleted();
    void PickEventCalling();
    void DropEventCalling();

    // The player's animation layer that carries the item.
    int carryingLayer() const { return int(positionType) + 1; }

private:
    void setBoxColliders(bool on);
    bool m_handScale = false;  // Scale is applied and OriginalScale holds the scale before it
    ph::ReportOnce m_report;
};
