/*
 * Walks the player in and out of task spots and placement tables and checks when a button is
 * offered, what a tap starts and at which moment each step follows. Spots are built by spot<T>(),
 * which runs a frame before returning, and enter() and leave() move the player and run another,
 * since triggers are noticed in a physics step. The spots share the GameManager's buttons, the
 * player's hand and animator, and her waypoints, so a test reads results there. Timed checks use
 * run() with values just before and just after the expected moment.
 */
#include "antagonist/EnemySightNew.h"
#include "antagonist/HexmasterTasksController.h"
#include "cutscenes/DialogueManager.h"
#include "interaction/HelpHint.h"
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
    int stops = 0;
    void StopAll() override { ++stops; }
};

// The level with her, her two movement points, the dialogue panel and the help label.
class TaskSpots : public InteractionFixture {
protected:
    // The shared objects are in place before any spot exists, because a spot looks up the button,
    // the animator and her sight by itself when it starts.
    TaskSpots() {
        auto& help = world.createObject("HelpLabel");
        helpLabel = &help.addComponent<RichText>();
        gm->HelpText = helpLabel;
        actionBtn1 = button("ActionButton1");
        gm->ActionButton1 = actionBtn1;
        gm->Player = player;

        auto& dm = world.createObject("Dialogue");
        // The object sleeps until its text field is assigned, so the manager does not wake with
        // Dialogue empty. The same pattern is used for her and for the spots.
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
        for (const char* name : {"PointA", "PointB", "PointC"}) {
            auto& point = world.createObject(name);
            // The points start inactive, so an active one later shows that a task has sent her
            // there. ThisTask is an index into this list: 2 is PointC.
            point.setActive(false);
            sight->waypoints.emplace_back(&point);
        }
        task = &world.createObject("PointA/Task").addComponent<CountingTask>();
        sight->CurrentTask = task;
    }

    // A spot of type T at `at`, its trigger sized for the player to stand in.
    template <class T> T& spot(const std::string& name, Vec3 at = {0, 0, 0}) {
        auto& o = world.createObject(name);
        o.setActive(false);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.setTrigger(true);
        // With the centre one unit up, the box reaches from the ground to 2 and 0.75 to each side
        // of the spot.
        box.setSize({1.5f, 2, 1.5f});
        box.setCenter({0, 1, 0});
        T& s = o.addComponent<T>();
        o.setActive(true);
        step();
        return s;
    }
    // Sets the position directly, with no walking, then runs the one frame in which the trigger
    // reports the player.
    void enter(Component& spotOrArea) {
        player->transform().setPosition(spotOrArea.transform().position());
        step();
    }
    // z = -30 is clear of the spots at z = 5 and of her at z = 40.
    void leave() {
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

// The listener comes and goes with the offer, so a tap after leaving cannot start a task the
// player has walked away from.
TEST_F(TaskSpots, StandingInASpotOffersItsTaskAndLeavingWithdrawsIt) {
    auto& spot = this->spot<PuttingObject>("PutSpot", {0, 0, 5});
    EXPECT_EQ(spot.PlayerAnimator.get(), animator);
    EXPECT_EQ(spot.ActionBtn.get(), actionBtn);
    EXPECT_EQ(spot.sightNew.get(), sight);
    enter(spot);
    EXPECT_TRUE(shown(actionBtn));
    EXPECT_EQ(actionBtn->listenerCount(), 1);
    leave();
    EXPECT_FALSE(shown(actionBtn));
    EXPECT_EQ(actionBtn->listenerCount(), 0);
}

TEST_F(TaskSpots, ASpotOffersItsTaskOnlyWhileTheItemItNeedsIsInTheHand) {
    // What the hand holds as the player walks in, and whether USE is offered then.
    struct Case {
        const char* name;
        bool needsItem;    // ObjectRequired is the marbles
        const char* held;  // "marbles", "oil", "dropped", "bagged" or "" (empty hands)
        bool offered;
    };
    // The last row is easy to overlook: a spot that needs nothing wants the hand empty, so holding
    // oil blocks it just as the wrong item would.
    const Case cases[] = {
        {"NeedsMarblesHoldsThem", true, "marbles", true},
        {"NeedsMarblesHoldsOil", true, "oil", false},
        {"NeedsMarblesDroppedThem", true, "dropped", false},
        {"NeedsMarblesBaggedThem", true, "bagged", false},
        {"NeedsMarblesEmptyHands", true, "", false},
        {"NeedsNothingEmptyHands", false, "", true},
        {"NeedsNothingDroppedSomething", false, "dropped", true},
        {"NeedsNothingHoldsOil", false, "oil", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the message typed in an earlier one would satisfy the check.
        dialogue->Dialogue->text.clear();
        Item& marbles = item(std::string("Marbles") + c.name);
        Item& oil = item(std::string("Oil") + c.name);
        auto& spot = this->spot<PuttingObject>(std::string("Spot") + c.name, {0, 0, 5});
        if (c.needsItem) spot.ObjectRequired = &marbles.transform();
        int events = 0;
        spot.TaskEvent.addListener([&] { ++events; });
        const std::string held = c.held;
        if (held == "marbles" || held == "dropped" || held == "bagged") carry(marbles);
        if (held == "oil") carry(oil);
        if (held == "dropped") controller->Drop();
        if (held == "bagged") {
            tapSlot(panel->childCount() - 1);  // asks to take out what is out: nothing
            tapSlot(panel->childCount() - 1);  // into the bag
        }
        enter(spot);
        EXPECT_EQ(shown(actionBtn), c.offered);
        // Tapped anyway (a late tap, or the scene calling it), a spot without its item only says so.
        spot.PerformTask();
        // TaskEvent runs inside PerformTask when the spot accepts, so the count is already final
        // here, before any time passes.
        EXPECT_EQ(events, c.offered ? 1 : 0);
        run(2.5);  // typed out
        if (!c.offered) EXPECT_EQ(typed(), "Please Pick the required Item");
        leave();
        spot.gameObject().setActive(false);
        // Empty hands and bag for the next case.
        while (hand->childCount() > 0) {
            // Drop acts on the controller's Item and the inventory's ObjectIndex. A bagged item is
            // in neither, so child 0 is put back as the current one before dropping. Each round
            // must detach one child or the loop would not end.
            Transform* carried = hand->child(0);
            carried->gameObject().setActive(true);
            controller->Item = carried;
            inventory->ObjectIndex = 0;
            controller->Drop();
            // Hidden after the drop, so the item left lying there is not sensed in the next case.
            carried->gameObject().setActive(false);
        }
        run(0.6);  // the slots renumber
    }
}

TEST_F(TaskSpots, TheOfferFollowsTheHandWhileThePlayerStandsInTheSpot) {
    Item& marbles = item("Marbles");
    auto& spot = this->spot<PuttingObject>("PutSpot", {0, 0, 5});
    spot.ObjectRequired = &marbles.transform();
    auto& hint = spot.gameObject().addComponent<HelpHint>();
    hint.Text = "Tap USE to put the marbles";
    hint.Wanting = "Bring the marbles";
    // The hint was added after the spot had started, so Setup runs again to let the spot find it.
    spot.Setup();
    enter(spot);
    EXPECT_FALSE(shown(actionBtn));
    EXPECT_EQ(helpLabel->text, "Bring the marbles");
    // The player does not leave and come back: the spot checks the hand while he stands in it, and
    // both button and hint follow within a frame.
    carry(marbles);
    step();
    EXPECT_TRUE(shown(actionBtn));
    EXPECT_EQ(helpLabel->text, "Tap USE to put the marbles");
    controller->Drop();
    step();
    EXPECT_FALSE(shown(actionBtn));
    EXPECT_EQ(helpLabel->text, "Bring the marbles");
}

// Counted from the tap: TaskEvent at 1 s, AfterTaskDoneEvent and TaskDone at 4 s, and at 9 s her
// current task is stopped and she is sent to the waypoint numbered ThisTask.
TEST_F(TaskSpots, TheTreadmillRoutineRunsOnItsClockFromTheTap) {
    auto& spot = this->spot<PlayerTreadmillOiling>("Oiling", {0, 0, 5});
    spot.AnimationBool = "Spray";  // any boolean of the player's controller
    spot.ThisTask = 2;
    animator->setLayerWeight(1, 1);
    // -1 marks an event that never ran, which then fails the time checks instead of passing by
    // chance.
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
    EXPECT_FALSE(shown(actionBtn));  // under way: nothing more to tap
    actionBtn->click();
    spot.PerformTask();  // nor does a second start run another oiling
    EXPECT_EQ(spot.runningRoutines("PerformingTask"), 1);
    run(4.1);
    // The tolerance is one frame of 0.02 s plus a little for rounding, as a wait can end only on a
    // frame.
    EXPECT_NEAR(taskAt - tap, 1.0, 0.021);
    EXPECT_NEAR(doneAt - tap, 4.0, 0.021);
    EXPECT_TRUE(gm->TaskDone);
    // 4.1 + 4.8 = 8.9 s, still short of the ninth second; the next 0.2 s crosses it.
    run(4.8);
    EXPECT_EQ(task->stops, 0);
    EXPECT_EQ(log.count("TaskEvent is invoked"), 0);
    run(0.2);
    EXPECT_EQ(task->stops, 1);
    EXPECT_EQ(sight->wayPointInd, 2);
    EXPECT_TRUE(sight->waypoints[2]->activeSelf());
    EXPECT_EQ(log.count("TaskEvent is invoked"), 1);
    EXPECT_TRUE(animator->getBool("Spray"));  // nothing puts the pose back
    // Done: walking out and in again offers nothing.
    leave();
    enter(spot);
    EXPECT_FALSE(shown(actionBtn));
    EXPECT_EQ(spot.phase(), PlayerTaskController::Phase::Done);
}

// Leaving cancels the routine only up to the 4 s mark. Before it, the pose and layer weight are
// put back and the spot returns to its start; after it, the routine runs on to send her.
TEST_F(TaskSpots, WalkingOutBeforeTheWorkIsDoneBreaksTheTaskOff) {
    auto& spot = this->spot<PlayerTreadmillOiling>("Oiling", {0, 0, 5});
    spot.AnimationBool = "Spray";
    animator->setLayerWeight(1, 1);
    int done = 0;
    spot.AfterTaskDoneEvent.addListener([&] { ++done; });
    enter(spot);
    actionBtn->click();
    // Two seconds lie between TaskEvent at 1 s and the end of the work at 4 s.
    run(2);
    leave();
    EXPECT_FALSE(animator->getBool("Spray"));  // the pose goes back
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 1);
    // Ten seconds outlast the full nine of the routine, so one that had survived the exit would
    // show itself here.
    run(10);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(gm->TaskDone);
    EXPECT_EQ(log.count("TaskEvent is invoked"), 0);
    // Back in the spot, the task is offered again and runs its whole course.
    enter(spot);
    ASSERT_TRUE(shown(actionBtn));
    actionBtn->click();
    run(4.1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(gm->TaskDone);
    // Walking out after the work is done changes nothing: she is still sent.
    leave();
    // 4.1 s and 5 s add up to more than nine, the moment she is sent.
    run(5);
    EXPECT_EQ(log.count("TaskEvent is invoked"), 1);
}


TEST_F(TaskSpots, PuttingDropsTheItemAtItsPlaceOneSecondAfterTheTap) {
    Item& marbles = item("Marbles");
    auto& spot = this->spot<PuttingObject>("PutSpot", {0, 0, 5});
    auto& mark = world.createObject("Mark");
    mark.transform().setPosition({2, 0.5f, 7});
    spot.ObjectPosition = &mark.transform();
    spot.ObjectRequired = &marbles.transform();
    int taskEvents = 0, done = 0;
    spot.TaskEvent.addListener([&] { ++taskEvents; });
    spot.AfterTaskDoneEvent.addListener([&] { ++done; });
    carry(marbles);
    enter(spot);
    actionBtn->click();
    // Here TaskEvent runs in the tap itself, whereas the treadmill waits a second before it.
    EXPECT_EQ(taskEvents, 1);
    EXPECT_FALSE(shown(actionBtn));
    // 48 frames, with the marbles still in the hand; three more make 1.02 s, past the drop.
    run(0.96);
    EXPECT_EQ(marbles.transform().parent(), hand);
    EXPECT_EQ(done, 0);
    run(0.06);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(marbles.transform().parent(), nullptr);
    EXPECT_EQ(panel->childCount(), 0);
    EXPECT_FALSE(marbles.enabled());
    EXPECT_TRUE(marbles.TasDone);
    EXPECT_LT((marbles.transform().position() - Vec3{2, 0.5f, 7}).length(), 0.05f);
    // Used: the spot offers nothing more, and the marbles beside it are not offered either.
    EXPECT_EQ(controller->Item.get(), nullptr);
    EXPECT_FALSE(shown(actionBtn));
    leave();
    // The marbles are half a unit ahead and half a unit below the centre of the sensing sphere,
    // about 0.71 away and so within its radius of 1. Only their finished task keeps them from
    // being offered. The player is outside the spot's own box here.
    player->transform().setPosition({2, 0, 6.5f});
    step(2);
    EXPECT_FALSE(shown(actionBtn));
    enter(spot);
    EXPECT_FALSE(shown(actionBtn));
}

TEST_F(TaskSpots, OpeningATyreHoldsThePlayerForTwoSeconds) {
    // Added before the spot is created, since the spot looks for it when it starts.
    auto& control = player->addComponent<UserControl>();
    auto& tyre = world.createObject("CarTire");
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
    // From the spot at (0, 0, 5) to the tyre at (3, 0, 5) the direction is (3, 0, 0), which has
    // length one as (1, 0, 0).
    Vec3 f = spot.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-4);  // the spot turned to the tyre
    run(1.96);
    EXPECT_FALSE(control.enabled());
    EXPECT_TRUE(tyre.activeSelf());
    // At 2.02 s control returns, the closed tyre gives way to the opened one and the done list
    // runs, all by the same frame.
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
    EXPECT_EQ(spot.runningRoutines("PerformingTask"), 1);
    world.time().timeScale = 0;
    // Five paused seconds would cover both the task event and the end of the work if the waits ran
    // on real time.
    run(5);
    EXPECT_EQ(tasks, 0);
    world.time().timeScale = 1;
    run(1.05);
    EXPECT_EQ(tasks, 1);
    // Stopped after TaskEvent at 1 s but before the work ends at 4 s, so TaskDone must stay false
    // and the phase goes back to Idle, not Done.
    spot.StopAll();
    EXPECT_EQ(spot.runningRoutines("PerformingTask"), 0);
    run(10);
    EXPECT_FALSE(gm->TaskDone);
    // Stopped before its work was done, the task can be started again.
    EXPECT_EQ(spot.phase(), PlayerTaskController::Phase::Idle);
}

// ---- Placement spots --------------------------------------------------------------------------

namespace {

// Adds a table to put things on. A carried bucket hangs on the holder, and placing it does not
// move it to the table: the bucket is destroyed and a hidden copy already standing there is shown.
class Placement : public TaskSpots {
protected:
    Placement() {
        holder = &world.createObject("Holder", &player->transform()).transform();
        holder->setLocalPosition({0, 1.2f, 0.6f});
        copy = &world.createObject("BucketOnTable");
        copy->setActive(false);
        place = &spot<ObjectPlacement>("Table", {0, 0, 5});
        place->Object = copy;
        place->HelpText = "Bring the bucket";
        place->eventwait = 2;
    }
    Objects& bucket() {
        auto& o = world.createObject("Bucket");
        o.setActive(false);
        // One unit in front of the place leave() uses and far outside the table's trigger. Without
        // gravity it stays at this height.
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
    // Names the bucket as the thing in reach directly, without relying on sensing. Interact comes
    // first, then the tap that takes it; afterwards the GameManager's Object is the bucket.
    void pickUp(Objects& b) {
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

TEST_F(Placement, PutIsOfferedExactlyWhileAnObjectIsCarriedInTheSpot) {
    enter(*place);
    EXPECT_FALSE(shown(actionBtn1));
    Objects& b = bucket();
    pickUp(b);
    ASSERT_EQ(gm->Object.get(), &b.gameObject());
    step();
    EXPECT_TRUE(shown(actionBtn1));  // picked inside: offered at once
    dropBtn->click();
    step();
    EXPECT_FALSE(shown(actionBtn1));  // dropped: nothing to put
    pickUp(b);
    step();
    EXPECT_TRUE(shown(actionBtn1));
    leave();
    // The button goes but its listener stays, unlike in a PuttingObject spot, where leaving brings
    // the count to 0. The handler therefore has to check for itself that something is carried.
    EXPECT_FALSE(shown(actionBtn1));
    EXPECT_EQ(actionBtn1->listenerCount(), 1);  // kept for a late tap
    EXPECT_GE(log.count("triggerexit"), 1);
    enter(*place);
    EXPECT_TRUE(shown(actionBtn1));
    // One line for two entries: the player was empty-handed the first time, and picking up inside
    // the spot did not log one.
    EXPECT_EQ(log.count("triggerenter"), 1);
}

TEST_F(Placement, APlacedSpotIsDone) {
    auto& hint = place->gameObject().addComponent<HelpHint>();
    hint.Text = "Tap PUT to put the bucket";
    // Run again by hand because the hint was added after the table's first start.
    place->start();
    Objects& first = bucket();
    pickUp(first);
    enter(*place);
    EXPECT_EQ(helpLabel->text, "Tap PUT to put the bucket");
    actionBtn1->click();
    EXPECT_TRUE(place->placedAlready());
    EXPECT_EQ(helpLabel->text, "");  // what it asked is done
    int placed = 0;
    place->objectplacementtrigger.addListener([&] { ++placed; });
    leave();
    Objects& second = bucket();
    pickUp(second);
    enter(*place);
    EXPECT_FALSE(shown(actionBtn1));
    EXPECT_EQ(helpLabel->text, "");
    // Called directly, past the hidden button: a used table still refuses, and the second bucket
    // stays in the player's hands.
    place->objectPlacement();
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(gm->Object.get(), &second.gameObject());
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
    // This handle turns empty when the object is destroyed. The GameManager lets go of the bucket
    // during the tap, but the handle is tested only after the next frame.
    Ref<GameObject> carried(&b.gameObject());
    enter(*place);
    ASSERT_TRUE(shown(actionBtn1));
    // Shown by hand first, so that the placement has something to hide.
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
    step();
    EXPECT_FALSE(carried);
    run(2.1);
    EXPECT_NEAR(waitedAt - tap, 2.0, 0.021);
}

TEST_F(Placement, TheButtonUsedAfterADropWritesTheHelpLine) {
    Objects& b = bucket();
    pickUp(b);
    enter(*place);
    dropBtn->click();
    // No frame runs between the drop and the tap, so this is a tap that comes before the offer is
    // withdrawn. It finds nothing carried and writes HelpText.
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
    // Sparks are asked for at 0 s and due at 1 s, smoke at 0.5 s and due at 1.5 s. At 1.06 s only
    // the sparks are on and at 1.56 s the smoke is too, so a second call neither restarts nor
    // replaces the first.
    place->particle_active(&sparks);
    run(0.5);
    place->particle_active(&smoke);
    run(0.56);
    EXPECT_TRUE(sparks.activeSelf());
    EXPECT_FALSE(smoke.activeSelf());
    run(0.5);
    EXPECT_TRUE(smoke.activeSelf());
}
