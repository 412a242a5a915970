/*
 * Plays the sound of a blow and runs two separate death paths. playerDie swaps the player for the
 * rag doll at once and then, like GameOver, starts EndRoutine, which hands over to GameManager
 * about two seconds later. PlayerDieThroughZombie throws the rag doll through RagDollRoutine,
 * which does not call GameManager.
 */
#include "antagonist/PlayerDamage.h"

#include "core/GameManager.h"
#include "platform/physics/Rigidbody.h"

using namespace ph;

void PlayerDamage::start() {
    // An ordinary member, not a static: each component just points to itself.
    Instance = this;
    player = GameManager::Instance ? GameManager::Instance->Player : nullptr;
}

void PlayerDamage::ZombieAttack() {
    if (audiosource) audiosource->playOneShot(hit, 1.0f);
}

void PlayerDamage::placeRagDoll() {
    if (ragDoll && PlayerPosition)
        ragDoll->transform().setPositionAndRotation(PlayerPosition->transform().position(),
                                                    PlayerPosition->transform().rotation());
}

void PlayerDamage::playerDie() {
    // Overwrites the field that ZombieAttack and EndRoutine also use; with no AudioSource on this
    // object, both are silent from here on.
    audiosource = getComponent<AudioSource>();
    if (audiosource) {
        audiosource->setEnabled(true);
        audiosource->playOneShot(hit, 1.0f);
    }
    if (player)
        if (auto* rb = player->getComponent<Rigidbody>()) rb->setKinematic(true);
    Die = true;
    // The body is placed before the swap, so it is already at PlayerPosition when it appears.
    placeRagDoll();
    if (player) player->setActive(false);
    if (PlayerCamera) PlayerCamera->setActive(false);
    if (ragDoll) ragDoll->setActive(true);
    startRoutine("EndRoutine", EndRoutine());
}

void PlayerDamage::GameOver() { startRoutine("EndRoutine", EndRoutine()); }

// After playerDie, hit sounds at 0 s, hurtSound at 1 s, and the level ends at 2 s.
Routine PlayerDamage::EndRoutine() {
    co_await seconds(1.0);
    if (audiosource) audiosource->playOneShot(hurtSound, 1.0f);
    co_await seconds(1.0);
    if (GameManager* gm = GameManager::Instance.get()) gm->GameOver();
    Log::info("Die");
}

void PlayerDamage::PlayerDieThroughZombie() {
    // On the first call placeRagDoll runs after this and, when PlayerPosition is set, replaces the
    // turn with that object's rotation.
    if (ragDoll) ragDoll->transform().lookAt(transform().position() + Vec3::up());
    startRoutine("RagDollRoutine", RagDollRoutine());
}

Routine PlayerDamage::RagDollRoutine() {
    // The rag doll is thrown once per level; later calls only turn it.
    if (ragDollActive) {
        if (ragDoll) ragDoll->setActive(true);
        placeRagDoll();
        if (ragDoll)
            if (auto* rb = ragDoll->getComponent<Rigidbody>()) rb->addForce(Vec3::forward() * 300.0f);
        ragDollActive = false;
        if (player) player->setActive(false);
    }
    co_await seconds(1.0);
    co_await seconds(2.0);
}

PH_REGISTER_TYPE(PlayerDamage, "PlayerDamage", ph::Behaviour) {
    t.field("ragDollActive", &PlayerDamage::ragDollActive);
    t.field("ragDoll", &PlayerDamage::ragDoll);
    t.field("player", &PlayerDamage::player);
    t.field("Die", &PlayerDamage::Die);
    t.field("Instance", &PlayerDamage::Instance);
    t.field("PlayerPosition", &PlayerDamage::PlayerPosition);
    t.field("audiosource", &PlayerDamage::audiosource);
    t.field("hit", &PlayerDamage::hit);
    t.field("hurtSound", &PlayerDamage::hurtSound);
    t.field("PlayerCamera", &PlayerDamage::PlayerCamera);
    t.op("ZombieAttack", &PlayerDamage::ZombieAttack);
    t.op("playerDie", &PlayerDamage::playerDie);
    t.op("GameOver", &PlayerDamage::GameOver);
    t.op("PlayerDieThroughZombie", &PlayerDamage::PlayerDieThroughZombie);
}
