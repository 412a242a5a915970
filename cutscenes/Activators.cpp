/*
 * Small switches that turn scene objects on or off, either after a fixed delay or when called. The
 * timed ones act on their own object: they hide it, destroy it or set its agent going.
 * PlayerActivation and DummyPlayerActivator pick their object through chosenEntry, by the stored
 * character choice, and PlayerActivation also records it as the level controller's StandIn.
 * Missing references are reported and the step is skipped.
 */
#include "cutscenes/Activators.h"

#include <string>

#include "antagonist/FollowAi.h"
#include "core/GameManager.h"
#include "core/PlayerPrefsManager.h"
#include "platform/nav/NavMeshAgent.h"

// ---- SetActive1, CamFalse3s, ActiveSelfFalse --------------------------------------------------

void SetActive1::OnEnabled() { invoke(&SetActive1::ActiveFalseFun, 1.0f, "ActiveFalseFun"); }
// Comes 1 second after OnEnabled, and is also registered as an operation in its own right.
void SetActive1::ActiveFalseFun() { gameObject().setActive(false); }

// The delay is 3.5 seconds, whatever the class name suggests, and it counts from start, not from
// enabling as in SetActive1.
void CamFalse3s::start() { invoke(&CamFalse3s::False, 3.5f, "False"); }
void CamFalse3s::False() { gameObject().setActive(false); }

// The object is destroyed, not merely switched off, so it cannot be activated again afterwards.
void ActiveSelfFalse::start() { world().destroy(&gameObject(), 7.0f); }

// ---- AnimTrue ---------------------------------------------------------------------------------

void AnimTrue::start() {
    // Replaces whatever the scene set in agent. The reference is kept for the delayed call, which
    // tests it again because 5 seconds pass in between.
    agent = ph::Ref<ph::NavMeshAgent>(getComponent<ph::NavMeshAgent>());
    invoke(&AnimTrue::True, 5.0f, "True");
}

void AnimTrue::True() {
    ph::NavMeshAgent* a = agent.get();
    FollowAi* follow = getComponent<FollowAi>();
    // Both parts are checked before giving up, so two missing parts give two messages. Unless both
    // are present neither is enabled.
    if (!a) m_report.error(*this, "agent", "agent: no NavMeshAgent on the object to set going");
    if (!follow) m_report.error(*this, "FollowAi", "no FollowAi on the object to set going");
    if (!a || !follow) return;
    // The agent goes on first, so FollowAi is not enabled while its agent is still off.
    a->setEnabled(true);
    follow->setEnabled(true);
}

// ---- EnvActivator, PlayerActivation, DummyPlayerActivator -------------------------------------

void EnvActivator::awake() {
    if (ph::GameObject* env = m_report.need(Env, *this, "Env")) env->setActive(true);
}

// Null stands for a choice outside the array as well as for an empty slot, so callers have one
// test to make. With two entries, choices 0 and 1 are looked up, while -1 and 2 are reported.
ph::GameObject* chosenEntry(const std::vector<ph::Ref<ph::GameObject>>& array, const ph::Behaviour& owner,
                            const char* field, ph::ReportOnce& report) {
    const int choice = PlayerPrefsManager::CharacterPref();
    if (choice < 0 || size_t(choice) >= array.size()) {
        report.error(owner, field, std::string(field) + ": no entry for the chosen character " + std::to_string(choice) +
                                       " (" + std::to_string(array.size()) + " entries)");
        return nullptr;
    }
    ph::GameObject* o = array[size_t(choice)].get();
    if (!o) report.error(owner, field, std::string(field) + "[" + std::to_string(choice) + "]: not set");
    return o;
}

void PlayerActivation::ActivateCurrentPlayer(bool status) {
    ph::GameObject* o = chosenEntry(Players, *this, "Players", m_report);
    if (!o) return;
    o->setActive(status);
    // The chosen character's double is the kid's stand-in while it is on: she sees it as the
    // kid whenever the kid itself is off (pushing the barrier).
    if (GameManager* gm = GameManager::Instance.get()) {
        if (status) gm->StandIn = o;
        else if (gm->StandIn.get() == o) gm->StandIn = nullptr;
    }
}

// Unlike ActivateCurrentPlayer, this only switches on and leaves the controller's StandIn
// untouched.
void DummyPlayerActivator::ActivateDummyPlayer() {
    if (ph::GameObject* o = chosenEntry(DummyPlayers, *this, "DummyPlayers", m_report)) o->setActive(true);
}

// ---- Registration -----------------------------------------------------------------------------

PH_REGISTER_TYPE(SetActive1, "SetActive1", ph::Behaviour) {
    t.op("OnEnabled", &SetActive1::OnEnabled);
    t.op("ActiveFalseFun", &SetActive1::ActiveFalseFun);
}

PH_REGISTER_TYPE(CamFalse3s, "CamFalse3s", ph::Behaviour) { t.op("False", &CamFalse3s::False); }

PH_REGISTER_TYPE(ActiveSelfFalse, "ActiveSelfFalse", ph::Behaviour) {}

PH_REGISTER_TYPE(AnimTrue, "AnimTrue", ph::Behaviour) {
    t.field("agent", &AnimTrue::agent);
    t.op("True", &AnimTrue::True);
}

PH_REGISTER_TYPE(enemyActiveEvents, "enemyActiveEvents", ph::Behaviour) {
    t.field("enemyactiveevents", &enemyActiveEvents::enemyactiveevents);
}

PH_REGISTER_TYPE(EnvActivator, "EnvActivator", ph::Behaviour) { t.field("Env", &EnvActivator::Env); }

PH_REGISTER_TYPE(PlayerActivation, "PlayerActivation", ph::Behaviour) {
    t.field("Players", &PlayerActivation::Players);
    t.op("ActivateCurrentPlayer", &PlayerActivation::ActivateCurrentPlayer);
}

PH_REGISTER_TYPE(DummyPlayerActivator, "DummyPlayerActivator", ph::Behaviour) {
    t.field("DummyPlayers", &DummyPlayerActivator::DummyPlayers);
    t.op("ActivateDummyPlayer", &DummyPlayerActivator::ActivateDummyPlayer);
}
