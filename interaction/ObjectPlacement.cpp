/*
 * Runs a spot where the player swaps the carried object for a prepared copy. Trigger events and
 * update both lead to refreshOffer, which shows or withdraws the shared PUT button as the
 * GameManager's `Object` slot fills and empties. A tap runs objectPlacement, which makes the swap,
 * empties the slot and starts the routine that fires the spot's events. m_wasInside, m_offered and
 * m_done carry the state between these calls, and once m_done is set no offer is made again.
 */
#include "interaction/ObjectPlacement.h"

#include "core/GameManager.h"
#include "interaction/HelpHint.h"
#include "platform/ui/TextRoutes.h"

using namespace ph;

void ObjectPlacement::start() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        m_report.error(*this, "GameManager", "no GameManager is registered: the spot has no buttons");
        return;
    }
    interactionBtn = gm->ActionButton1;
    DropBtn = gm->DropBtn;
    ThrowBtn = gm->ThrowBtn;
    // A hint on the spot is the spot's to show: its line while PUT is on offer.
    m_hint = getComponent<HelpHint>();
    // Told at start, so that walking in does not make the hint show `Text` by itself while the
    // player's hands are empty.
    if (HelpHint* h = m_hint.get()) h->driveBySpot();
}

bool ObjectPlacement::carrying() const {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->Object;
}

void ObjectPlacement::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (m_presence.enter(other)) refreshOffer(true);
}

void ObjectPlacement::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (!m_presence.leave(other)) return;
    Log::info("triggerexit");
    m_wasInside = false;
    withdraw();
}

void ObjectPlacement::update() {
    if (!m_wasInside) return;
    if (!m_presence.any()) {
        // Gone without a word: switched off or swapped for a double.
        m_wasInside = false;
        withdraw();
        return;
    }
    refreshOffer(false);
}

void ObjectPlacement::refreshOffer(bool entered) {
    if (entered) m_wasInside = true;
    if (m_done) return;
    const bool now = carrying();
    // An entry always goes on, so that the hint's line is written; the per-frame call goes on only
    // after a change. Picking something up inside the spot makes `now` true while m_offered is
    // false, and PUT appears.
    if (!entered && now == m_offered) return;
    if (HelpHint* h = m_hint.get()) h->Show(now);
    if (!now) {
        withdraw();
        return;
    }
    if (entered) Log::info("triggerenter");
    Button* b = m_report.need(interactionBtn, *this, "interactionBtn");
    if (!b) return;
    b->gameObject().setActive(true);
    // The button is shared, so whatever another user hung on it must go, or one tap would do both
    // things.
    b->removeAllListeners();
    Ref<ObjectPlacement> self(this);
    b->addListener([self] {
        if (ObjectPlacement* spot = self.get()) spot->objectPlacement();
    });
    m_offered = true;
}

void ObjectPlacement::withdraw() {
    // The shared button is hidden only if this spot put it up; otherwise leaving the area could
    // take away someone else's offer.
    if (!m_offered) return;
    m_offered = false;
    // The listener stays: a tap that comes late finds the slot empty and says so.
    if (Button* b = interactionBtn.get()) b->gameObject().setActive(false);
}

void ObjectPlacement::objectPlacement() {
    if (m_done) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        m_report.error(*this, "GameManager", "no GameManager is registered: the spot has no buttons");
        return;
    }
    GameObject* carried = gm->Object.get();
    if (!carried) {
        if (RichText* help = m_report.need(gm->HelpText, *this, "GameManager.HelpText")) help->setText(HelpText);
        return;
    }
    // Set ahead of the swap, so a second tap returns at the top and refreshOffer offers nothing
    // more.
    m_done = true;
    if (GameObject* copy = m_report.need(Object, *this, "Object")) copy->setActive(true);
    withdraw();
    // withdraw does nothing when no offer stood, as when content calls this op directly; the
    // button goes in that case too.
    if (Button* b = interactionBtn.get()) b->gameObject().setActive(false);
    // Gone from the player's hands at once, though the object itself goes at the end of the frame.
    carried->setActive(false);
    world().destroy(carried);
    // With the slot empty, carrying() turns false for other spots as well.
    gm->Object = nullptr;
    if (Button* b = DropBtn.get()) b->gameObject().setActive(false);
    if (Button* b = ThrowBtn.get()) b->gameObject().setActive(false);
    if (HelpHint* h = m_hint.get()) h->Finish();
    startRoutine("placed", placed());
}

Routine ObjectPlacement::placed() {
    objectplacementtrigger.invoke();
    co_await seconds(float(eventwait));
    WaitEvent.invoke();
}

void ObjectPlacement::particle_active(GameObject* particle) {
    startRoutine("particle_active", showParticle(Ref<GameObject>(particle)));
}

// The Ref is taken by value so that it lives in the routine through the wait; the particle may be
// gone by then, hence the test.
Routine ObjectPlacement::showParticle(Ref<GameObject> particle) {
    co_await seconds(float(patime));
    if (GameObject* p = particle.get()) p->setActive(true);
}

// The hint the spot writes into the help line, for the content check.
static const bool g_texts = (ph::TextRoutes::addTexts<ObjectPlacement>([](const ObjectPlacement& p, std::vector<ph::TextUse>& out) {
                                 const GameManager* gm = ph::TextRoutes::find<GameManager>(p);
                                 out.push_back({gm ? gm->HelpText.get() : nullptr, p.HelpText, "/HelpText"});
                             }),
                             true);

PH_REGISTER_TYPE(ObjectPlacement, "ObjectPlacement", interactable) {
    t.field("interactionBtn", &ObjectPlacement::interactionBtn);
    t.field("DropBtn", &ObjectPlacement::DropBtn);
    t.field("ThrowBtn", &ObjectPlacement::ThrowBtn);
    t.field("Object", &ObjectPlacement::Object);
    t.field("objectplacementtrigger", &ObjectPlacement::objectplacementtrigger);
    t.field("WaitEvent", &ObjectPlacement::WaitEvent);
    t.field("HelpText", &ObjectPlacement::HelpText);
    t.field("patime", &ObjectPlacement::patime);
    t.field("eventwait", &ObjectPlacement::eventwait);
    t.op("objectPlacement", &ObjectPlacement::objectPlacement);
    t.op("particle_active", &ObjectPlacement::particle_active);
}
