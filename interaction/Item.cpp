/*
 * Seats an item in the hand, gives it back its scale, and runs its pick and drop lists. The box
 * colliders gathered in start are switched off by a pick and on again by a drop, so start must
 * come before either.
 */
#include "interaction/Item.h"

#include "platform/anim/Animator.h"

using namespace ph;

void Item::start() {
    boxColliders.clear();
    for (BoxCollider* box : gameObject().getComponents<BoxCollider>()) boxColliders.emplace_back(box);
}

void Item::PickItem(Animator* playerAnimator) {
    if (!playerAnimator) {
        m_report.error(*this, "playerAnimator", "PickItem: no player animator was given");
        return;
    }
    // UpperItem (0) raises layer 1 and LowerItem (1) layer 2.
    playerAnimator->setLayerWeight(carryingLayer(), 1.0f);
    Log::info("PickItemCalling");
}

void Item::PlaceItem() {
    Transform& t = transform();
    if (OverrideRotation) t.setLocalEulerAngles(Rotation);
    if (OverridePosition) t.setLocalPosition(Position);
    if (OverrideScale) {
        // The pick places the item twice; the scale to go back to is the one it came with.
        if (!m_handScale) OriginalScale = t.localScale();
        // With an own scale of 1 and a hand scale of 0.5, a second call without this flag would
        // record 0.5 as the original. RestoreScale clears it, so the next pick records afresh.
        m_handScale = true;
        t.setLocalScale(Scale);
    }
}

void Item::RestoreScale() {
    if (!OverrideScale) return;
    transform().setLocalScale(OriginalScale);
    m_handScale = false;
}

void Item::TaskCompleted() {
    TasDone = true;
    setEnabled(false);
}

void Item::PickEventCalling() {
    // Once the task is done a pick neither runs its list nor switches the colliders off; a drop
    // has no such condition.
    if (TasDone) return;
    PickEvent.invoke();
    setBoxColliders(false);
}

void Item::DropEventCalling() {
    DropEvent.invoke();
    setBoxColliders(true);
}

void Item::setBoxColliders(bool on) {
    for (auto& box : boxColliders)
        if (BoxCollider* b = box.get()) b->setEnabled(on);
}

PH_REGISTER_TYPE(Item, "Item", ph::Behaviour) {
    t.field("OverridePosition", &Item::OverridePosition);
    t.field("PickEvent", &Item::PickEvent);
    t.field("DropEvent", &Item::DropEvent);
    t.field("OverrideRotation", &Item::OverrideRotation);
    t.field("OverrideScale", &Item::OverrideScale);
    t.field("Position", &Item::Position);
    t.field("Rotation", &Item::Rotation);
    t.field("Scale", &Item::Scale);
    t.field("ItemImage", &Item::ItemImage);
    t.field("OriginalScale", &Item::OriginalScale);
    t.field("TasDone", &Item::TasDone);
    t.field("positionType", &Item::positionType);
    t.field("boxColliders", &Item::boxColliders);
    t.op("PickItem", &Item::PickItem);
    t.op("PlaceItem", &Item::PlaceItem);
    t.op("RestoreScale", &Item::RestoreScale);
    t.op("TaskCompleted", &Item::TaskCompleted);
    t.op("PickEventCalling", &Item::PickEventCalling);
    t.op("DropEventCalling", &Item::DropEventCalling);
}
