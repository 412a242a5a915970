// The punishment after a capture: entering a punishment state of her animator picks one of two
// punishments, and the player character is swapped for a double that acts it out with her.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Core.h"

class Punish : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> DummyPlayers;
    std::vector<ph::Ref<ph::GameObject>> PunishmentType;
    std::vector<ph::Ref<ph::GameObject>> Player;
    ph::Ref<ph::Transform> DummyPlayerPosition;

    void ActivatePlayerPunishment(int PunishementIndex, int playerIndex);
};

// Attached to the punishment state of her animator controller.
class Punishement : public ph::StateMachineBehaviour {
public:
    int punishement = 0;
    ph::Ref<Punish> punish;

    void onStateEnter(ph::Animator& animator, int layer) override;
};
