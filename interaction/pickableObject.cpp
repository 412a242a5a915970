/*
 * Lets the player pick up an object, carry it under a holder and drop or throw it, driven by three
 * HUD buttons taken from the GameManager. Interact() arms the pick button and Pick() arms the drop
 * and throw buttons; a press comes back through the interactable base to the override of the
 * object that armed it. Picking makes the body kinematic, turns its box collider off and parents
 * it to the holder; Drop() and Throw() undo this. parent and PickableObject must be set before
 * Pick(), since carriable() refuses the pick without them.
 */
#include "interaction/pickableObject.h"

#include "core/GameManager.h"
#include "interaction/Release.h"
#include "platform/physics/Rigidbody.h"

using namespace ph;

// ---- pickableObject -------------------------------------------------------------------------

void pickableObject::start() { Setup(); }

// With no GameManager the three button references keep what they held before, such as values set
// through the registered fields.
void pickableObject::Setup() {
    GameManager* gm = gameManager();
    if (!gm) return;
    interactionbtn = gm->InteractionBtn;
    throwbtn = gm->ThrowBtn;
    DropBtn = gm->DropBtn;
}

GameManager* pickableObject::gameManager() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) m_report.error(*this, "GameManager", "no GameManager is registered");
    return gm;
}

// Pickables share these buttons, so the previous object's listener has to go first, or one press
// would act on both. The listener holds a Ref and looks it up on the press, because the object may
// be gone while the button stays. action points to a virtual method, so &interactable::Pick ends
// in PickAbleObjects::Pick() for such an object.
void pickableObject::offer(const Ref<Button>& button, const char* field, void (interactable::*action)()) {
    Button* b = m_report.need(button, *this, field);
    if (!b) return;
    b->gameObject().setActive(true);
    b->removeAllListeners();
    Ref<interactable> self(this);
    b->addListener([self, action] {
        if (interactable* i = self.get()) (i->*action)();
    });
}

void pickableObject::hide(const Ref<Button>& button, const char* field) {
    if (Button* b = m_report.need(button, *this, field)) b->gameObject().setActive(false);
}

void pickableObject::Interact() {
    // Only while nothing is held.
    Transform* holder = m_report.need(parent, *this, "parent");
    if (!holder || holder->childCount() > 0) return;
    offer(interactionbtn, "interactionbtn", &interactable::Pick);
}

void pickableObject::Pick() {
    interacted = true;
    hide(interactionbtn, "interactionbtn");
    offer(DropBtn, "DropBtn", &interactable::Drop);
    offer(throwbtn, "throwbtn", &interactable::Throw);
}

void pickableObject::Drop() {
    hide(DropBtn, "DropBtn");
    hide(throwbtn, "throwbtn");
}

// Unlike Drop(), this leaves the buttons up; PickAbleObjects::Throw() hides them itself.
void pickableObject::Throw() { interacted = false; }

// ---- PickAbleObjects ------------------------------------------------------------------------

namespace {

// No constraint bit set: it undoes the FreezeAll of Pick().
constexpr uint32_t kReleased = 0;

}  // namespace

void PickAbleObjects::Setup() { pickableObject::Setup(); }

void PickAbleObjects::Interact() {
    pickableObject::Interact();
    // Offered whatever the holder has: picking this one drops the other.
    offer(interactionbtn, "interactionbtn", &interactable::Pick);
}

// Checked before Pick() changes anything, so a refused pick leaves flag, buttons and body alone.
// Pick() dereferences PickableObject without a test on the strength of this.
bool PickAbleObjects::carriable() {
    Transform* holder = m_report.need(parent, *this, "parent");
    Transform* object = m_report.need(PickableObject, *this, "PickableObject");
    if (!holder || !object) return false;
    GameObject& o = object->gameObject();
    if (!o.getComponent<Rigidbody>()) {
        m_report.error(*this, "Rigidbody", "'" + o.name() + "' has no Rigidbody and cannot be carried");
        return false;
    }
    if (!o.getComponent<BoxCollider>()) {
        m_report.error(*this, "BoxCollider", "'" + o.name() + "' has no BoxCollider and cannot be carried");
        return false;
    }
    return true;
}

void PickAbleObjects::Pick() {
    if (!carriable()) return;
    pickableObject::Pick();
    TaskEvent.invoke();
    GameObject& o = PickableObject->gameObject();
    object_rb = o.getComponent<Rigidbody>();
    if (Rigidbody* body = object_rb.get()) {
        // A frozen, kinematic body without gravity stays in the hand; left to the simulation it
        // would fall away from the holder.
        body->setConstraints(RigidbodyConstraint::FreezeAll);
        body->setKinematic(true);
        body->setUseGravity(false);
    }
    if (auto* box = o.getComponent<BoxCollider>()) box->setEnabled(false);
    Transform& t = *PickableObject;
    t.setParent(parent.get(), true);
    // The pose in the hand is the carried object's own.
    const PickAbleObjects* pose = o.getComponent<PickAbleObjects>();
    if (!pose) pose = this;
    // Written after setParent(), because these values are relative to the holder; set earlier they
    // would be relative to the old parent.
    t.setLocalPosition(pose->position);
    t.setLocalScale(pose->scale);
    t.setLocalEulerAngles(pose->rotation);
    setGlow(false);
}

void PickAbleObjects::Drop() {
    pickableObject::Drop();
    Transform* object = m_report.need(PickableObject, *this, "PickableObject");
    if (!object) return;
    object->setParent(nullptr, true);
    liftOntoFloor(*object, parent.get());
    object_rb = object->gameObject().getComponent<Rigidbody>();
    if (Rigidbody* body = object_rb.get()) {
        body->setConstraints(kReleased);
        body->setKinematic(false);
        body->setUseGravity(true);
    }
    if (auto* box = object->gameObject().getComponent<BoxCollider>()) box->setEnabled(true);
    interacted = false;
    setGlow(true);
}

void PickAbleObjects::Throw() {
    interacted = false;
    pickableObject::Throw();
    Transform* object = m_report.need(PickableObject, *this, "PickableObject");
    if (!object) return;
    object->setParent(nullptr, true);
    liftOntoFloor(*object, parent.get());
    // Uses the body Pick() stored. It must stop being kinematic before addForce(), as forces do
    // not move a kinematic body.
    if (Rigidbody* body = m_report.need(object_rb, *this, "object_rb")) {
        body->setKinematic(false);
        body->setUseGravity(true);
        body->setConstraints(kReleased);
        // Along the way the player faces: the holder's own parent.
        Transform* holder = parent.get();
        if (Transform* facing = holder ? holder->parent() : nullptr)
            body->addForce(facing->forward() * 500.0f, ForceMode::Force);
        else
            m_report.error(*this, "parent.parent", "parent has no parent of its own to throw along");
    }
    if (auto* box = object->gameObject().getComponent<BoxCollider>()) box->setEnabled(true);
    if (GameManager* gm = gameManager()) {
        if (Button* b = gm->ThrowBtn.get()) b->gameObject().setActive(false);
        if (Button* b = gm->DropBtn.get()) b->gameObject().setActive(false);
    }
    setGlow(true);
}

// Throw() comes first since it frees the body and pushes it by 500 along the holder's parent; this
// adds 1000 along the holder itself. If both face the same way and own is the thrown body, that
// makes 1500.
void PickAbleObjects::Use() {
    Throw();
    Transform* holder = parent.get();
    Rigidbody* own = getComponent<Rigidbody>();
    if (holder && own) own->addForce(holder->forward() * 1000.0f, ForceMode::Force);
    interacted = false;
}

void PickAbleObjects::dropHeld() {
    Transform* holder = parent.get();
    if (!holder || holder->childCount() == 0) return;
    for (Transform* child : holder->children())
        if (auto* held = child->gameObject().getComponentInChildren<interactable>(true)) {
            held->Drop();
            return;
        }
}

// An object without a glow is allowed, so a missing one is not reported.
void PickAbleObjects::setGlow(bool on) {
    if (Transform* g = glow.get()) g->gameObject().setActive(on);
}

PH_REGISTER_TYPE(pickableObject, "pickableObject", interactable) {
    t.field("interactionbtn", &pickableObject::interactionbtn);
    t.field("throwbtn", &pickableObject::throwbtn);
    t.field("DropBtn", &pickableObject::DropBtn);
}

PH_REGISTER_TYPE(PickAbleObjects, "PickAbleObjects", pickableObject) {
    t.field("position", &PickAbleObjects::position);
    t.field("rotation", &PickAbleObjects::rotation);
    t.field("scale", &PickAbleObjects::scale);
    t.field("TaskEvent", &PickAbleObjects::TaskEvent);
    t.field("glow", &PickAbleObjects::glow);
}
