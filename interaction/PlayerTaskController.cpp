/*
 * Runs a task spot through Idle, Working and Done. Trigger events and the per-frame update compare
 * the item in hand with the required one and show or hide the shared action button; its tap
 * reaches PerformTask, which starts the timed PerformingTask routine of the concrete spot. Leaving
 * while Working stops that routine and calls undoWork, whereas after finishTask the routine runs
 * on to its end. Setup has to come first, since it fetches the button, animator and hint that the
 * rest uses.
 */
#include "interaction/PlayerTaskController.h"

#include "antagonist/EnemySightNew.h"
#include "antagonist/HexmasterTasksController.h"
#include "core/GameManager.h"
#include "cutscenes/DialogueManager.h"
#include "interaction/HelpHint.h"
#include "interaction/InventoryManager.h"
#include "interaction/Item.h"
#include "interaction/PlayerInteractionsController.h"
#include "platform/anim/Animator.h"
#include "platform/motor/UserControl.h"
#include "platform/ui/TextRoutes.h"

using namespace ph;

// ---- The common flow ------------------------------------------------------------------------

void PlayerTaskController::Setup() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        m_report.error(*this, "GameManager", "no GameManager is registered: the spot has no player, button or teacher");
        return;
    }
    if (GameObject* player = gm->Player.get()) PlayerAnimator = player->getComponent<Animator>();
    ActionBtn = gm->ActionButton;
    if (GameObject* her = gm->Dreda.get()) sightNew = her->getComponent<EnemySightNew>();
    // A hint on the spot is the spot's to show: the task's line while it is on offer.
    m_hint = getComponent<HelpHint>();
    if (HelpHint* h = m_hint.get()) h->driveBySpot();
}

void PlayerTaskController::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    // enter is true only for the first collider, so a second one tagged Player does not renew the
    // offer.
    if (m_presence.enter(other)) refreshOffer(true);
}

void PlayerTaskController::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (m_presence.leave(other)) left();
}

void PlayerTaskController::update() {
    // A task started with nobody in the spot (by the scene) runs on; only a player who was in
    // can walk away from it.
    if (!m_wasInside) return;
    if (!m_presence.any()) {
        // Gone without a word: switched off or swapped for a double.
        left();
        return;
    }
    // Picking up or dropping the item inside the spot raises no trigger event, so readiness is
    // polled here.
    if (m_phase == Phase::Idle) refreshOffer(false);
}

void PlayerTaskController::left() {
    m_wasInside = false;
    // breakOff applies only to Working: a Done spot keeps its phase, and its routine may still be
    // waiting on later steps.
    if (m_phase == Phase::Working) breakOff();
    withdraw();
}

void PlayerTaskController::refreshOffer(bool entered) {
    // Set ahead of the phase check, so a player who walks in on a running task can still break it
    // off by leaving.
    if (entered) m_wasInside = true;
    if (m_phase != Phase::Idle) return;
    const bool now = ready();
    // Frames without a change stop here; an entry goes on regardless, so the hint and the listener
    // are set afresh.
    if (!entered && now == m_offered) return;
    if (HelpHint* h = m_hint.get()) h->Show(now);
    if (!now) {
        if (m_offered) withdraw();
        return;
    }
    Button* b = m_report.need(ActionBtn, *this, "ActionBtn");
    // m_offered stays false without a button, so the next frame tries again while the error is
    // said once.
    if (!b) return;
    b->gameObject().setActive(true);
    // The button comes from the GameManager and serves other users too; clearing it first makes
    // one tap start one task.
    b->removeAllListeners();
    // The listener holds a Ref rather than a bare this, and checks it at the tap, because the
    // button can outlive the spot.
    Ref<PlayerTaskController> self(this);
    b->addListener([self] {
        if (PlayerTaskController* spot = self.get()) spot->PerformTask();
    });
    m_offered = true;
}

void PlayerTaskController::withdraw() {
    // Only the spot that made the offer may take it back; otherwise it would hide a button that
    // someone else has put to use.
    if (!m_offered) return;
    m_offered = false;
    if (Button* b = ActionBtn.get()) {
        b->gameObject().setActive(false);
        b->removeAllListeners();
    }
}

void PlayerTaskController::StopAll() {
    // This also ends a routine that is past finishTask and waiting for its later steps; the phase
    // then stays Done.
    stopRoutines("PerformingTask");
    // Stopped before its work was done, the task can be done again.
    if (m_phase == Phase::Working) m_phase = Phase::Idle;
}

Transform* PlayerTaskController::itemInHand() {
    InventoryManager* inventory = InventoryManager::instance.get();
    PlayerInteractionsController* c = inventory ? inventory->interactionsController.get() : nullptr;
    if (!c) {
        m_report.error(*this, "interactionsController", "no interaction controller is registered with the inventory: the player holds nothing");
        return nullptr;
    }
    return c->Item.get();
}

// Compares identity, null included: a spot with no ObjectRequired is ready only while the hand is
// empty.
bool PlayerTaskController::ready() { return ObjectRequired.get() == itemInHand(); }

void PlayerTaskController::PerformTask() {
    if (m_phase != Phase::Idle) return;  // under way, or done
    // Tested again because the call can also come through the registered operation, without an
    // offer before it.
    if (!ready()) {
        if (DialogueManager* d = DialogueManager::Instance.get()) d->LoadDialogue(kPickLine);
        else m_report.error(*this, "DialogueManager", "no DialogueManager is registered to say which item is needed");
        return;
    }
    // The phase is Working before TaskEvent fires, so a listener that calls PerformTask again is
    // turned away.
    beginTask();
    TaskEvent.invoke();
    // withdraw acts only on this spot's own offer; this hides the button however the task was
    // started.
    if (Button* b = ActionBtn.get()) b->gameObject().setActive(false);
}

void PlayerTaskController::beginTask() {
    // Leaving Idle first keeps update from offering again, and a phase that the routine sets later
    // is not overwritten.
    m_phase = Phase::Working;
    withdraw();
    startRoutine("PerformingTask", PerformingTask());
}

void PlayerTaskController::finishTask() {
    m_phase = Phase::Done;
    if (HelpHint* h = m_hint.get()) h->Finish();
}

void PlayerTaskController::breakOff() {
    // Stopped before the undo, so no later step of the routine can change what undoWork has put
    // back.
    stopRoutines("PerformingTask");
    abandon();
}

void PlayerTaskController::abandon() {
    undoWork();
    m_phase = Phase::Idle;
    Log::info("task broken off at ", gameObject().name());
}

// A plain spot has no timed work: its effect is what TaskEvent does, and it is done one frame
// later.
Routine PlayerTaskController::PerformingTask() {
    co_await nextFrame();
    finishTask();
}

Animator* PlayerTaskController::animator(const char* step) {
    Animator* a = PlayerAnimator.get();
    // The key is the same for every step, so only the first step skipped is named in the log.
    if (!a) m_report.error(*this, "PlayerAnimator", std::string("PlayerAnimator is not set (") + step + " skipped)");
    return a;
}

void PlayerTaskController::PutObjectUp() {
    if (Animator* a = animator("PutObjectUp")) a->setTrigger("PutObjectUp");
}

// ---- Oiling the treadmill -------------------------------------------------------------------

void PlayerTreadmillOiling::PerformTask() {
    // No TaskEvent here, unlike the base: the routine fires it one second into the pose.
    if (phase() == Phase::Idle) beginTask();
}

Routine PlayerTreadmillOiling::PerformingTask() {
    if (Animator* a = animator("the oiling pose")) {
        // Saved before it is zeroed, so undoWork can restore the weight that was there.
        m_layerWeight = a->getLayerWeight(1);
        a->setBool(AnimationBool, true);
        a->setLayerWeight(1, 0.0f);
    }
    co_await seconds(1.0);
    TaskEvent.invoke();
    co_await seconds(3.0);
    // Reached 4 seconds in (1 + 3). Leaving at 3 seconds breaks the task off; leaving at 5 does
    // not, and the last step still comes at 9.
    finishTask();
    AfterTaskDoneEvent.invoke();
    if (GameManager* gm = GameManager::Instance.get()) gm->TaskDone = true;
    co_await seconds(5.0);
    // She leaves what she is doing for the movement point this task sends her to.
    if (EnemySightNew* her = m_report.need(sightNew, *this, "sightNew")) {
        if (HexmasterTasksController* task = her->CurrentTask.get()) task->StopAll();
        her->SetSpecificIndex(ThisTask);
    }
    Log::info("TaskEvent is invoked");
}

void PlayerTreadmillOiling::undoWork() {
    if (Animator* a = PlayerAnimator.get()) {
        a->setBool(AnimationBool, false);
        a->setLayerWeight(1, m_layerWeight);
    }
}

// ---- Putting an item down -------------------------------------------------------------------

void PuttingObject::PerformTask() { PlayerTaskController::PerformTask(); }

Routine PuttingObject::PerformingTask() {
    if (Animator* a = animator("PutObjectUp")) a->setTrigger("PutObjectUp");
    co_await seconds(1.0);
    InventoryManager* inventory = InventoryManager::instance.get();
    PlayerInteractionsController* c = inventory ? inventory->interactionsController.get() : nullptr;
    if (!c) {
        m_report.error(*this, "interactionsController", "no interaction controller is registered with the inventory: nothing to put down");
        co_return;
    }
    // Read after the wait, since the hand may have changed, and kept in a local because Drop
    // empties c->Item.
    Transform* item = c->Item.get();
    // Put away meanwhile (dropped, or into the bag): there is nothing to put down.
    if (!item || item != ObjectRequired.get()) {
        abandon();
        co_return;
    }
    // Used: it stays where it is put, and no pick offers it again.
    if (auto* settings = item->gameObject().getComponent<Item>()) settings->TaskCompleted();
    // Comes after TaskCompleted, because a freed hand gets the nearest item in play offered, which
    // would be this one. The final position is set afterwards, so it overrides where the drop left
    // the item.
    c->Drop();
    if (Transform* at = m_report.need(ObjectPosition, *this, "ObjectPosition"))
        item->setPositionAndRotation(at->position(), at->rotation());
    finishTask();
    AfterTaskDoneEvent.invoke();
}

// ---- Opening a tyre -------------------------------------------------------------------------

void TyreOpening::Setup() {
    // The base goes first: it finds PlayerAnimator, whose object also carries the UserControl.
    PlayerTaskController::Setup();
    if (Animator* a = PlayerAnimator.get()) userControl = a->getComponent<UserControl>();
}

Routine TyreOpening::PerformingTask() {
    UserControl* control = m_report.need(userControl, *this, "userControl");
    // Control stays off for the two seconds of work; the routine gives it back at the end,
    // undoWork when the player leaves early.
    if (control) control->setEnabled(false);
    if (Animator* a = animator("Work")) a->setTrigger("Work");
    if (GameObject* tyre = m_report.need(CarTire, *this, "CarTire")) {
        Vec3 at = tyre->transform().position();
        // Looks at the tyre at this object's own height, so it turns without tilting: from height
        // 1.0, a tyre at 0.3 is aimed at as if at 1.0.
        transform().lookAt(Vec3(at.x, transform().position().y, at.z));
    }
    co_await seconds(2.0);
    // Fetched anew from the Ref, as the tyre may have gone during the wait.
    if (GameObject* tyre = CarTire.get()) tyre->setActive(false);
    if (GameObject* opened = m_report.need(OpenedTire, *this, "OpenedTire")) opened->setActive(true);
    if (UserControl* c = userControl.get()) c->setEnabled(true);
    finishTask();
    AfterTaskDoneEvent.invoke();
}

void TyreOpening::undoWork() {
    if (UserControl* c = userControl.get()) c->setEnabled(true);
}

// ---- Registration ---------------------------------------------------------------------------

// The line it types when the player tries the task empty-handed, for the content check.
static const bool g_texts = (ph::TextRoutes::addTexts<PlayerTaskController>([](const PlayerTaskController& t, std::vector<ph::TextUse>& out) {
                                 const DialogueManager* d = ph::TextRoutes::find<DialogueManager>(t);
                                 // The line is listed even without a DialogueManager, then with a
                                 // null target.
                                 out.push_back({d ? d->Dialogue.get() : nullptr, PlayerTaskController::kPickLine, ""});
                             }),
                             true);

PH_REGISTER_TYPE(PlayerTaskController, "PlayerTaskController", ph::Behaviour) {
    t.field("TaskEvent", &PlayerTaskController::TaskEvent);
    t.field("AfterTaskDoneEvent", &PlayerTaskController::AfterTaskDoneEvent);
    t.field("PlayerAnimator", &PlayerTaskController::PlayerAnimator);
    t.field("ActionBtn", &PlayerTaskController::ActionBtn);
    t.field("AnimationBool", &PlayerTaskController::AnimationBool);
    t.field("sightNew", &PlayerTaskController::sightNew);
    t.field("ThisTask", &PlayerTaskController::ThisTask);
    t.field("ObjectRequired", &PlayerTaskController::ObjectRequired);
    // These operations point to virtual methods, so a derived spot's override runs without being
    // registered again.
    t.op("StopAll", &PlayerTaskController::StopAll);
    t.op("PerformTask", &PlayerTaskController::PerformTask);
    t.op("PutObjectUp", &PlayerTaskController::PutObjectUp);
}

PH_REGISTER_TYPE(PlayerTreadmillOiling, "PlayerTreadmillOiling", PlayerTaskController) {}

PH_REGISTER_TYPE(PuttingObject, "PuttingObject", PlayerTaskController) {
    t.field("ObjectPosition", &PuttingObject::ObjectPosition);
}

PH_REGISTER_TYPE(TyreOpening, "TyreOpening", PlayerTaskController) {
    t.field("CarTire", &TyreOpening::CarTire);
    t.field("OpenedTire", &TyreOpening::OpenedTire);
    t.field("userControl", &TyreOpening::userControl);
}
