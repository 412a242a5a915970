/*
 * Routes solid contacts and trigger overlaps by an object tagged "Player" into touched(), which
 * counts on GameManager and may alert Dreda's EnemySightNew.
 */
#include "antagonist/PumpkinTrigger.h"

#include "antagonist/EnemySightNew.h"
#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"

using namespace ph;

void PumpkinTrigger::onCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->compareTag("Player")) touched();
}

void PumpkinTrigger::onTriggerEnter(Collider& other) {
    if (other.compareTag("Player")) touched();
}

void PumpkinTrigger::touched() {
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        // The count is the level's, shared by all its pumpkins.
        gm->c += 1;
        // The count is raised first: from 0, the first touch gives 1 and no alarm, the second
        // gives 2 and sets it.
        if (gm->c > 1) {
            EnemySightNew* sight = gm->Dreda ? gm->Dreda->getComponent<EnemySightNew>() : nullptr;
            if (sight) sight->SetAlarm(&transform());
        }
    }
    if (auto* sound = getComponent<AudioSource>()) sound->play();
}

PH_REGISTER_TYPE(PumpkinTrigger, "PumpkinTrigger", ph::Behaviour) {}
