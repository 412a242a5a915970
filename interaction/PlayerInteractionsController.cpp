/*
 * Takes the player through picking up, dropping and bagging items. Entering an item's trigger
 * records it in m_inReach and, if the hand is free, offers it on the action button. The tap runs
 * PickEnable, and PickItem, PlaceItem and PickDisable finish the pick as separate steps that work
 * on the transform in `Item`. Slot taps go another way: boolItemInTheBag stores a request,
 * PlaceItemInBag carries it out and DisablePutInBag ends the pose. Whenever the hand becomes free,
 * offerNext looks for another item within reach.
 */
#include "interaction/PlayerInteractionsController.h"

#include <string>

#include "core/GameManager.h"
#include "interaction/InventoryManager.h"
#include "interaction/Item.h"
#include "interaction/Release.h"
#include "platform/anim/Animator.h"

using namespace ph;

namespace {

void show(Button* b, bool on) {
    if (b) b->gameObject().setActive(on);
}

}  // namespace

void PlayerInteractionsController::start() {
    PlayerAnimator = getComponent<Animator>();
    rb = getComponent<Rigidbody>();
    if (GameManager* gm = GameManager::Instance.get()) {
        ActionBtn = gm->ActionButton;
        DrobBtn = gm->DropBtn;
        ThrowBtn = gm->ThrowBtn;
    } else {
        m_report.error(*this, "GameManager", "no GameManager is registered: ActionBtn, DrobBtn and ThrowBtn stay empty");
    }
    if (InventoryManager* inv = inventory()) {
        // takeable, Drop and DisablePutInBag read the hand back from the inventory, so it must be
        // handed over before the first pick.
        inv->ItemPickupInHand = PlayerHand;
        inv->interactionsController = this;
    }
}

// ---- Offering a pick ------------------------------------------------------------------------

void PlayerInteractionsController::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Item")) return;
    // Recorded even when no offer can be made now: with a full hand the item is passed over here,
    // and offerNext finds it after the drop.
    m_inReach.enter(other);
    InventoryManager* inv = inventory();
    if (!inv || !inv->ChechPlayerHand() || !takeable(other)) return;
    offerPick(other);
}

void PlayerInteractionsController::onTriggerExit(Collider& other) {
    if (!other.compareTag("Item")) return;
    m_inReach.leave(other);
    // Only the offer of this item goes; a task spot's or another item's stays.
    if (m_offered.get() != &other) return;
    m_offered = nullptr;
    if (Button* action = ActionBtn.get()) {
        action->removeAllListeners();
        action->gameObject().setActive(false);
    }
    offerNext();
}

// Asked when an offer is made and again on the tap, because the item may have been used or picked
// up in between. With no hand known, no item counts as carried.
bool PlayerInteractionsController::takeable(Collider& c) {
    if (!c.inPhysicsWorld()) return false;
    // The leading :: is needed, since this class has a member called Item that hides the type.
    auto* settings = c.getComponent<::Item>();
    // A used item (its task done) is spent; the scene's error for a missing Item comes on the tap.
    if (settings && settings->TasDone) return false;
    InventoryManager* inv = InventoryManager::instance.get();
    Transform* hand = inv ? inv->ItemPickupInHand.get() : nullptr;
    return !hand || c.transform().parent() != hand;
}

void PlayerInteractionsController::offerPick(Collider& other) {
    Button* action = m_report.need(ActionBtn, *this, "ActionBtn");
    if (!action) return;
    action->gameObject().setActive(true);
    action->removeAllListeners();
    m_offered = &other;
    Ref<PlayerInteractionsController> self(this);
    // The item can be destroyed while its offer stands, so the listeners hold Refs and look them
    // up at the tap.
    Ref<Collider> entering(&other);
    // The carrying layer takes over before the pick pose starts.
    action->addListener([self, entering] {
        PlayerInteractionsController* c = self.get();
        Collider* col = entering.get();
        if (!c || !col || !c->takeable(*col)) return;
        if (auto* item = col->getComponent<::Item>()) item->PickItem(c->PlayerAnimator.get());
    });
    action->addListener([self, entering] {
        if (PlayerInteractionsController* c = self.get()) c->PickEnable(entering.get());
    });
}

void PlayerInteractionsController::offerNext() {
    InventoryManager* inv = InventoryManager::instance.get();
    // Nothing is offered while the hand is taken; otherwise the first takeable item in m_inReach
    // wins and the search stops.
    if (!inv || !inv->ChechPlayerHand()) return;
    for (const Ref<Collider>& r : m_inReach.all())
        if (takeable(*r)) {
            offerPick(*r);
            return;
        }
}

// ---- The pick -------------------------------------------------------------------------------

void PlayerInteractionsController::PickEnable(Collider* other) {
    if (!other) return;  // the item went away before the tap
    GameObject& item = other->gameObject();
    if (!item.getComponent<::Item>()) {
        m_report.error(*this, "Item:" + item.name(),
                       "'" + item.name() + "' is tagged \"Item\" but has no Item: it cannot be picked up");
        return;
    }
    // Used up, or already carried, since the offer was made: the tap takes nothing.
    if (!takeable(*other)) {
        if (m_offered.get() == other) {
            m_offered = nullptr;
            show(ActionBtn.get(), false);
        }
        return;
    }
    // The offer is used up. If the item's collider now leaves the trigger, onTriggerExit finds no
    // match and leaves the button alone; PickItem hides it.
    m_offered = nullptr;
    // Holds the player still during the pick; PickDisable lets the body move again.
    if (Rigidbody* body = m_report.need(rb, *this, "rb")) body->setKinematic(true);
    setPose(true, true);
    Item = &item.transform();
    Vec3 at = item.transform().position();
    // Aims at the item's place but at the player's own height, so the player turns without
    // tilting: for a player at y 1 and an item at y 0.2, the point looked at has y 1.
    transform().lookAt(Vec3(at.x, transform().position().y, at.z));
    // Without a body the item is not pulled away from the hand by physics. Drop gives it a new
    // one.
    if (Rigidbody* body = item.getComponent<Rigidbody>()) world().destroy(body);
}

void PlayerInteractionsController::PickItem() {
    ::Item* settings = itemSettings("PickItem");
    if (!settings) return;
    settings->PickEvent.invoke();
    if (InventoryManager* inv = inventory()) inv->SwitchItem(Item.get());
    show(ActionBtn.get(), false);
}

void PlayerInteractionsController::PlaceItem() {
    if (::Item* settings = itemSettings("PlaceItem")) settings->PlaceItem();
}

void PlayerInteractionsController::PickDisable() {
    // Comes before the button is looked up, so a missing drop button does not leave the player
    // held still.
    if (Rigidbody* body = m_report.need(rb, *this, "rb")) body->setKinematic(false);
    Button* drop = m_report.need(DrobBtn, *this, "DrobBtn");
    if (!drop) return;
    drop->gameObject().setActive(true);
    dropOn(*drop);
}

void PlayerInteractionsController::dropOn(Button& drop) {
    // Pickables use the same button. Clearing it first makes one tap mean one drop, however often
    // dropOn has run.
    drop.removeAllListeners();
    Ref<PlayerInteractionsController> self(this);
    drop.addListener([self] {
        if (PlayerInteractionsController* c = self.get()) c->Drop();
    });
}

// ---- The drop -------------------------------------------------------------------------------

void PlayerInteractionsController::Drop() {
    Transform* item = Item.get();
    if (!item) return;  // nothing in the hand
    ::Item* settings = itemSettings("Drop");
    if (!settings) return;
    settings->DropEvent.invoke();
    setPose(false, false);
    // A slot request for it that the pose has not carried out yet asks for nothing now.
    if (DummyItem.get() == item) {
        setBool("PutInBag", false);
        DummyItem = nullptr;
    }
    // A body of its own again, so it falls; an item dropped twice keeps the one it has.
    Rigidbody* own = item->gameObject().getComponent<Rigidbody>();
    // Destruction is deferred, so an item dropped soon after PickEnable may still show the old
    // body. One that is about to go does not count, or the item would end up with none.
    if (!own || own->destroyPending()) item->gameObject().addComponent<Rigidbody>();
    InventoryManager* inv = inventory();
    // Where it was among the carried items, before it leaves them.
    Transform* hand = inv ? inv->ItemPickupInHand.get() : nullptr;
    int handIndex = hand && item->parent() == hand ? item->siblingIndex() : -1;
    item->setParent(nullptr, true);
    liftOntoFloor(*item, hand);
    Item = nullptr;
    show(DrobBtn.get(), false);
    settings->RestoreScale();
    if (inv) inv->DropItem(handIndex);
    // Comes last, when the item has left both the hand and the inventory. If it still lies within
    // reach and is not used up, it can be offered again itself.
    offerNext();
}

// ---- Slot requests --------------------------------------------------------------------------

void PlayerInteractionsController::boolItemInTheBag(bool status, int CurrentItemind, Transform* DiTEM) {
    // PutInBag turns true when the request changes something. A shown item asked to hide (status
    // false) gives true, as does a hidden one asked to show; a shown item asked to show gives
    // false. The item itself is untouched until PlaceItemInBag.
    if (DiTEM) setBool("PutInBag", DiTEM->gameObject().activeSelf() ? !status : status);
    currentItemIndex = CurrentItemind;
    DummyItem = DiTEM;
    ItemStatus = status;
}

void PlayerInteractionsController::PlaceItemInBag() {
    InventoryManager* inv = inventory();
    if (!inv) return;
    Transform* selected = inv->handChild(currentItemIndex);
    if (!selected) return;  // the request's item has left the hand since
    // Hiding the previous item before showing the selected one keeps at most one visible. When
    // both are the same item, the next line shows it again if ItemStatus is true.
    if (Transform* previous = inv->handChild(inv->ObjectIndex)) previous->gameObject().setActive(false);
    selected->gameObject().setActive(ItemStatus);
    inv->ObjectIndex = currentItemIndex;
    UpdatePickable(ItemStatus, selected);
}

void PlayerInteractionsController::UpdatePickable(bool Status, Transform* PicableItem) {
    show(m_report.need(DrobBtn, *this, "DrobBtn"), Status);
    // An item in the hand is dropped, never thrown: THROW (whose listener is some pickable's)
    // is not offered for it, only taken away with it.
    if (!Status) {
        show(m_report.need(ThrowBtn, *this, "ThrowBtn"), false);
        // In the bag: the hand holds nothing now, and can take what lies within reach.
        Item = nullptr;
        // Item has to be empty by now, as the hand is free only once the bagged item is hidden and
        // forgotten.
        offerNext();
        return;
    }
    Item = PicableItem;
    // The listener may be left from a pickable's drop, so it is set anew to drop the item just
    // taken out.
    if (Button* drop = DrobBtn.get()) dropOn(*drop);
}

void PlayerInteractionsController::DisablePutInBag() {
    InventoryManager* inv = InventoryManager::instance.get();
    Transform* requested = DummyItem.get();
    // An item that left the hand (a drop) before the pose came to this step keeps no pose up.
    bool carried = requested && inv && requested->parent() == inv->ItemPickupInHand.get();
    bool shown = carried && requested->gameObject().activeSelf();
    // True while the request is still open. A hidden item with ItemStatus true has yet to be shown
    // and keeps the pose up; once PlaceItemInBag has shown it, the value is false and the pose
    // ends. An item no longer in the hand gives false in either case.
    bool value = carried && (shown ? !ItemStatus : ItemStatus);
    setBool("PutInBag", value);
    setPose(value, value);
    Log::info("ItemStatus", ItemStatus ? "True" : "False");
}

// ---- Helpers --------------------------------------------------------------------------------

::Item* PlayerInteractionsController::itemSettings(const char* step) {
    Transform* item = Item.get();
    if (!item) {
        // The step is part of both the report's key and its text, so the message tells which step
        // ran without an item.
        m_report.error(*this, std::string("Item.") + step, std::string(step) + ": Item is not set (nothing was picked up)");
        return nullptr;
    }
    auto* settings = item->gameObject().getComponent<::Item>();
    if (!settings)
        m_report.error(*this, std::string("Item:") + item->gameObject().name(),
                       "'" + item->gameObject().name() + "' has no Item: it cannot be carried");
    return settings;
}

InventoryManager* PlayerInteractionsController::inventory() {
    InventoryManager* inv = InventoryManager::instance.get();
    // Reports a missing inventory. takeable, offerNext and DisablePutInBag read the instance
    // directly instead and just treat null as no inventory.
    if (!inv) m_report.error(*this, "InventoryManager", "no InventoryManager is registered: nothing can be carried");
    return inv;
}

void PlayerInteractionsController::setBool(const char* name, bool value) {
    if (Animator* a = m_report.need(PlayerAnimator, *this, "PlayerAnimator")) a->setBool(name, value);
}

void PlayerInteractionsController::setPose(bool pick, bool inHand) {
    setBool("Pick", pick);
    setBool("InHand", inHand);
}

PH_REGISTER_TYPE(PlayerInteractionsController, "PlayerInteractionsController", ph::Behaviour) {
    t.field("PlayerAnimator", &PlayerInteractionsController::PlayerAnimator);
    t.field("rb", &PlayerInteractionsController::rb);
    t.field("ActionBtn", &PlayerInteractionsController::ActionBtn);
    t.field("DrobBtn", &PlayerInteractionsController::DrobBtn);
    t.field("ThrowBtn", &PlayerInteractionsController::ThrowBtn);
    t.field("Item", &PlayerInteractionsController::Item);
    t.field("currentItemIndex", &PlayerInteractionsController::currentItemIndex);
    t.field("DummyItem", &PlayerInteractionsController::DummyItem);
    t.field("ItemStatus", &PlayerInteractionsController::ItemStatus);
    t.field("PlayerHand", &PlayerInteractionsController::PlayerHand);
    // Steps such as PickItem, PickDisable and PlaceItemInBag have no caller in this class and are
    // reached through these names, so a changed name breaks whatever refers to it.
    t.op("PickEnable", &PlayerInteractionsController::PickEnable);
    t.op("PickItem", &PlayerInteractionsController::PickItem);
    t.op("PlaceItem", &PlayerInteractionsController::PlaceItem);
    t.op("PickDisable", &PlayerInteractionsController::PickDisable);
    t.op("Drop", &PlayerInteractionsController::Drop);
    t.op("boolItemInTheBag", &PlayerInteractionsController::boolItemInTheBag);
    t.op("PlaceItemInBag", &PlayerInteractionsController::PlaceItemInBag);
    t.op("UpdatePickable", &PlayerInteractionsController::UpdatePickable);
    t.op("DisablePutInBag", &PlayerInteractionsController::DisablePutInBag);
}
