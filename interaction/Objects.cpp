/*
 * Keeps the level's record of what is carried in step with the picks, drops and throws that
 * PickAbleObjects carries out. Objects fills the GameManager's Object slot and Doll its Doll slot,
 * each set on a pick and cleared on a drop or throw; Spear writes neither, but arms a landing
 * sound when let go. The picks share one order: test carriable, drop what is held, run the base
 * pick, then update slots and markers. Objects gets there only after its animation delay.
 */
#include "interaction/Objects.h"

#include "antagonist/EnemySightNew.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"

using namespace ph;

void setNavigationMarker(GameObject& object, bool enabled) {
    if (auto* m = object.getComponent<NavigationMarker>()) m->setEnabled(enabled);
}

void setMinimapMarker(GameObject& object, bool active) {
    if (auto* m = object.getComponent<MinimapMarker>()) m->active = active;
}

// ---- Objects --------------------------------------------------------------------------------

void Objects::Interact() {
    PickAbleObjects::Interact();
    // The pointer names the base method, but Pick is virtual, so the call lands in this class's
    // own override.
    offer(interactionbtn, "interactionbtn", &interactable::Pick);
}

void Objects::setAnimator(bool on) {
    if (auto* a = getComponent<Animator>()) a->setEnabled(on);
    else m_report.error(*this, "Animator", "no Animator on its object to play the pick with");
}

void Objects::Pick() {
    setAnimator(true);
    // Nothing is taken yet: with pickwithtime at 1.5 the carriable test and the pick itself run
    // 1.5 seconds after the tap.
    invoke(&Objects::PickWithTime, pickwithtime, "PickWithTime");
}

void Objects::PickWithTime() {
    // Switched off ahead of the test, so a refused pick does not leave the Animator running.
    setAnimator(false);
    if (!carriable()) return;
    dropHeld();
    PickAbleObjects::Pick();
    setNavigationMarker(gameObject(), false);
    if (GameManager* gm = gameManager()) {
        // Written after dropHeld, because the Drop of an Objects item clears this slot whatever it
        // holds and would wipe an earlier entry.
        gm->Object = &PickableObject->gameObject();
        gm->ActionDoneSound();
    }
    // Set after the base pick, so these flags have the last word: drop true and thro false leaves
    // the drop button alone on screen.
    if (Button* b = DropBtn.get()) b->gameObject().setActive(drop);
    if (Button* b = throwbtn.get()) b->gameObject().setActive(thro);
}

void Objects::Drop() {
    PickAbleObjects::Drop();
    if (GameManager* gm = gameManager()) gm->Object = nullptr;
    setNavigationMarker(gameObject(), true);
}

void Objects::Throw() {
    PickAbleObjects::Throw();
    if (GameManager* gm = gameManager()) gm->Object = nullptr;
    setNavigationMarker(gameObject(), true);
}

// ---- Doll -----------------------------------------------------------------------------------

void Doll::Interact() {
    PickAbleObjects::Interact();
    offer(interactionbtn, "interactionbtn", &interactable::Pick);
}

// Unlike Objects, the doll has no animation delay; it is taken within this call.
void Doll::Pick() {
    if (!carriable()) return;
    dropHeld();
    PickAbleObjects::Pick();
    if (GameManager* gm = gameManager()) gm->Doll = &PickableObject->gameObject();
}

void Doll::Drop() {
    PickAbleObjects::Drop();
    if (GameManager* gm = gameManager()) gm->Doll = nullptr;
}

void Doll::Throw() {
    PickAbleObjects::Throw();
    if (GameManager* gm = gameManager()) gm->Doll = nullptr;
}

// ---- Spear ----------------------------------------------------------------------------------

void Spear::Interact() {
    PickAbleObjects::Interact();
    offer(interactionbtn, "interactionbtn", &interactable::Pick);
    // The throw button shows the spear from now on, for whatever is thrown next too.
    GameManager* gm = gameManager();
    Button* b = m_report.need(throwbtn, *this, "throwbtn");
    if (!gm || !b) return;
    if (auto* image = b->getComponent<Image>()) image->setSprite(gm->spear);
}

void Spear::Pick() {
    if (!carriable()) return;
    dropHeld();
    PickAbleObjects::Pick();
    setMinimapMarker(gameObject(), false);
    setNavigationMarker(gameObject(), false);
}

void Spear::letGo() {
    // Arms one landing sound, which the next collision plays and disarms.
    DropSpear = true;
    if (auto* source = getComponent<AudioSource>()) source->setClip(SpearSFX);
    else m_report.error(*this, "AudioSource", "no AudioSource on its object for the landing sound");
    setMinimapMarker(gameObject(), true);
    setNavigationMarker(gameObject(), true);
}

void Spear::Drop() {
    PickAbleObjects::Drop();
    letGo();
}

void Spear::Throw() {
    PickAbleObjects::Throw();
    letGo();
}

namespace {

// She is hit when the collider touched, or one of its parents, carries her tag; her state
// machine sits on that object or above it.
EnemySightNew* teacherHitBy(const Collision& c, bool& tagged) {
    tagged = false;
    // The touched collider is preferred and the object is the fallback. With neither, both climbs
    // below are skipped and the result is an untagged null.
    Transform* from = c.collider ? &c.collider->transform() : (c.gameObject ? &c.gameObject->transform() : nullptr);
    for (Transform* t = from; t; t = t->parent())
        if (t->gameObject().compareTag("ScarryEnemy")) {
            tagged = true;
            break;
        }
    if (!tagged) return nullptr;
    // Starts again from the touched object, not from the tagged one. For a hand under a tagged
    // body under a root with EnemySightNew, the first climb stops at the body and this one goes on
    // to the root.
    for (Transform* t = from; t; t = t->parent())
        if (auto* sight = t->gameObject().getComponent<EnemySightNew>()) return sight;
    return nullptr;
}

}  // namespace

void Spear::onCollisionEnter(const Collision& collision) {
    // Set by teacherHitBy before it is read. It separates an ordinary surface, which needs no
    // message, from a tagged object that lacks its state machine.
    bool tagged;
    if (EnemySightNew* teacher = teacherHitBy(collision, tagged)) {
        teacher->Die();
        // The kill is immediate, while ConditionalEvents follow seven seconds later.
        invoke(&Spear::conditionalevent, 7.0f, "conditionalevent");
    } else if (tagged) {
        m_report.error(*this, "EnemySightNew", "hit an object tagged \"ScarryEnemy\" with no EnemySightNew on it or above it");
    }
    // Independent of what was hit: the first contact after a drop or throw sounds, and later ones
    // find the flag false and stay silent.
    if (DropSpear) {
        if (auto* source = getComponent<AudioSource>()) {
            source->setClip(SpearSFX);
            source->play();
        }
        DropSpear = false;
    }
}

void Spear::conditionalevent() { ConditionalEvents.invoke(); }

PH_REGISTER_TYPE(Objects, "Objects", PickAbleObjects) {
    t.field("drop", &Objects::drop);
    t.field("thro", &Objects::thro);
    t.field("pickwithtime", &Objects::pickwithtime);
    t.op("PickWithTime", &Objects::PickWithTime);
}

PH_REGISTER_TYPE(Doll, "Doll", PickAbleObjects) {}

PH_REGISTER_TYPE(Spear, "Spear", PickAbleObjects) {
    t.field("ConditionalEvents", &Spear::ConditionalEvents);
    t.field("DropSpear", &Spear::DropSpear);
    t.field("SpearSFX", &Spear::SpearSFX);
    t.op("conditionalevent", &Spear::conditionalevent);
}
