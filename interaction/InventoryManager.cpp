/*
 * Adds, shows and drops carried items while keeping the hand's children and the panel's slots in
 * step. SwitchItem puts an item under the hand, makes its slot and stores its place in
 * ObjectIndex, the current item that the other methods read. A tap on a slot comes from ItemUI to
 * ActivateItem, which passes the item on to the player's controller. The drop methods touch only
 * the slots and ObjectIndex; taking the item out of the hand is the caller's part. Slots are
 * renumbered half a second after a drop.
 */
#include "interaction/InventoryManager.h"

#include <string>

#include "interaction/Item.h"
#include "interaction/ItemUI.h"
#include "interaction/PlayerInteractionsController.h"
#include "platform/anim/Animator.h"

using namespace ph;

Ref<InventoryManager> InventoryManager::instance;

void InventoryManager::awake() { instance = this; }

Transform* InventoryManager::handChild(int index) const {
    Transform* hand = ItemPickupInHand.get();
    // ObjectIndex becomes -1 when the item at place 0 is dropped, so a negative index is an
    // ordinary case here and means no item.
    return hand && index >= 0 ? hand->child(index) : nullptr;
}

void InventoryManager::SwitchItem(Transform* Object) {
    if (!Object) {
        m_report.error(*this, "SwitchItem", "SwitchItem: no item was given");
        return;
    }
    // All three are looked up before the test, so every missing one is reported and not just the
    // first.
    Transform* hand = m_report.need(ItemPickupInHand, *this, "ItemPickupInHand");
    Transform* panel = m_report.need(InventoryPanel, *this, "InventoryPanel");
    GameObject* templ = m_report.need(ItemButton, *this, "ItemButton");
    // Half an entry (an item without its slot) would break the pairing for good.
    if (!hand || !panel || !templ) return;
    auto* settings = Object->gameObject().getComponent<Item>();
    if (!settings) {
        m_report.error(*this, "Item:" + Object->gameObject().name(),
                       "SwitchItem: '" + Object->gameObject().name() + "' has no Item and cannot go into the hand");
        return;
    }

    // Going on would make a second slot for an item that has only one place in the hand.
    if (Object->parent() == hand) {
        m_report.error(*this, "carried:" + Object->gameObject().name(),
                       "SwitchItem: '" + Object->gameObject().name() + "' is carried already");
        return;
    }

    // The previous item goes into the bag.
    if (Transform* previous = handChild(ObjectIndex)) previous->gameObject().setActive(false);
    // The order matters: the item is parented and moved onto the hand first, then PlaceItem writes
    // its local overrides. Setting the world pose last would wipe out the item's own position and
    // rotation.
    Object->setParent(hand, true);
    Object->setPositionAndRotation(hand->position(), hand->rotation());
    settings->PlaceItem();

    GameObject& slot = world().instantiate(*templ, panel);
    // The template may be kept hidden; its copies are what the player taps.
    slot.setActive(true);
    // Read after parenting, when the item has its place: with two items already carried, the third
    // gets 2, and so does its new slot in the panel.
    ObjectIndex = Object->siblingIndex();
    if (auto* ui = slot.getComponent<ItemUI>()) ui->ActivateItem(settings->ItemImage, ObjectIndex);
    else m_report.error(*this, "ItemButton.ItemUI", "ItemButton has no ItemUI: its copies cannot show or ask for items");
    Object->gameObject().setActive(true);
    Log::info("SiblingIndex", ObjectIndex);
}

void InventoryManager::ActivateItem(bool Status, int ItemIndex) {
    Transform* item = handChild(ItemIndex);
    if (!item) return;  // a slot out of date (a tap just after a drop): nothing to ask for
    if (PlayerInteractionsController* c = m_report.need(interactionsController, *this, "interactionsController"))
        c->boolItemInTheBag(Status, ItemIndex, item);
}

void InventoryManager::removeSlot(int index) {
    // Not reported when null, because both callers have already asked for the panel through
    // m_report.
    Transform* panel = InventoryPanel.get();
    Transform* slot = panel && index >= 0 ? panel->child(index) : nullptr;
    if (!slot) return;
    // Out of the panel at once, so the slots and the hand's children stay paired within the frame.
    slot->gameObject().setActive(false);
    slot->setParent(nullptr, true);
    world().destroy(slot->gameObject());
}

void InventoryManager::DropCurrentItem() {
    Transform* panel = m_report.need(InventoryPanel, *this, "InventoryPanel");
    // Dropping the current item at 2 removes slot 2 and makes item 1 current, without showing it.
    // With nothing current the range test leaves the panel alone.
    if (panel && ObjectIndex >= 0 && ObjectIndex < panel->childCount()) {
        removeSlot(ObjectIndex);
        --ObjectIndex;
    }
    invoke(&InventoryManager::decrementItems, 0.5f, "decrementItems");
}

void InventoryManager::DropItem(int handIndex) {
    // Both are -1 when the item was not in the hand and nothing is current; DropCurrentItem's
    // range test then removes no slot.
    if (handIndex == ObjectIndex) {
        DropCurrentItem();
        return;
    }
    // Another item than the current one left the hand: its own slot goes, and the current item
    // keeps its place in the count.
    Transform* panel = m_report.need(InventoryPanel, *this, "InventoryPanel");
    if (panel && handIndex >= 0 && handIndex < panel->childCount()) {
        removeSlot(handIndex);
        // Places above the removed one move down. With item 3 current, dropping 1 makes the
        // current place 2; with item 1 current, dropping 3 changes nothing.
        if (handIndex < ObjectIndex) --ObjectIndex;
    }
    invoke(&InventoryManager::decrementItems, 0.5f, "decrementItems");
}

void InventoryManager::decrementItems() {
    Transform* panel = m_report.need(InventoryPanel, *this, "InventoryPanel");
    if (!panel) return;
    // Each slot takes its present place as its number instead of being lowered by one, so
    // overlapping calls after quick drops do no harm.
    for (int i = 0; i < panel->childCount(); ++i) {
        if (auto* ui = panel->child(i)->gameObject().getComponent<ItemUI>()) ui->ItemIndex = i;
        Log::info("ItemIndexUpdated");
    }
}

// True means the hand is free: it is unset or empty, there is no current item, or the current item
// is hidden in the bag.
bool InventoryManager::ChechPlayerHand() {
    Transform* hand = m_report.need(ItemPickupInHand, *this, "ItemPickupInHand");
    if (!hand || hand->childCount() == 0) return true;
    Transform* current = handChild(ObjectIndex);
    return !current || !current->gameObject().activeSelf();
}

Animator* InventoryManager::playerAnimator() {
    PlayerInteractionsController* c = m_report.need(interactionsController, *this, "interactionsController");
    if (!c) return nullptr;
    Animator* a = c->PlayerAnimator.get();
    if (!a) m_report.error(*this, "PlayerAnimator", "the player's interaction controller has no animator");
    return a;
}

void InventoryManager::Spray(bool Status) {
    Animator* a = playerAnimator();
    if (!a) return;
    a->setBool("Spray", Status);
    // Layer 1 is the one Item::carryingLayer gives for an UpperItem. It is silenced while spraying
    // and returns to full weight afterwards; layer 2, for a LowerItem, is left as it is.
    a->setLayerWeight(1, Status ? 0.0f : 1.0f);
}

Routine InventoryManager::Conditionl() {
    if (Animator* a = playerAnimator()) {
        a->setBool("Pick", false);
        a->setBool("InHand", false);
    }
    co_await seconds(1.0);
}

void InventoryManager::StartConditionl() { startRoutine("Conditionl", Conditionl()); }

PH_REGISTER_TYPE(InventoryManager, "InventoryManager", ph::Behaviour) {
    t.field("ItemPickupInHand", &InventoryManager::ItemPickupInHand);
    t.field("InventoryPanel", &InventoryManager::InventoryPanel);
    t.field("ObjectIndex", &InventoryManager::ObjectIndex);
    t.field("ItemButton", &InventoryManager::ItemButton);
    t.field("interactionsController", &InventoryManager::interactionsController);
    t.op("SwitchItem", &InventoryManager::SwitchItem);
    t.op("ActivateItem", &InventoryManager::ActivateItem);
    t.op("DropCurrentItem", &InventoryManager::DropCurrentItem);
    t.op("decrementItems", &InventoryManager::decrementItems);
    t.op("ChechPlayerHand", &InventoryManager::ChechPlayerHand);
    t.op("Spray", &InventoryManager::Spray);
    // Content asks for "Conditionl" but reaches the starter, which hands the routine to
    // startRoutine.
    t.op("Conditionl", &InventoryManager::StartConditionl);
}
