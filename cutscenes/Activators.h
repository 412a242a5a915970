// Small behaviours that switch scene objects on and off at the right moment: after a delay once
// they are asked to or once they start, when they are created, or for the character the player
// chose. Delays are delayed calls of the named operation in scaled game time, so a pause holds
// them.
#pragma once

#include <vector>

#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"

namespace ph {
class NavMeshAgent;
}

// Asked by content (OnEnabled), hides its own object 1 s later.
class SetActive1 : public ph::Behaviour {
public:
    void OnEnabled();
    void ActiveFalseFun();
};

// Hides its own object 3.5 s after it starts.
class CamFalse3s : public ph::Behaviour {
public:
    void start() override;
    void False();
};

// Destroys its own object 7 s after it starts.
class ActiveSelfFalse : public ph::Behaviour {
public:
    void start() override;
};

// Sets a follower going 5 s after it starts: its navigation agent and its FollowAi come on.
class AnimTrue : public ph::Behaviour {
public:
    ph::Ref<ph::NavMeshAgent> agent;

    void start() override;
    void True();

private:
    ph::ReportOnce m_report;
};

// Fires its list once, when its object is created.
class enemyActiveEvents : public ph::Behaviour {
public:
    ph::EventList enemyactiveevents;

    void awake() override { enemyactiveevents.invoke(); }
};

// Switches the environment root on when its object is created.
class EnvActivator : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> Env;

    void awake() override;

private:
    ph::ReportOnce m_report;
};

// Switches the chosen character's entry on or off on request; the others stay as they are.
class PlayerActivation : public ph::Behaviour {
public:
    std::vector<ph::Ref<ph::GameObject>> Players;  // by character choice

    void ActivateCurrentPlayer(bool status);

private:
    ph::ReportOnce m_report;
};

// Switches the chosen character's set-piece model on each time its object comes on, or on
// request. It never switches one off.
class DummyPlayerActivator : public ph::Behaviour {
public:
    std::vector<ph::Ref<ph::GameObject>> DummyPlayers;  // by character choice

    void onEnable() override { ActivateDummyPlayer(); }
    void ActivateDummyPlayer();

private:
    ph::ReportOnce m_report;
};

// The entry of `array` for the stored character choice, or null with one error naming the
// field (an entry missing for a character that can be chosen is a scene error).
ph::GameObject* chosenEntry(const std::vector<ph::Ref<ph::GameObject>>& array, const ph::Behaviour& owner,
                            const char* field, ph::ReportOnce& report);
