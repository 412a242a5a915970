#include "antagonist/Punish.h"

#include "core/PlayerPrefsManager.h"

using namespace ph;

void Punish::ActivatePlayerPunishment(int PunishementIndex, int playerIndex) {
    if (PunishementIndex >= 0 && size_t(PunishementIndex) < PunishmentType.size() && PunishmentType[size_t(PunishementIndex)])
        PunishmentType[size_t(PunishementIndex)]->setActive(true);
    else
        Log::error(gameObject().name(), ": Punish has no punishment set ", PunishementIndex);
    if (playerIndex >= 0 && size_t(playerIndex) < Player.size() && Player[size_t(playerIndex)])
        Player[size_t(playerIndex)]->setActive(false);
    else
        Log::error(gameObject().name(), ": Punish has no player character ", playerIndex);
    if (DummyPlayers && DummyPlayerPosition)
        DummyPlayers->transform().setPositionAndRotation(DummyPlayerPosition->position(), DummyPlayerPosition->rotation());
}

void Punishement::onStateEnter(Animator& animator, int) {
    // Every entry chooses again.
    punish = animator.getComponent<Punish>();
    punishement = Random::range(0, 2);
    if (punish) punish->ActivatePlayerPunishment(punishement, PlayerPrefsManager::CharacterPref());
    else Log::error(animator.gameObject().name(), ": a punishment state found no Punish on the animator's object");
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
