/*
 * Checks the places where the player stands to be offered a task and taps a button to do it.
 * Entering a spot's trigger shows the button and adds a listener, the tap runs that listener, and
 * timed routines then fire events, move items or change the level. The first fixture builds the
 * dialogue, the enemy and her waypoints, and the second adds a table and a carried bucket. Tests
 * must enter a spot before they click, and they run the clock to just before and just after a
 * deadline to pin it down.
 */
#include "antagonist/EnemySightNew.h"
#include "antagonist/HexmasterTasksController.h"
#include "cutscenes/DialogueManager.h"
#include "interaction/ObjectPlacement.h"
#include "interaction/Objects.h"
#include "interaction/PlayerTaskController.h"
#include "platform/motor/UserControl.h"
#include "tests/interaction/InteractionFixture.h"

using namespace ph;
using ph::test::InteractionFixture;

namespace {

// Her current routine task, counting the stops a task spot asks of it.
class CountingTask : public HexmasterTasksController {
public:
    // The override counts and does nothing else, so a test can tell that a spot asked for the stop
    // and how often.
    int stops = 0;
    void StopAll() override { ++stops; }
};

// The level with her, her two movement points, the dialogue panel and the help label.
class TaskSpots : public InteractionFixture {
protected:
    TaskSpots() {
        auto& help = world.createObject("HelpLabel");
        helpLabel = &help.addComponent<RichText>();
        gm->HelpText = helpLabel;
        actionBtn1 = button("ActionButton1");
        gm->ActionButton1 = actionBtn1;
        gm->Player = player;

        auto& dm = world.createObject("Dialogue");
        // The dialogue object is inactive until its text reference is set, so it never starts
        // without one.
        dm.setActive(false);
        auto& text = world.createObject("DialogueText", &dm.transform());
        text.addComponent<RichText>();
        dialogue = &dm.addComponent<DialogueManager>();
        dialogue->Dialogue = text.getComponent<RichText>();
        dm.setActive(true);

        auto& her = world.createObject("Dreda");
        her.setActive(false);
        her.transform().setPosition({0, 0, 40});
        sight = &her.addComponent<EnemySightNew>();
        gm->Dreda = &her;
        her.setActive(true);
        step();
        // All three points begin inactive, so a test can see which one a finished task switches
        // on.
        for (const char* name : {"PointA", "PointB", "PointC"}) {
            auto& point = world.createObject(name);
            point.setActive(false);
            sight->waypoints.emplace_back(&point);
        }
        task = &world.createObject("PointA/Task").addComponent<CountingTask>();
        sight->CurrentTask = task;
    }

    // A spot of type T at `at`, its trigger sized for the player to stand in.
    template <class T> T& spot(const std::string& name, Vec3 at = {0, 0, 0}) {
        // The object is activated once its trigger is complete, and the step lets the component
        // start and find its references. Fields that a test sets on the returned spot are
        // therefore set after the start.
        auto& o = world.createObject(name);
        o.setActive(false);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({1.5f, 2, 1.5f});
        // A height of 2 centred at 1 makes the trigger reach from the spot's own level up to 2,
        // and 0.75 to each side.
        box.setCenter({0, 1, 0});
        T& s = o.addComponent<T>();
        o.setActive(true);
        step();
        return s;
    }
    void enter(Component& spotOrArea) {
        // The player is put there at once rather than walked, and the step lets the trigger notice
        // it.
        player->transform().setPosition(spotOrArea.transform().position());
        step();
    }
    void leave() {
        // The spots stand at z = 5 or at the origin, so z = -30 is outside their triggers.
        player->transform().setPosition({0, 0, -30});
        step();
    }
    std::string typed() const { return dialogue->Dialogue->text; }

    RichText* helpLabel = nullptr;
    Button* actionBtn1 = nullptr;
    DialogueManager* dialogue = nullptr;
    EnemySightNew* sight = nullptr;
    CountingTask* task = nullptr;
};

}  // namespace

TEST_F(TaskSpots, StandingInASpotOffersItsTaskAndLeavingWithdrawsIt) {
    auto& spot = this->spot<PuttingObject>("PutSpot", {0, 0, 5});
    EXPECT_EQ(spot.PlayerAnimator.get(), animator);
    EXPECT_EQ(spot.ActionBtn.get(), actionBtn);
    EXPECT_EQ(spot.sightNew.get(), sight);
    enter(spot);
    EXPECT_TRUE(shown(actionBtn));
    // The count is checked along with the visibility, because a listener left behind would run
    // this spot's task from the next place that shows the same button.
    EXPECT_EQ(actionBtn->listenerCount(), 1);
    leave();
    EXPECT_FALSE(shown(actionBtn));
    EXPECT_EQ(actionBtn->listenerCount(), 0);
}

TEST_F(TaskSpots, APuttingSpotTappedWithAnotherItemOnlySaysWhichItIsMissing) {
    Item& marbles = item("Marbles");
    Item& oil = item("Oil");
    auto& spot = this->spot<PuttingObject>("PutSpot", {0, 0, 5});
    spot.ObjectRequired = &marbles.transform();
    // Both events share a counter, so zero proves that neither fired.
    int events = 0;
    spot.TaskEvent.addListener([&] { ++events; });
    spot.AfterTaskDoneEvent.addListener([&] { ++events; });
    carry(oil);
    enter(spot);
    actionBtn->click();
    run(2.5);
    EXPECT_EQ(typed(), "Please Pick the required Item");
    EXPECT_TRUE(shown(actionBtn));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(oil.transform().parent(), hand);
}

// Before a pick the tap starts the task and hides the button. After one it does neither, even
// though the hand is empty again, because the spot goes by the item the controller still names.
TEST_F(TaskSpots, ASpotThatNeedsNoItemTakesTheTaskOnlyBeforeAnyPick) {
    for (bool picked : {false, true}) {
        SCOPED_TRACE(picked);
        auto& spot = this->spot<PlayerTaskController>(picked ? "AfterPick" : "BeforePick", {0, 0, 5});
        int started = 0;
        spot.TaskEvent.addListener([&] { ++started; });
        if (picked) {
            Item& key = item("Key");
            carry(key);
            controller->Drop();  // a drop leaves the controller naming it
        }
        enter(spot);
        actionBtn->click();
        EXPECT_EQ(started, picked ? 0 : 1);
        EXPECT_EQ(shown(actionBtn), picked);
        leave();
    }
}

TEST_F(TaskSpots, TheTreadmillRoutineRunsOnItsClockFromTheTap) {
    auto& spot = this->spot<PlayerTreadmillOiling>("Oiling", {0, 0, 5});
    spot.AnimationBool = "Spray";  // any boolean of the player's controller
    spot.ThisTask = 2;
    // The layer starts at full weight so that the zero after the tap is a visible change.
    animator->setLayerWeight(1, 1);
    double taskAt = -1, doneAt = -1;
    spot.TaskEvent.addListener([&] { taskAt = world.time().time; });
    spot.AfterTaskDoneEvent.addListener([&] {
        doneAt = world.time().time;
        EXPECT_FALSE(gm->TaskDone);  // set just after the list
    });
    Item& anything = item("Anything");
    carry(anything);  // the treadmill asks for no item
    enter(spot);
    const double tap = world.time().time;
    actionBtn->click();
    EXPECT_TRUE(animator->getBool("Spray"));
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0);
    EXPECT_TRUE(shown(actionBtn));  // it stays offered
    run(4.1);
    // The tolerance is one 0.02 s step and a little rounding, as an event can fire only on a step.
    EXPECT_NEAR(taskAt - tap, 1.0, 0.021);
    EXPECT_NEAR(doneAt - tap, 4.0, 0.021);
    EXPECT_TRUE(gm->TaskDone);
    // The clock is now at 8.9 s after the tap, and the short run below takes it to 9.1 s. The stop
    // and the waypoint change thus come 9 s after the tap, 5 s after the task was done.
    run(4.8);
    EXPECT_EQ(task->stops, 0);
    EXPECT_EQ(log.count("TaskEvent is invoked"), 0);
    run(0.2);
    EXPECT_EQ(task->stops, 1);
    // ThisTask is used as an index into the waypoints, so 2 selects PointC.
    EXPECT_EQ(sight->wayPointInd, 2);
    EXPECT_TRUE(sight->waypoints[2]->activeSelf());
    EXPECT_EQ(log.count("TaskEvent is invoked"), 1);
    EXPECT_TRUE(animator->getBool("Spray"));  // nothing puts the pose back
}

TEST_F(TaskSpots, PuttingDropsTheItemAtItsPlaceOneSecondAfterTheTap) {
    Item& marbles = item("Marbles");
    auto& spot = this->spot<PuttingObject>("PutSpot", {0, 0, 5});
    auto& mark = world.createObject("Mark");
    mark.transform().setPosition({2, 0.5f, 7});
    spot.ObjectPosition = &mark.transform();
    spot.ObjectRequired = &marbles.transform();
    int taskEvents = 0, done = 0;
    spot.TaskEvent.addListener([&] {
        ++taskEvents;
        EXPECT_TRUE(shown(actionBtn));  // hidden right after the list
    });
    spot.AfterTaskDoneEvent.addListener([&] { ++done; });
    carry(marbles);
    enter(spot);
    actionBtn->click();
    EXPECT_EQ(taskEvents, 1);
    EXPECT_FALSE(shown(actionBtn));
    // The two runs end at 0.96 s and 1.02 s, on either side of the second that the item stays in
    // the hand after TaskEvent has fired.
    run(0.96);
    EXPECT_EQ(marbles.transform().parent(), hand);
    EXPECT_EQ(done, 0);
    run(0.06);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(marbles.transform().parent(), nullptr);
    EXPECT_EQ(panel->childCount(), 0);
    EXPECT_FALSE(marbles.enabled());
    EXPECT_LT((marbles.transform().position() - Vec3{2, 0.5f, 7}).length(), 0.05f);
}

TEST_F(TaskSpots, OpeningATyreHoldsThePlayerForTwoSeconds) {
    // The control must exist before the spot is made, because the spot looks it up when it starts.
    auto& control = player->addComponent<UserControl>();
    auto& tyre = world.createObject("CarTire");
    // The tyre shares the spot's z and lies 3 along x, so turning to it gives a forward direction
    // of (1, 0, 0).
    tyre.transform().setPosition({3, 0, 5});
    auto& opened = world.createObject("OpenedTire");
    opened.setActive(false);
    auto& spot = this->spot<TyreOpening>("Tyre", {0, 0, 5});
    EXPECT_EQ(spot.userControl.get(), &control);
    spot.CarTire = &tyre;
    spot.OpenedTire = &opened;
    int done = 0;
    spot.AfterTaskDoneEvent.addListener([&] { ++done; });
    enter(spot);
    actionBtn->click();
    EXPECT_FALSE(control.enabled());
    Vec3 f = spot.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-4);  // the spot turned to the tyre
    // Control stays off up to 1.96 s. By 2.02 s it is back, and the closed tyre has been swapped
    // for the opened one.
    run(1.96);
    EXPECT_FALSE(control.enabled());
    EXPECT_TRUE(tyre.activeSelf());
    run(0.06);
    EXPECT_TRUE(control.enabled());
    EXPECT_FALSE(tyre.activeSelf());
    EXPECT_TRUE(opened.activeSelf());
    EXPECT_EQ(done, 1);
}

TEST_F(TaskSpots, StopAllAndAPauseHaltTheRoutines) {
    auto& spot = this->spot<PlayerTreadmillOiling>("Oiling", {0, 0, 5});
    spot.AnimationBool = "Spray";
    int tasks = 0;
    spot.TaskEvent.addListener([&] { ++tasks; });
    enter(spot);
    actionBtn->click();
    // The button stays offered after the first tap, so nothing holds back a second routine.
    actionBtn->click();  // started twice: two routines
    EXPECT_EQ(spot.runningRoutines("PerformingTask"), 2);
    world.time().timeScale = 0;
    run(5);
    EXPECT_EQ(tasks, 0);
    world.time().timeScale = 1;
    // Just over a second of running time reaches TaskEvent in both routines, which shows that the
    // paused 5 s counted for nothing.
    run(1.05);
    EXPECT_EQ(tasks, 2);
    spot.StopAll();
    EXPECT_EQ(spot.runningRoutines("PerformingTask"), 0);
    // The task would have been done 4 s after the tap, so 10 s more without TaskDone shows that
    // the routines ended rather than paused.
    run(10);
    EXPECT_FALSE(gm->TaskDone);
}

// ---- Placement spots --------------------------------------------------------------------------

namespace {

class Placement : public TaskSpots {
protected:
    Placement() {
        // The holder is a child of the player, so whatever hangs from it moves along into the
        // spot.
        holder = &world.createObject("Holder", &player->transform()).transform();
        holder->setLocalPosition({0, 1.2f, 0.6f});
        copy = &world.createObject("BucketOnTable");
        copy->setActive(false);
        place = &spot<ObjectPlacement>("Table", {0, 0, 5});
        // The table has already started by now; these fields are read when it is used.
        place->Object = copy;
        place->HelpText = "Bring the bucket";
        place->eventwait = 2;
    }
    Objects& bucket() {
        auto& o = world.createObject("Bucket");
        o.setActive(false);
        // The bucket lies beside the place where leave() puts the player, away from the table, and
        // without gravity it keeps its height until it is picked up.
        o.transform().setPosition({0, 0.2f, -29});
        o.addComponent<Rigidbody>().setUseGravity(false);
        o.addComponent<BoxCollider>().setSize({0.3f, 0.3f, 0.3f});
        o.addComponent<Animator>();
        auto& b = o.addComponent<Objects>();
        b.parent = holder;
        o.setActive(true);
        step();
        return b;
    }
    void pickUp(Objects& b) {
        // The object is named first, then Interact() runs, then the button is clicked. After the
        // step gm->Object names the bucket, which is what the table looks at.
        b.PickableObject = &b.transform();
        b.Interact();
        interactionBtn->click();
        step();
    }
    Transform* holder = nullptr;
    GameObject* copy = nullptr;
    ObjectPlacement* place = nullptr;
};

}  // namespace

TEST_F(Placement, NothingIsOfferedWithoutACarriedObjectNorWhenOnePickedInside) {
    enter(*place);
    EXPECT_FALSE(shown(actionBtn1));
    Objects& b = bucket();
    pickUp(b);
    ASSERT_EQ(gm->Object.get(), &b.gameObject());
    // The offer is decided on entry, so picking the bucket up inside the trigger changes nothing,
    // however many steps pass. The player has to leave and enter again.
    step(5);
    EXPECT_FALSE(shown(actionBtn1));
    leave();
    enter(*place);
    EXPECT_TRUE(shown(actionBtn1));
    // There were two entries but one line, since the entry with empty hands logs nothing.
    EXPECT_EQ(log.count("triggerenter"), 1);
    leave();
    EXPECT_FALSE(shown(actionBtn1));
    EXPECT_EQ(actionBtn1->listenerCount(), 1);  // kept for a late tap
    EXPECT_GE(log.count("triggerexit"), 1);
}

TEST_F(Placement, APlacementShowsTheCopyAndTakesTheCarriedObject) {
    int placed = 0;
    double placedAt = -1, waitedAt = -1;
    place->objectplacementtrigger.addListener([&] {
        ++placed;
        placedAt = world.time().time;
    });
    place->WaitEvent.addListener([&] { waitedAt = world.time().time; });
    Objects& b = bucket();
    pickUp(b);
    // A Ref turns false once its object is destroyed, so it can be tested after the bucket is
    // gone, when the plain reference b can't be used.
    Ref<GameObject> carried(&b.gameObject());
    enter(*place);
    ASSERT_TRUE(shown(actionBtn1));
    // Both buttons are shown by hand so that the checks below prove the placement hides them.
    dropBtn->gameObject().setActive(true);
    throwBtn->gameObject().setActive(true);
    const double tap = world.time().time;
    actionBtn1->click();
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(shown(actionBtn1));
    EXPECT_FALSE(shown(dropBtn));
    EXPECT_FALSE(shown(throwBtn));
    EXPECT_EQ(gm->Object.get(), nullptr);
    EXPECT_EQ(placed, 1);
    EXPECT_NEAR(placedAt, tap, 1e-9);
    // The carried object is checked a step after the tap, which gives its destruction time to take
    // effect.
    step();
    EXPECT_FALSE(carried);
    run(2.1);
    // The wait is the 2 s set as eventwait, counted from the tap; objectplacementtrigger has
    // already fired within the click.
    EXPECT_NEAR(waitedAt - tap, 2.0, 0.021);
}

TEST_F(Placement, TheButtonUsedAfterADropWritesTheHelpLine) {
    Objects& b = bucket();
    pickUp(b);
    enter(*place);
    // Dropping inside the trigger leaves the button's listener in place, so the tap still arrives
    // but finds nothing carried. It then writes the table's own HelpText and leaves the copy
    // hidden.
    dropBtn->click();
    ASSERT_EQ(gm->Object.get(), nullptr);
    actionBtn1->click();
    EXPECT_EQ(helpLabel->text, "Bring the bucket");
    EXPECT_FALSE(copy->activeSelf());
}

TEST_F(Placement, EachParticleCallWaitsItsOwnTime) {
    place->patime = 1;
    auto& sparks = world.createObject("Sparks");
    sparks.setActive(false);
    auto& smoke = world.createObject("Smoke");
    smoke.setActive(false);
    // Sparks are due at 1.0 s and smoke, asked for at 0.5 s, at 1.5 s. The checks fall at 1.06 s,
    // between the two, and at 1.56 s, so a shared timer or a single remembered object would fail.
    place->particle_active(&sparks);
    run(0.5);
    place->particle_active(&smoke);
    run(0.56);
    EXPECT_TRUE(sparks.activeSelf());
    EXPECT_FALSE(smoke.activeSelf());
    run(0.5);
    EXPECT_TRUE(smoke.activeSelf());
}
