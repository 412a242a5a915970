/*
 * These tests build small worlds in code, step them in fixed frames and check what a capture, a
 * punishment, a thrown rag doll and a wandering animal leave behind. The capture tests share one
 * layout: the player stands 0.9 ahead of her, near enough to be caught within a few frames. A
 * capture shows from outside as her sight behaviour switching itself off, and the level end it
 * asks for as a "GameEnd" routine running on the level controller. Tests that involve chance seed
 * the random generator first, so each run draws the same values.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "antagonist/AnimalAI2.h"
#include "antagonist/EnemySightNew.h"
#include "antagonist/PlayerDamage.h"
#include "antagonist/Punish.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/motor/UserControl.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/LogCapture.h"

using namespace ph;

namespace {

constexpr double kFrame = 1.0 / 60;

// The centre is half the height, so the capsule's foot rests at the object's position. Gravity is
// off because these worlds have no floor to hold a body up.
GameObject& capsuleBody(World& w, const char* name, const char* tag, Vec3 at) {
    auto& o = w.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<Rigidbody>().setUseGravity(false);
    auto& c = o.addComponent<CapsuleCollider>();
    c.setRadius(0.3f);
    c.setHeight(1.8f);
    c.setCenter({0, 0.9f, 0});
    return o;
}

}  // namespace

// Follows one capture from the first attack step to the fail panel, checking just before and just
// after the eight seconds are up.
TEST(Capture, FailsTheLevelOnceEightSecondsAfterTheFirstAttackStep) {
    Prefs::useMemoryBackend();
    World w;
    test::LogCapture log;
    auto& failPanel = w.createObject("LevelFailPanel");
    failPanel.setActive(false);
    auto& gmObject = w.createObject("GameManager");
    auto& gm = gmObject.addComponent<GameManager>();
    gm.LevelFailPanel = &failPanel;

    auto& player = capsuleBody(w, "Player", "Player", {0, 0, 0.9f});
    auto& input = player.addComponent<UserControl>();
    gm.Player = &player;
    auto& her = capsuleBody(w, "Dreda", "AI", {0, 0, 0});
    auto& anim = her.addComponent<Animator>();
    anim.controller = AssetRef<AnimatorController>("controllers/antagonist.json");
    auto& sight = her.addComponent<EnemySightNew>();
    // The test never sets sight.player itself, so gm.Player has to be filled in before this first
    // frame.
    w.tick(kFrame);  // her set-up finds the level controller's player
    ASSERT_EQ(sight.player.get(), &player);

    // One physics step sees the player within attackDistance; the next frame's step captures.
    double firstAttack = -1;
    // The bound of ten frames makes a capture that never comes fail the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 10 && firstAttack < 0; ++i) {
        w.tick(kFrame);
        if (!sight.enabled()) firstAttack = w.time().time;
    }
    ASSERT_GE(firstAttack, 0);
    EXPECT_EQ(sight.state, states::ATTACK);
    EXPECT_FALSE(input.enabled());
    EXPECT_TRUE(anim.getBool("Punish"));
    EXPECT_TRUE(player.getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(her.getComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(her.getComponent<Rigidbody>()->constraints(), uint32_t(RigidbodyConstraint::FreezeAll));
    EXPECT_EQ(gm.runningRoutines("GameEnd"), 1);

    // The attack step repeats every frame; the level end stays requested once.
    while (w.time().time < firstAttack + 7.95) w.tick(kFrame);
    // Nearly eight seconds of repeated attack steps have passed; a request made on each of them
    // would show here as a count above one.
    EXPECT_EQ(gm.runningRoutines("GameEnd"), 1);
    EXPECT_FALSE(failPanel.activeSelf());
    EXPECT_EQ(sight.state, states::ATTACK);
    while (w.time().time < firstAttack + 8.0 - 1e-6) w.tick(kFrame);
    // The loop above stops a hair early to allow for rounding in the summed frame times; this
    // extra frame carries the clock past the eight seconds.
    w.tick(kFrame);
    EXPECT_TRUE(failPanel.activeSelf());
    EXPECT_EQ(w.time().timeScale, 0.0f);
    EXPECT_EQ(gm.runningRoutines("GameEnd"), 0);
}

TEST(Capture, NoCaptureBeginsOnceTheLevelIsWon) {
    // The ending has completed the level and its panel is a moment away: the kid in her arms'
    // reach is not caught any more.
    Prefs::useMemoryBackend();
    World w;
    auto& gm = w.createObject("GameManager").addComponent<GameManager>();
    auto& player = capsuleBody(w, "Player", "Player", {0, 0, 0.9f});
    auto& input = player.addComponent<UserControl>();
    gm.Player = &player;
    auto& her = capsuleBody(w, "Dreda", "AI", {0, 0, 0});
    auto& sight = her.addComponent<EnemySightNew>();
    // The win is recorded before the first frame runs, so her sight has no step in which the level
    // is still open.
    gm.ActivityCompleted(1.0f);
    // Thirty frames are three times what the other tests allow for a capture at this same
    // distance, so the checks below don't pass merely for want of time.
    for (int i = 0; i < 30; ++i) w.tick(kFrame);
    EXPECT_NE(sight.state, states::ATTACK);
    EXPECT_TRUE(sight.enabled());
    EXPECT_TRUE(input.enabled());
    EXPECT_EQ(gm.runningRoutines("GameEnd"), 0);
    EXPECT_EQ(gm.Outcome, LevelOutcome::Won);
}

TEST(Capture, ACaptureAfterHerObjectWasSwitchedOffAndOnEndsTheLevelAgain) {
    Prefs::useMemoryBackend();
    World w;
    auto& gm = w.createObject("GameManager").addComponent<GameManager>();
    auto& player = capsuleBody(w, "Player", "Player", {0, 0, 0.9f});
    gm.Player = &player;
    auto& her = capsuleBody(w, "Dreda", "AI", {0, 0, 0});
    auto& sight = her.addComponent<EnemySightNew>();
    // Runs until her sight switches itself off or the frames run out, and tells which of the two
    // happened.
    auto captureWithin = [&](int frames) {
        for (int i = 0; i < frames && sight.enabled(); ++i) w.tick(kFrame);
        return !sight.enabled();
    };
    ASSERT_TRUE(captureWithin(10));
    EXPECT_EQ(gm.runningRoutines("GameEnd"), 1);

    // Cutscene mode switches her off and on; something switches her sight back on.
    her.setActive(false);
    her.setActive(true);
    // Coming back on resets her state but leaves the sight behaviour off, which is why the next
    // line has to enable it before she can capture again.
    EXPECT_EQ(sight.state, states::PATROL);
    sight.setEnabled(true);
    ASSERT_TRUE(captureWithin(10));
    EXPECT_EQ(sight.state, states::ATTACK);
    // The first request is still waiting, since at most twenty frames, a third of a second, have
    // gone by and the level controller was never switched off. The second capture adds its own
    // beside it.
    EXPECT_EQ(gm.runningRoutines("GameEnd"), 2);
}

// Enters the punishment state twenty times and checks that each entry sets the scene afresh and
// that both punishments turn up.
TEST(Capture, EachEntryOfThePunishmentStateChoosesAgain) {
    Prefs::useMemoryBackend();
    World w;
    Random::seed(11);
    auto& her = w.createObject("Dreda");
    auto& anim = her.addComponent<Animator>();
    anim.controller = AssetRef<AnimatorController>("controllers/antagonist.json");
    auto& punish = her.addComponent<Punish>();
    GameObject* sets[2] = {&w.createObject("SpankProps"), &w.createObject("EarPullProps")};
    auto& boy = w.createObject("Boy");
    auto& girl = w.createObject("Girl");
    auto& doubles = w.createObject("DummyPlayers");
    auto& mark = w.createObject("DummyMark");
    mark.transform().setPositionAndRotation({2, 0, 3}, Quat::euler(0, 90, 0));
    // The order matters: the animator's "Punishment" number is used below as an index into these
    // same two sets.
    punish.PunishmentType = {sets[0], sets[1]};
    punish.Player = {&boy, &girl};
    punish.DummyPlayers = &doubles;
    punish.DummyPlayerPosition = &mark.transform();
    w.tick(kFrame);

    std::set<int> chosen;
    for (int entry = 0; entry < 20; ++entry) {
        SCOPED_TRACE(entry);
        // Clears what the previous entry left, so that an active set or a hidden boy can only come
        // from the entry being tested.
        for (auto* s : sets) s->setActive(false);
        boy.setActive(true);
        ASSERT_TRUE(anim.play("Punish"));
        // No frame is ticked between play and these checks, so the state's entry work must have
        // run inside the play call.
        const int p = anim.getInteger("Punishment");
        ASSERT_TRUE(p == 0 || p == 1);
        chosen.insert(p);
        EXPECT_TRUE(sets[p]->activeSelf());
        EXPECT_FALSE(sets[1 - p]->activeSelf());
        EXPECT_FALSE(boy.activeSelf());  // the boy is the stored choice by default
        EXPECT_TRUE(girl.activeSelf());
        EXPECT_NEAR(distance(doubles.transform().position(), Vec3{2, 0, 3}), 0.0f, 1e-5f);
        // Leaves the punishment state, so that the next round's play is a new entry.
        anim.play("Locomotion");
    }
    // With an even choice, twenty entries would all fall the same way about once in 500,000 seeds;
    // a choice made once and kept would leave a single value here.
    EXPECT_EQ(chosen.size(), 2u);
}

TEST(Capture, RagDollIsThrownOncePerLevel) {
    Prefs::useMemoryBackend();
    World w;
    auto& player = w.createObject("Player");
    auto& mark = w.createObject("RagDollMark");
    mark.transform().setPosition({1, 0.5f, 1});
    auto& doll = w.createObject("RagDoll");
    // Without gravity, any movement of the doll comes from the throw.
    doll.addComponent<Rigidbody>().setUseGravity(false);
    doll.addComponent<SphereCollider>();
    doll.setActive(false);
    auto& damageObject = w.createObject("PlayerDamage");
    damageObject.transform().setPosition({5, 0, 1});
    auto& damage = damageObject.addComponent<PlayerDamage>();
    damage.ragDoll = &doll;
    damage.PlayerPosition = &mark;
    w.tick(kFrame);
    damage.player = &player;

    damage.PlayerDieThroughZombie();
    EXPECT_TRUE(doll.activeSelf());
    EXPECT_FALSE(player.activeSelf());
    // The first call uses up this flag, and the second call further down then takes the path that
    // only turns the doll.
    EXPECT_FALSE(damage.ragDollActive);
    for (int i = 0; i < 30; ++i) w.tick(kFrame);
    const Vec3 thrown = doll.transform().position();
    // The mark stands at z = 1, so passing 1.01 within half a second shows that the doll was
    // pushed and not just placed.
    EXPECT_GT(thrown.z, 1.01f);  // pushed along the world's forward axis

    player.setActive(true);
    damage.PlayerDieThroughZombie();  // only turns it now
    // A second throw would have hidden the player again and put the doll back on its mark; this
    // check and the next rule out both.
    EXPECT_TRUE(player.activeSelf());
    EXPECT_GT(distance(doll.transform().position(), Vec3{1, 0.5f, 1}), 0.01f);
    // The damage object is at (5, 0, 1), which makes the aim point (5, 1, 1). A dot product above
    // 0.999 allows an error of about 2.5 degrees.
    const Vec3 toPoint = (Vec3{5, 1, 1} - doll.transform().position()).normalized();
    EXPECT_GT(dot(doll.transform().forward(), toPoint), 0.999f);  // it looks 1 above the damage object
}

TEST(AmbientAgents, TheAnimalNeverHeadsForAThirdPoint) {
    World w;
    Random::seed(5);
    auto& points = w.createObject("CatPoints");
    GameObject* p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = &w.createObject("Point" + std::to_string(i), &points.transform());
        p[i]->setTag("WayPoint");
    }
    // Only this point needs a collider: the test hands it to onTriggerEnter directly, so the cat
    // never has to walk anywhere.
    auto& wayPoint = p[2]->addComponent<BoxCollider>();
    auto& cat = w.createObject("Cat");
    cat.addComponent<NavMeshAgent>();
    auto& ai = cat.addComponent<AnimalAI2>();
    ai.WayPoints = &points.transform();
    w.tick(kFrame);
    std::set<Transform*> seen;
    // If all three points could be drawn, 200 draws would practically never miss the third.
    for (int i = 0; i < 200; ++i) {
        ai.onTriggerEnter(wayPoint);
        seen.insert(ai.Target.get());
    }
    // Comparing whole sets checks two things at once: both of the first two points were chosen,
    // and nothing else was, not even an empty target.
    EXPECT_EQ(seen, (std::set<Transform*>{&p[0]->transform(), &p[1]->transform()}));
}
