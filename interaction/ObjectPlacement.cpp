#include "interaction/ObjectPlacement.h"

#include "core/GameManager.h"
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
}

void ObjectPlacement::onTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->Object || !other.compareTag("Player")) return;
    Log::info("triggerenter");
    Button* b = m_report.need(interactionBtn, *this, "interactionBtn");
    if (!b) return;
    b->gameObject().setActive(true);
    b->removeAllListeners();
    Ref<ObjectPlacement> self(this);
    b->addListener([self] {
        if (ObjectPlacement* spot = self.get()) spot->objectPlacement();
    });
}

void ObjectPlacement::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    Log::info("triggerexit");
    // The listener stays: a tap that comes late finds the slot empty and says so.
    if (Button* b = interactionBtn.get()) b->gameObject().setActive(false);
}

void ObjectPlacement::objectPlacement() {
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
    if (GameObject* copy = m_report.need(Object, *this, "Object")) copy->setActive(true);
    if (Button* b = interactionBtn.get()) b->gameObject().setActive(false);
    // Gone from the player's hands at once, though the object itself goes at the end of the frame.
    carried->setActive(false);
    world().destroy(carried);
    gm->Object = nullptr;
    if (Button* b = DropBtn.get()) b->gameObject().setActive(false);
    if (Button* b = ThrowBtn.get()) b->gameObject().setActive(false);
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
