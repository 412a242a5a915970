/*
 * Turns one random draw into a staged scene: Punishement draws on state entry, has the Punish
 * beside the Animator swap the objects, and gives the animator the same number, so animation and
 * props agree.
 */
#include "antagonist/Punish.h"

#include "core/PlayerPrefsManager.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

// The steps are independent: a null entry skips just its own switch.
void Punish::ActivatePlayerPunishment(int PunishementIndex, int playerIndex) {
    if (GameObject* set = requiredEntry(PunishmentType, PunishementIndex, *this, "PunishmentType")) set->setActive(true);
    if (GameObject* character = requiredEntry(Player, playerIndex, *this, "Player")) character->setActive(false);
    if (DummyPlayers && DummyPlayerPosition)
        DummyPlayers->transform().setPositionAndRotation(DummyPlayerPosition->position(), DummyPlayerPosition->rotation());
}

void Punishement::onStateEnter(Animator& animator, int) {
    // Every entry chooses again.
    punish = animator.getComponent<Punish>();
    // The upper bound is excluded, so this gives 0 or 1, and PunishmentType needs an entry for
    // both.
    punishement = Random::range(0, 2);
    if (punish) punish->ActivatePlayerPunishment(punishement, PlayerPrefsManager::CharacterPref());
    else sceneError(animator, "Punish", "a punishment state found no Punish on the animator's object");
    // Set even when no Punish was found, so the animator still gets its number.
    animator.setInteger("Punishment", punishement);
}

PH_REGISTER_TYPE(Punish, "Punish", ph::Behaviour) {
    t.field("DummyPlayers", &Punish::DummyPlayers);
    t.field("PunishmentType", &Punish::PunishmentType);
    t.field("Player", &Punish::Player);
    t.field("DummyPlayerPosition", &Punish::DummyPlayerPosition);
    t.op("ActivatePlayerPunishment", &Punish::ActivatePlayerPunishment);
}

PH_REGISTER_TYPE(Punishement, "Punishement", ph::StateMachineBehaviour) {
    t.field("punishement", &Punishement::punishement);
    t.field("punish", &Punishement::punish);
}
