// The items the player carries: children of the hand anchor in pick-up order, at most one of
// them shown (the item in hand), the others hidden (in the bag), mirrored one for one by the slot
// buttons of the inventory panel. Child i of the hand anchor and child i of the panel always
// belong to the same item.
#pragma once

#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class PlayerInteractionsController;

namespace ph {
class Animator;
}

class InventoryManager : public ph::Behaviour {
public:
    // The last inventory created wins.
    static ph::Ref<InventoryManager> instance;

    ph::Ref<ph::Transform> ItemPickupInHand;
    ph::Ref<ph::Transform> InventoryPanel;
    int ObjectIndex = 0;
    ph::Ref<ph::GameObject> ItemButton;
    ph::Ref<PlayerInteractionsController> interactionsController;

    void awake() override;

    void SwitchItem(ph::Transform* Object);
    void ActivateItem(bool Status, int ItemIndex);
    void DropCurrentItem();
    // The drop of one particular item, whose place among the hand anchor's children was
    // `handIndex` before it left (-1: it was not in the hand): its own slot goes.
    void DropItem(int handIndex);
    void decrementItems();
    bool ChechPlayerHand();
    void Spray(bool Status);
    ph::Routine Conditionl();
    // Content starts the routine through this.
    void StartConditionl();

    // The hand anchor's child at `index`, null when there is none.
    ph::Transform* handChild(int index) const;

private:
    void removeSlot(int index);
    ph::Animator* playerAnimator();
    ph::ReportOnce m_report;
};
