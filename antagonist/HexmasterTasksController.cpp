/*
 * Runs a routine task when her body touches its trigger. A contact goes through the held entry,
 * which lets it off at once or during a later stay; entered() then starts the routine and records
 * the task on her. start() takes her animator and sight component from the GameManager, and the
 * helpers near the end act through these, doing nothing when one is null. LerpObject() and
 * onDisable() break a task off through release().
 */
#include "antagonist/HexmasterTasksController.h"

#include "antagonist/EnemySightNew.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneChecks.h"
#include "platform/nav/PathAgent.h"
#include "platform/physics/Collider.h"

using namespace ph;

namespace {

// Her body, and nothing else: exactly a capsule on an object tagged "AI".
bool isHerBody(const Collider& other) { return other.compareTag("AI") && other.isExactly<CapsuleCollider>(); }

}  // namespace

// The body test comes first, so another collider touching the trigger cannot reset the held entry.
void HexmasterTasksController::onTriggerEnter(Collider& other) {
    if (isHerBody(other) && m_entry.enter(HerStates)) entered(other);
}

// If HerStates lists just PATROL and she enters in CHASE, enter() gives false and stay() gives
// false until she is back in PATROL; it then gives true once and drops the hold.
void HexmasterTasksController::onTriggerStay(Collider& other) {
    if (isHerBody(other) && m_entry.stay(HerStates)) entered(other);
}

void HexmasterTasksController::onTriggerExit(Collider& other) {
    if (isHerBody(other)) m_entry.exit();
}

// Her component comes from the collider itself, so CurrentTask is set even when start() found no
// antagonist.
void HexmasterTasksController::entered(Collider& her) {
    PerformTask();
    if (auto* sight = her.gameObject().getComponent<EnemySightNew>()) sight->CurrentTask = this;
}

void HexmasterTasksController::StopAll() {}

void HexmasterTasksController::start() {
    GameManager* gm = GameManager::Instance.get();
    GameObject* dreda = gm ? gm->Dreda.get() : nullptr;
    if (!dreda) {
        sceneError(*this, "GameManager.Dreda", "the task started before the antagonist was registered; it finds no antagonist");
        return;
    }
    HexmasterAnimator = dreda->getComponent<Animator>();
    HexmasterAIController = dreda->getComponent<EnemySightNew>();
}

void HexmasterTasksController::PerformTask() {
    // By name, so the most derived routine runs; every call starts one more.
    startRoutine("PerformingTask", PerformingTask());
}

void HexmasterTasksController::LerpObject() {
    // Asked before the stop, since afterwards nothing would tell whether a task was under way.
    const bool held = running();
    stopRoutines("PerformingTask");
    if (held) release();
}

void HexmasterTasksController::onDisable() {
    // The routines are still there now and end right after: a task that finished its own
    // last step gives back what it no longer holds, which changes nothing.
    if (running()) release();
}

// A task without its own routine just fires its event here and ends a frame later.
Routine HexmasterTasksController::PerformingTask() {
    Log::info("PerformingTask");
    PerformTaskEvent.invoke();
    co_await nextFrame();
}

void HexmasterTasksController::setAgentEnabled(bool on) {
    if (HexmasterAIController && HexmasterAIController->NewAi) HexmasterAIController->NewAi->setEnabled(on);
}

void HexmasterTasksController::setBool(const char* name, bool value) {
    if (HexmasterAnimator) HexmasterAnimator->setBool(name, value);
}

void HexmasterTasksController::setTrigger(const char* name) {
    if (HexmasterAnimator) HexmasterAnimator->setTrigger(name);
}

void HexmasterTasksController::incrementIndex() {
    if (HexmasterAIController) HexmasterAIController->IncrementIndex();
}

PH_REGISTER_TYPE(HexmasterTasksController, "HexmasterTasksController", ph::Behaviour) {
    t.probe([](HexmasterTasksController& task, std::string_view key) -> std::optional<json> {
        if (key != "running") return std::nullopt;
        return json(task.running());
    });
    t.field("HexmasterAnimator", &HexmasterTasksController::HexmasterAnimator);
    t.field("PerformTaskEvent", &HexmasterTasksController::PerformTaskEvent);
    t.field("HexmasterAIController", &HexmasterTasksController::HexmasterAIController);
    t.field("EventWait", &HexmasterTasksController::EventWait);
    t.field("HerStates", &HexmasterTasksController::HerStates);
    t.op("StopAll", &HexmasterTasksController::StopAll);
    t.op("PerformTask", &HexmasterTasksController::PerformTask);
    t.op("LerpObject", &HexmasterTasksController::LerpObject);
}
