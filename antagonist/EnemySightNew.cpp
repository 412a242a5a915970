#include "antagonist/EnemySightNew.h"

#include "antagonist/HexmasterTasksController.h"
#include "core/GameManager.h"
#include "core/PlayerPrefsManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneChecks.h"
#include "platform/gfx/Renderer.h"
#include "platform/motor/ThirdPersonCharacter.h"
#include "platform/motor/UserControl.h"
#include "platform/nav/PathAgent.h"

using namespace ph;

namespace {

// Half the sight lane's width: the cast sphere's radius.
constexpr float kSightRadius = 0.5f;
// A chase that gets her no farther than this in this many seconds cannot be finished (the kid out
// of her reach, a shut door she cannot open between them): she gives it up.
constexpr float kChaseStallDistance = 0.5f;
constexpr float kChaseStallTime = 5.0f;
// For a while after, a kid still within this of where she gave up is out of her reach to her:
// seeing the kid there starts no new chase, unless the kid is within her arm's reach.
constexpr float kGaveUpRadius = 1.0f;
constexpr double kGaveUpFor = 20.0;

}  // namespace

// ---- Set-up and the state loop ------------------------------------------------------------------

void EnemySightNew::start() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        sceneError(*this, "GameManager.Instance", "none is registered; she has no movement points");
    } else {
        // Other behaviours find her through the level flow controller.
        gm->Dreda = &gameObject();
        const int level = PlayerPrefsManager::ActivityPref();
        Transform* container = gm->DredaPositions ? gm->DredaPositions->child(level) : nullptr;
        if (level >= 0 && size_t(level) < gm->HexmasterPositions.size() && gm->HexmasterPositions[size_t(level)]) {
            if (Transform* first = gm->HexmasterPositions[size_t(level)]->child(0)) first->gameObject().setActive(true);
        }
        CurrentTask = nullptr;
        if (container && container->child(0))
            CurrentTask = container->child(0)->gameObject().getComponent<HexmasterTasksController>();
        gm->SetHexmasterStartingPosition();
        // The list is a registered field and may already hold entries, so it is rebuilt here. Its
        // order is the container's child order, which makes wayPointInd a child index.
        waypoints.clear();
        if (container) {
            for (Transform* point : container->children()) waypoints.emplace_back(&point->gameObject());
        } else {
            sceneError(*this, "DredaPositions", "no movement points for level " + std::to_string(level));
        }
        player = gm->Player;
    }
    // These are looked up even when no manager exists. A missing component leaves a null
    // reference, so the steps test each one before use.
    aIDestinationSetter = getComponent<DestinationSetter>();
    character = getComponent<ThirdPersonCharacter>();
    anim = getComponent<Animator>();
    NewAi = getComponent<PathAgent>();
    sphereCollider = getComponent<SphereCollider>();
}

void EnemySightNew::onObjectActivated() {
    // The loop belongs to her object, not to this behaviour's flag: it starts whenever she is
    // switched on, even while the spray has the flag off, and the spray's own off and on of the
    // flag leaves the running loop and her state alone. Each activation is a fresh start, so a
    // capture after it ends the level again.
    state = states::PATROL;
    alive = true;
    m_levelEndRequested = false;
    startRoutine("FSM", FSM());
}

// The wait comes first, so the first step runs a frame after activation. Clearing alive during a
// wait still lets one more step run before the loop ends.
Routine EnemySightNew::FSM() {
    while (alive) {
        co_await nextFrame();
        runStep();
    }
}

void EnemySightNew::runStep() {
    // A task she takes up again after a chase is hers until the next chase breaks it off; a
    // new chase is judged from where it begins.
    if (state != states::CHASE) {
        m_brokenOff = nullptr;
        m_stallFrom = transform().position();
        m_stallTime = 0.0f;
    }
    switch (state) {
        case states::PATROL: onPatrol(); break;
        case states::CHASE: onChase(); break;
        case states::ATTACK: onAttack(); break;
        case states::INVESTIGATE: onInvestigate(); break;
        case states::Idle: OnIdle(); break;
        // Without the walk a second pumpkin would hold her in place for the rest of the level.
        case states::Trapped: OnAlarm(); break;
        case states::EShock: OnEShock(); break;
        case states::TaskPerforming: break;
    }
}

// Steps that hold her still send a zero vector instead of skipping the call, so the motor does not
// go on with an earlier velocity.
void EnemySightNew::feedMotor(Vec3 velocity) {
    if (character) character->move(velocity, false, false);
}

void EnemySightNew::faceHorizontally(Vec3 point) {
    Transform& t = transform();
    Vec3 p = point;
    // Taking her own height keeps her upright: with her at height 0, a point at height 3 is looked
    // at as if it were at 0.
    p.y = t.position().y;
    // A point less than a millionth of a unit away gives no usable direction, so she keeps her
    // facing.
    if ((p - t.position()).sqrLength() < 1e-12f) return;
    t.lookAt(p);
}

// Nothing here releases the body again, so this suits only final states: capture, shock and death.
void EnemySightNew::freezeBody() {
    if (auto* rb = getComponent<Rigidbody>()) {
        rb->setKinematic(true);
        rb->setConstraints(RigidbodyConstraint::FreezeAll);
    }
}

// ---- Steps ----------------------------------------------------------------------------------------

void EnemySightNew::onPatrol() {
    if (anim) anim->setBool("Investigate", false);
    // A target left from a sighting suspends the walk. SightTest and onTriggerExit therefore clear
    // it when they return her to PATROL.
    if (target) return;
    GameObject* point = (wayPointInd >= 0 && size_t(wayPointInd) < waypoints.size()) ? waypoints[size_t(wayPointInd)].get()
                                                                                     : nullptr;
    // An index out of range or an empty slot gives a null point, and she stands still just as at a
    // reached one. At 0.5 from the point she still walks; at 0.4 she stops.
    if (point && distance(transform().position(), point->transform().position()) > 0.4f) {
        if (aIDestinationSetter) aIDestinationSetter->target = &point->transform();
        if (NewAi) NewAi->maxSpeed = patrolSpeed;
        feedMotor(NewAi ? NewAi->desiredVelocity() : Vec3{});
    } else {
        // She waits at a reached point until a task moves her on.
        feedMotor(Vec3{});
    }
}

void EnemySightNew::onChase() {
    if (anim) anim->setBool("Investigate", false);
    // From her first chase on she no longer hears the player.
    if (sphereCollider) sphereCollider->setEnabled(false);
    // The chase runs at once, whatever her routine was doing: the task she is in (reading,
    // talking, one whose point she runs through) is broken off, and her legs, which such a task
    // holds, are hers again. Back on her routine, walking into its point starts it afresh.
    if (CurrentTask && CurrentTask.get() != m_brokenOff.get()) {
        CurrentTask->StopAll();
        CurrentTask->LerpObject();
        m_brokenOff = CurrentTask;
    }
    if (NewAi && !NewAi->enabled()) NewAi->setEnabled(true);
    // A double that stood in for the kid (the one pushing the barrier) hands the kid back where
    // it stood: the chase goes on after the kid.
    if (target && !target->activeInHierarchy() && player && player->activeInHierarchy()) target = player;
    if (NewAi) NewAi->maxSpeed = chaseSpeed;
    if (aIDestinationSetter) aIDestinationSetter->target = target ? &target->transform() : nullptr;
    feedMotor(NewAi ? NewAi->desiredVelocity() : Vec3{});
    // Standing in a chase she cannot finish would hold her for good: she gives it up and goes
    // back to her routine, and the kid is safe where she could not get at it.
    if (distance(transform().position(), m_stallFrom) > kChaseStallDistance) {
        m_stallFrom = transform().position();
        m_stallTime = 0.0f;
    } else if ((m_stallTime += world().time().deltaTime) >= kChaseStallTime) {
        m_gaveUpUntil = world().time().time + kGaveUpFor;
        m_gaveUpAt = target ? target->transform().position() : transform().position();
        state = states::PATROL;
        target = nullptr;
        // Still at the task the chase broke off (she never got away from it), she takes it up
        // again, as after an investigation: its point would not start it for her a second time.
        if (m_brokenOff && distance(transform().position(), m_brokenOff->transform().position()) < 2.0f)
            m_brokenOff->PerformTask();
    }
}

void EnemySightNew::onAttack() {
    GameManager* gm = GameManager::Instance.get();
    // No capture begins once the level is won: she is too late.
    if (!m_levelEndRequested && gm && !gm->MayBeLost()) {
        state = states::PATROL;
        target = nullptr;
        return;
    }
    if (GameObject* active = gm ? gm->Player.get() : nullptr)
        if (auto* input = active->getComponent<UserControl>()) input->setEnabled(false);
    GameObject* caught = target ? target.get() : player.get();
    if (caught) faceHorizontally(caught->transform().position());
    if (anim) anim->setBool("Punish", true);
    if (NewAi) NewAi->maxSpeed = 0.0f;
    if (aIDestinationSetter) aIDestinationSetter->target = target ? &target->transform() : nullptr;
    if (player)
        if (auto* rb = player->getComponent<Rigidbody>()) rb->setKinematic(true);
    freezeBody();
    // One capture, one level end: the loop runs this step every frame from now on.
    if (!m_levelEndRequested) {
        m_levelEndRequested = true;
        // A double she caught in the kid's place is done with: the punishment shows the kid.
        if (caught && caught != player.get()) caught->setActive(false);
        if (gm) gm->GameOver(8.0f);
        setEnabled(false);
    }
}

void EnemySightNew::onInvestigate() {
    timer += world().time().deltaTime;
    // Her own transform as destination leaves the path agent nowhere to go.
    if (aIDestinationSetter) aIDestinationSetter->target = &transform();
    feedMotor(Vec3{});
    // stopTask is a latch: the task is stopped on the first frame of the interruption, not on each
    // one. Clearing StartTask permits the restart below.
    if (CurrentTask && !stopTask) {
        CurrentTask->StopAll();
        stopTask = true;
        StartTask = false;
    }
    if (anim) anim->setBool("Investigate", true);
    // She stands where she heard the player and watches them.
    if (player) faceHorizontally(player->transform().position());
    // The timer is reset only here, so time from OnIdle or a cut-short investigation carries over.
    // With the default wait of 10, 4 seconds of idling leave 6 for the next investigation.
    if (timer >= investigateWait) {
        state = states::PATROL;
        timer = 0.0f;
        if (anim) anim->setBool("Investigate", false);
        // The interrupted task resumes only if she is still within 2 units of it. The two flags
        // then swap back, so the next interruption can stop it again.
        if (CurrentTask && distance(transform().position(), CurrentTask->transform().position()) < 2.0f && !StartTask) {
            CurrentTask->PerformTask();
            stopTask = false;
            StartTask = true;
        }
    }
}

void EnemySightNew::OnIdle() {
    // The investigation clock: idle time counts toward the next investigation too.
    timer += world().time().deltaTime;
    if (aIDestinationSetter) aIDestinationSetter->target = &transform();
    if (anim) anim->setBool("Attack", false);
    feedMotor(Vec3{});
}

void EnemySightNew::OnAlarm() {
    if (NewAi) NewAi->maxSpeed = chaseSpeed;
    if (aIDestinationSetter) aIDestinationSetter->target = AlarmTarget;
    feedMotor(NewAi ? NewAi->desiredVelocity() : Vec3{});
    // She looks from as near as she gets: a noise among the pumpkins may lie farther than 2 m
    // from anywhere she can stand, and an alarm that went without a place has nothing to find.
    const Vec3 noise = AlarmTarget ? AlarmTarget->position() : Vec3{};
    const bool plannedHere = NewAi && distance(NewAi->destination, noise) < 0.01f;
    const bool there = !AlarmTarget || distance(transform().position(), noise) < 2.0f ||
                       (plannedHere && NewAi->reachedEndOfPath());
    if (there) {
        state = states::INVESTIGATE;
        Alarm = false;
        // The noise took her off any chase: she looks about from here, then goes on.
        target = nullptr;
    }
}

void EnemySightNew::OnEShock() {
    feedMotor(Vec3{});
    if (aIDestinationSetter) aIDestinationSetter->target = &transform();
    if (anim) anim->setBool("EShock", true);
}

// ---- Sight ----------------------------------------------------------------------------------------

void EnemySightNew::fixedUpdate() { SightTest(); }

void EnemySightNew::sawPlayer(const RaycastHit& hit) {
    Collider* first = hit.collider.get();
    if (!first) return;
    GameManager* gm = GameManager::Instance.get();
    // A level already won is over for her too: she takes no more notice of the kid.
    if (gm && !gm->MayBeLost()) return;
    // The kid carries the kid's tag; while the kid is switched off, the double in its place
    // (pushing the barrier) is the kid to her. She goes after what she saw, and how near it is
    // decides the capture.
    Rigidbody* body = first->attachedRigidbody();
    GameObject& seen = body ? body->gameObject() : first->gameObject();
    const bool standIn = gm && gm->StandIn.get() == &seen && !player->activeInHierarchy();
    if (!standIn && !first->compareTag(player->tag())) return;
    const Vec3 at = seen.transform().position();
    const float d = distance(at, transform().position());
    const bool outOfReach = world().time().time < m_gaveUpUntil && distance(at, m_gaveUpAt) <= kGaveUpRadius;
    if (outOfReach && d > attackDistance) return;
    state = d <= attackDistance ? states::ATTACK : states::CHASE;
    target = &seen;
}

void EnemySightNew::SightTest() {
    if (player) {
        const Transform& t = transform();
        const Vec3 pos = t.position();
        const Vec3 eye = pos + Vec3::up() * heightMultiplier;
        const Vec3 forward = t.forward();
        const Vec3 right = t.right();
        RaycastHit hit;
        // Up close the player's body reaches into the lane's sphere at her eye: what the lane
        // meets there is the first thing she sees. Only her own colliders, which hold the eye
        // point, are looked through.
        auto lane = [&](Vec3 dir) {
            return Physics::sphereCast(eye, kSightRadius, dir, hit, sightDistance, kDefaultRaycastLayers,
                                       QueryTriggers::UseGlobal, StartOverlap::Hit);
        };

        // What each lane met, for scenarios to read.
        auto met = [&](int k, bool any) {
            m_laneHits[size_t(k)] = any ? hit.collider : Ref<Collider>();
            if (any) sawPlayer(hit);
        };
        met(0, lane(forward));

        const Vec3 rightLane = (forward + right).normalized();
        if (lane(rightLane)) met(1, true);
        else met(1, Physics::raycast(eye, rightLane, hit, sightDistance));

        const Vec3 leftLane = (forward - right).normalized();
        met(2, lane(leftLane));

        const GameObject& chased = target ? *target : *player;
        if (state == states::CHASE && distance(chased.transform().position(), pos) > sightDistance) {
            state = states::PATROL;
            target = nullptr;
        }
    }
    // A pending alarm wins over whatever she saw.
    if (Alarm) state = states::Trapped;
}

// ---- Hearing --------------------------------------------------------------------------------------

void EnemySightNew::onTriggerEnter(Collider& other) {
    // Only the player object itself counts, not a collider on one of its children.
    if (state != states::PATROL || !player || &other.gameObject() != player.get()) return;
    // A pending alarm would make the next sight test replace INVESTIGATE with Trapped.
    Alarm = false;
    state = states::INVESTIGATE;
}

void EnemySightNew::onTriggerExit(Collider& other) {
    // Leaving is matched by tag, unlike entering, and applies in whatever state she is.
    if (!player || !other.compareTag(player->tag())) return;
    state = states::PATROL;
    target = nullptr;
}

// ---- Movement points ------------------------------------------------------------------------------

void EnemySightNew::selectCurrentPoint() {
    // Only the current point's task trigger may start a routine task.
    for (auto& p : waypoints)
        if (p) p->setActive(false);
    // The selected point is in the list just switched off, so it has to be switched on last. An
    // invalid index leaves them all off.
    if (wayPointInd >= 0 && size_t(wayPointInd) < waypoints.size() && waypoints[size_t(wayPointInd)])
        waypoints[size_t(wayPointInd)]->setActive(true);
}

void EnemySightNew::IncrementIndex() {
    if (waypoints.empty()) {
        sceneError(*this, "IncrementIndex", "no movement points");
        return;
    }
    ++wayPointInd;
    // With three points the index runs 0, 1, 2 and back to 0.
    if (wayPointInd == int(waypoints.size())) wayPointInd = 0;
    selectCurrentPoint();
}

void EnemySightNew::SetSpecificIndex(int index) {
    const int count = int(waypoints.size());
    if (index < 0 || index > count) {
        sceneError(*this, "SetSpecificIndex",
                   "index " + std::to_string(index) + " is outside 0 to " + std::to_string(count) +
                       "; she keeps heading for point " + std::to_string(wayPointInd));
        return;
    }
    // An index equal to the count wraps round: with four points, 4 selects point 0, while 5 and -1
    // are refused above and change nothing.
    wayPointInd = index == count ? 0 : index;
    selectCurrentPoint();
}

// Calls come in pairs: true stops the agent and turns her once, without following the target, and
// false hands movement back. Without the second call the agent stays off.
void EnemySightNew::TeacherLookAtTarget(bool status, Transform* Target) {
    if (status) {
        if (NewAi) NewAi->setEnabled(false);
        if (Target) faceHorizontally(Target->position());
    } else {
        if (NewAi) NewAi->setEnabled(true);
    }
}

// ---- Alarm, shock and death -----------------------------------------------------------------------

void EnemySightNew::SetAlarm(Transform* alarmAt) {
    // The state is not touched here. The next sight test switches her to Trapped, so the alarm
    // waits while this behaviour is off. A second alarm replaces the first one's target.
    Alarm = true;
    AlarmTarget = alarmAt;
    if (GameManager* gm = GameManager::Instance.get())
        if (auto* sound = gm->getComponent<AudioSource>()) sound->play();
}

void EnemySightNew::PerformEShock() {
    // A pending alarm would otherwise overwrite EShock at the next sight test.
    Alarm = false;
    freezeBody();
    state = states::EShock;
    startRoutine("DeathSequence", DeathSequence());
}

void EnemySightNew::Die() {
    // One direct call clears the attack pose and halts the motor before the body is locked.
    OnIdle();
    freezeBody();
    if (anim) anim->setBool("Die", true);
    startRoutine("DeathSequence", DeathSequence());
}

// The effect starts and her mesh disappears at 3 seconds, and the object goes at 5. Destroying
// comes last, as it removes the object the routine was started on.
Routine EnemySightNew::DeathSequence() {
    co_await seconds(3.0);
    if (DeathParticle) DeathParticle->setActive(true);
    // She vanishes in the effect.
    if (auto* body = gameObject().getComponentInChildren<SkinnedMeshRenderer>()) body->setEnabled(false);
    co_await seconds(2.0);
    world().destroy(gameObject());
}

// ---- Registration ---------------------------------------------------------------------------------

PH_REGISTER_TYPE(EnemySightNew, "EnemySightNew", ph::Behaviour) {
    // Whether she stands in a routine task's own wait: the routine of the task she is at runs,
    // or she laughs at the spray (the only thing that sets her Idle).
    t.probe([](EnemySightNew& e, std::string_view key) -> std::optional<json> {
        if (key != "inTaskWait") return std::nullopt;
        HexmasterTasksController* task = e.CurrentTask.get();
        return json((task && task->running()) || e.state == states::Idle);
    });
    t.field("DeathParticle", &EnemySightNew::DeathParticle);
    t.field("aIDestinationSetter", &EnemySightNew::aIDestinationSetter);
    t.field("character", &EnemySightNew::character);
    t.field("anim", &EnemySightNew::anim);
    t.field("CurrentTask", &EnemySightNew::CurrentTask);
    t.field("state", &EnemySightNew::state);
    t.field("alive", &EnemySightNew::alive);
    t.field("waypoints", &EnemySightNew::waypoints);
    t.field("wayPointInd", &EnemySightNew::wayPointInd);
    t.field("patrolSpeed", &EnemySightNew::patrolSpeed);
    t.field("chaseSpeed", &EnemySightNew::chaseSpeed);
    t.field("target", &EnemySightNew::target);
    t.field("attackDistance", &EnemySightNew::attackDistance);
    t.field("player", &EnemySightNew::player);
    t.field("timer", &EnemySightNew::timer);
    t.field("investigateWait", &EnemySightNew::investigateWait);
    t.field("NewAi", &EnemySightNew::NewAi);
    t.field("heightMultiplier", &EnemySightNew::heightMultiplier);
    t.field("sightDistance", &EnemySightNew::sightDistance);
    t.field("Alarm", &EnemySightNew::Alarm);
    t.field("AlarmTarget", &EnemySightNew::AlarmTarget);
    t.field("sphereCollider", &EnemySightNew::sphereCollider);
    t.field("stopTask", &EnemySightNew::stopTask);
    t.field("StartTask", &EnemySightNew::StartTask);
    // What her three lanes met at the last sight test (straight on, right, left): the names of
    // the objects, null for a lane that met nothing.
    t.probe([](EnemySightNew& e, std::string_view key) -> std::optional<json> {
        if (key != "lanes") return std::nullopt;
        json lanes = json::array();
        for (const Ref<Collider>& c : e.laneHits()) lanes.push_back(c ? json(c->gameObject().name()) : json(nullptr));
        return lanes;
    });
    t.op("IncrementIndex", &EnemySightNew::IncrementIndex);
    t.op("SetSpecificIndex", &EnemySightNew::SetSpecificIndex);
    t.op("TeacherLookAtTarget", &EnemySightNew::TeacherLookAtTarget);
    t.op("SetAlarm", &EnemySightNew::SetAlarm);
    t.op("OnIdle", &EnemySightNew::OnIdle);
    t.op("onPatrol", &EnemySightNew::onPatrol);
    t.op("Die", &EnemySightNew::Die);
    t.op("PerformEShock", &EnemySightNew::PerformEShock);
}
