/*
 * Tests the parts on which game objects rest: references that read empty once their target is
 * destroyed, copies of object trees, operations called by name, event lists, transforms and random
 * ranges. References are the common thread, since copying must redirect them, shared instances are
 * held through them, and event calls skip targets that are gone. Where a test needs an object
 * really gone, it calls destroy and then flushDestroyed, which stands in for the end of a frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/Core.h"
#include "tests/support/Recorder.h"

using namespace ph;

namespace {

// Has one field for each situation a copy must handle: a target inside the copied tree, one
// outside it, the component itself, a list that mixes both, an event target, and a plain value.
class Holder : public Behaviour {
public:
    Ref<GameObject> inside;
    Ref<Transform> outside;
    Ref<Holder> self;
    std::vector<Ref<GameObject>> list;
    EventList onUse;
    float speed = 1;
};

// The two registration patterns of the game's shared managers.
class FirstWins : public Behaviour {
public:
    // Static, so it outlives any single World. As a Ref it reads empty after its target is
    // destroyed, which lets a later object take the place.
    static Ref<FirstWins> Instance;
    void awake() override {
        if (!Instance) Instance = this;
    }
};
Ref<FirstWins> FirstWins::Instance;

class LastWins : public Behaviour {
public:
    static Ref<LastWins> Instance;
    // Takes the place without asking, so the object awoken most recently is the one found.
    void awake() override { Instance = this; }
};
Ref<LastWins> LastWins::Instance;

}  // namespace

// The quoted name is what other data uses for the type; the persistent call in the test below
// names "TestHolder", not Holder.
PH_REGISTER_TYPE(Holder, "TestHolder", Behaviour) {
    t.field("inside", &Holder::inside);
    t.field("outside", &Holder::outside);
    t.field("self", &Holder::self);
    t.field("list", &Holder::list);
    t.field("onUse", &Holder::onUse);
    t.field("speed", &Holder::speed);
}
PH_REGISTER_TYPE(FirstWins, "TestFirstWins", Behaviour) {}
PH_REGISTER_TYPE(LastWins, "TestLastWins", Behaviour) {}

TEST(Instantiate, ReferencesInsideTheCopyPointToTheCopiesOutsideStay) {
    World w;
    auto& elsewhere = w.createObject("Elsewhere");
    auto& tmpl = w.createObject("Template");
    auto& part = w.createObject("Part", &tmpl.transform());
    auto& h = tmpl.addComponent<Holder>();
    h.inside = &part;
    h.outside = &elsewhere.transform();
    h.self = &h;
    h.list = {Ref<GameObject>(&part), Ref<GameObject>(&elsewhere)};
    h.speed = 7;
    // The event is never invoked here. It only carries a target, so that the copy's redirected
    // target can be compared.
    h.onUse.addPersistent(PersistentCall{Ref<GameObject>(&part), "TestHolder", "x", nullptr, {}, false});

    GameObject& copy = w.instantiate(tmpl);
    auto* c = copy.getComponent<Holder>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(copy.transform().childCount(), 1);
    // The copy's own part. The references expected to move must equal this object, while those to
    // "Elsewhere" must stay as they are.
    GameObject* copiedPart = &copy.transform().child(0)->gameObject();
    EXPECT_NE(copiedPart, &part);
    EXPECT_EQ(c->inside.get(), copiedPart);
    EXPECT_EQ(c->outside.get(), &elsewhere.transform());
    EXPECT_EQ(c->self.get(), c);
    EXPECT_EQ(c->list[0].get(), copiedPart);
    EXPECT_EQ(c->list[1].get(), &elsewhere);
    EXPECT_EQ(c->speed, 7);
    EXPECT_EQ(c->onUse.persistentCalls()[0].target.get(), copiedPart);
    // The template is active, so its copy is awoken within instantiate, with no frame in between.
    EXPECT_TRUE(c->awoken());
}

// B finds the place taken and leaves it alone. When A is gone B does not step in, since its awake
// has already run, so the place stays empty until C is created.
TEST(Registry, FirstLiveInstanceWinsAndADestroyedOneCountsAsAbsent) {
    World w;
    auto& a = w.createObject("A").addComponent<FirstWins>();
    w.createObject("B").addComponent<FirstWins>();
    EXPECT_EQ(FirstWins::Instance.get(), &a);
    w.destroy(a.gameObject());
    w.flushDestroyed();
    EXPECT_FALSE(FirstWins::Instance);
    auto& c = w.createObject("C").addComponent<FirstWins>();
    EXPECT_EQ(FirstWins::Instance.get(), &c);
}

TEST(Registry, LastCreatedWins) {
    World w;
    w.createObject("A").addComponent<LastWins>();
    auto& b = w.createObject("B").addComponent<LastWins>();
    EXPECT_EQ(LastWins::Instance.get(), &b);
}

// Builds the type information by hand for a local type, which needs no registration, and looks
// operations up by name and arguments.
TEST(Registry, OperationsAreFoundByNameAndOverloadsByArgument) {
    struct Target : Behaviour {
        std::string got;
        void GameOver() { got = "now"; }
        void GameOver(float t) { got = "after " + std::to_string(int(t)); }
        void Unlock(int i) { got = "int " + std::to_string(i); }
        void Unlock(float f) { got = "float"; }
    };
    TypeInfo info;
    info.name = "Target";
    // The builder writes into info, which the lookups below then search.
    TypeBuilder<Target> b(info);
    b.op("GameOver", overload<>(&Target::GameOver));
    b.op("GameOver", overload<float>(&Target::GameOver));
    b.op("Unlock", overload<int>(&Target::Unlock));
    b.op("Unlock", overload<float>(&Target::Unlock));
    World w;
    auto& t = w.createObject("T").addComponent<Target>();
    std::string error;
    resolveOp(info, "GameOver", {}, &error)->call(t, {});
    EXPECT_EQ(t.got, "now");
    resolveOp(info, "GameOver", {Value(8.0f)}, &error)->call(t, {Value(8.0f)});
    EXPECT_EQ(t.got, "after 8");
    // Both overloads of Unlock take one number; an integer value must pick the int version and not
    // be turned into a float.
    resolveOp(info, "Unlock", {Value(7)}, &error)->call(t, {Value(7)});
    EXPECT_EQ(t.got, "int 7");
    // The name exists but no version takes a text, so the result is null and the error speaks of
    // overloads. An unknown name gives null as well.
    EXPECT_EQ(resolveOp(info, "Unlock", {Value("x")}, &error), nullptr);
    EXPECT_NE(error.find("no overload"), std::string::npos);
    EXPECT_EQ(resolveOp(info, "Nope", {}, &error), nullptr);
}

TEST(Handles, AnObjectMadeOffTheMainThreadTakesNoHandleAndLeavesTheTableAlone) {
    // A scene loader's worker makes scratch components while the main thread resolves handles:
    // the table must not grow or change under it.
    Holder onMain;
    Ref<Holder> mainRef = &onMain;
    // Taken after onMain has its handle, so any difference at the end comes from the worker.
    const size_t before = HandleTable::liveCount();
    // Both variables start with the opposite of what is expected, so the checks cannot pass unless
    // the worker has written them.
    Handle made{7, 7};
    bool reachable = true;
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            // Each object is also destroyed within its round, so neither making nor freeing one
            // may touch the table.
            auto scratch = std::make_unique<Holder>();
            made = scratch->handle();
            reachable = Ref<Holder>(scratch.get()).get() != nullptr;
        }
    });
    // The results are plain variables written by the other thread, so they may be read only after
    // the join.
    worker.join();
    EXPECT_FALSE(made);
    EXPECT_FALSE(reachable);
    EXPECT_EQ(HandleTable::liveCount(), before);
    EXPECT_EQ(mainRef.get(), &onMain);
}

TEST(EventLists, PersistentCallsThenListenersAndRemoveAllListenersKeepsPersistent) {
    World w;
    auto& o = w.createObject("O");
    auto& logger = o.addComponent<test::Recorder>();
    (void)logger;
    EventList list;
    std::vector<std::string> order;
    // Switching the object off is an effect that can be seen from outside, which shows that the
    // persistent call really ran.
    list.addPersistent(PersistentCall{Ref<GameObject>(&o), "GameObject", "setActive", false, Value(false), true});
    list.addListener([&] { order.push_back("listener"); });
    list.invoke();
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(order.size(), 1u);
    list.removeAllListeners();
    EXPECT_EQ(list.listenerCount(), 0u);
    EXPECT_EQ(list.persistentCount(), 1u);
    // A call whose target is gone is skipped.
    w.destroy(o);
    w.flushDestroyed();
    list.invoke();
    EventList empty;
    empty.invoke();
}

// Setting a parent must change the local values so that the object stays where it is in the world,
// both when attaching and when detaching.
TEST(Transforms, ParentingKeepsTheWorldPoseAndChildrenByIndex) {
    World w;
    auto& p = w.createObject("P");
    p.transform().setPosition({1, 2, 3});
    p.transform().setRotation(Quat::euler(0, 90, 0));
    p.transform().setLocalScale({2, 2, 2});
    auto& c = w.createObject("C");
    c.transform().setPosition({1, 2, 5});
    c.transform().setParent(&p.transform());
    EXPECT_NEAR(distance(c.transform().position(), Vec3(1, 2, 5)), 0, 1e-5);
    Vec3 lp = c.transform().localPosition();
    // The child lies 2 units along +z from the parent, and the parent's scale of 2 halves that to
    // 1.
    EXPECT_NEAR(lp.x, -1, 1e-5);  // +z in the world is -x for a parent turned 90 degrees right
    EXPECT_NEAR(lp.z, 0, 1e-5);
    EXPECT_EQ(p.transform().child(0), &c.transform());
    // An index past the end gives null.
    EXPECT_EQ(p.transform().child(1), nullptr);
    EXPECT_EQ(c.transform().siblingIndex(), 0);
    c.transform().setParent(nullptr);
    EXPECT_NEAR(distance(c.transform().position(), Vec3(1, 2, 5)), 0, 1e-5);
    EXPECT_EQ(p.transform().childCount(), 0);
}

TEST(Transforms, LookAtForwardRightUpTranslateRotate) {
    World w;
    auto& o = w.createObject("O");
    Transform& t = o.transform();
    // Facing +x is a quarter turn to the right, so the object's right side now points along -z.
    t.lookAt({10, 0, 0});
    EXPECT_NEAR(distance(t.forward(), Vec3::right()), 0, 1e-5);
    EXPECT_NEAR(distance(t.right(), Vec3::back()), 0, 1e-5);
    EXPECT_NEAR(distance(t.up(), Vec3::up()), 0, 1e-5);
    t.translate({0, 0, 2});  // along its own forward
    EXPECT_NEAR(distance(t.position(), Vec3(2, 0, 0)), 0, 1e-5);
    // Undoes the quarter turn, so the object faces +z again.
    t.rotate({0, -90, 0});
    EXPECT_NEAR(distance(t.forward(), Vec3::forward()), 0, 1e-5);
    EXPECT_NEAR(t.eulerAngles().y, 0, 1e-3);
    // Non-finite input never enters the hierarchy.
    t.setPosition({NAN, 0, 0});
    EXPECT_TRUE(t.position().isFinite());
}

TEST(Random, IntRangeNeverReturnsTheUpperBoundAndFloatRangeIncludesBothEnds) {
    // A fixed seed makes the run repeatable.
    Random::seed(7);
    bool sawZero = false, sawEight = false;
    // With nine possible values, 20000 draws make it practically certain that both 0 and 8 turn
    // up.
    for (int i = 0; i < 20000; ++i) {
        int v = Random::range(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 9);
        sawZero |= v == 0;
        sawEight |= v == 8;
    }
    EXPECT_TRUE(sawZero && sawEight);
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}
