// On each player character: the pick flow of inventory items (an item within the character's
// trigger is offered on the action button; the tap turns the player to it and starts the pick
// pose, whose later steps move it into the hand and offer the drop button), the take-out and
// put-in-bag requests of the slot buttons, and the drop that puts the current item back into
// the world.
//
// `Item` is the item in the hand: a drop or a put-in-bag empties it, so a task that needs an
// item finds it only while the player holds it. Whenever the hand is free again, the nearest
// item still within reach is offered (a dropped one too); an item whose task is done is never
// offered again.
#pragma once

#include "interaction/TriggerOccupants.h"
#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace ph {
class Animator;
}

class Item;

class PlayerInteractionsController : public ph::Behaviour {
public:
    ph::Ref<ph::Animator> PlayerAnimator;
    ph::Ref<ph::Rigidbody> rb;
    ph::Ref<ph::Button> ActionBtn;
    ph::Ref<ph::Button> DrobBtn;
    ph::Ref<ph::Button> ThrowBtn;
    // The item in the hand: the one last picked up or taken out, until it is dropped or bagged.
    ph::Ref<ph::Transform> Item;
    int currentItemIndex = 0;
    ph::Ref<ph::Transform> DummyItem;
    bool ItemStatus = false;
    ph::Ref<ph::Transform> PlayerHand;

    void start() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;

    void PickEnable(ph::Collider* other);
    void PickItem();
    void PlaceItem();
    void PickDisable();
    void Drop();
    void boolItemInTheBag(bool status, int CurrentItemind, ph::Transform* DiTEM);
    void PlaceItemInBag();
    void UpdatePickable(bool Status, ph::Transform* PicableItem);
    void DisablePutInBag();

private:
    // The Item behaviour of the item named by `Item`, with one error when there is none.
    ::Item* itemSettings(const char* step);
    // An item lying in the world that is still in play: a pick of it would take it.
    bool takeable(ph::Collider& c);
    void offerPick(ph::Collider& other);
    // The hand is free again: the first takeable item within reach is offered.
    void offerNext();
    TriggerOccupants m_inReach;  // the "Item" colliders within the character's trigger
    ph::Ref<ph::Collider> m_offered;
    class InventoryManager* inventory();
    // Makes the drop of the item in hand the button's one listener.
    void dropOn(ph::Button& drop);
    void setPose(bool pick, bool inHand);
    void setBool(const char* name, bool value);
    ph::ReportOnce m_report;
};
