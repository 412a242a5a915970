/*
 * Puts a camera, a box and a button into a small world and reads off after each tick what the
 * Player1 probe hit, how often it called Interact and whether the button shows. The fixture builds
 * everything except the probe, which tests add with addProbe once the world is arranged. The
 * distances rest on an eye at height 1.5 that looks along +z. The last test leaves out the
 * GameManager and builds its own character on the plain fixture.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "cutscenes/Player1.h"
#include "tests/cutscenes/CutsceneFixture.h"

using namespace ph;
using ph::test::CutsceneFixture;

namespace {

// Counts what the probe asks of it, like a pickable would offer its pick.
class CountingInteractable : public interactable {
public:
    int interacts = 0;
    void Interact() override { ++interacts; }
};

using Player1Alone = CutsceneFixture;

class Player1Test : public CutsceneFixture {
public:  // the case table's set-up steps reach in
    Player1Test() {
        auto& gmObject = dormant("GameManager");
        auto& gm = gmObject.addComponent<GameManager>();
        auto& buttonObject = world.createObject("InteractionBtn");
        button = &buttonObject.addComponent<Button>();
        gm.InteractionBtn = button;
        // The manager is switched on after its button is assigned, so it is complete when it
        // becomes active.
        gmObject.setActive(true);

        character = &world.createObject("Boy");
        // The camera sits on a child of the character, which is where the probe searches for it.
        auto& head = world.createObject("Head", &character->transform());
        head.transform().setLocalPosition({0, 1.5f, 0});
        eye = &head.addComponent<Camera>();

        cup = &world.createObject("Cup");
        // The box is 0.2 deep, so its near face lies at 0.8 - 0.1 = 0.7 in front of the eye, the
        // hit distance expected below.
        cup->transform().setPosition({0, 1.5f, 0.8f});
        cup->addComponent<BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
        target = &cup->addComponent<CountingInteractable>();
    }
    // Kept out of the constructor so that a test can change the character first, such as removing
    // its camera.
    Player1& addProbe() {
        probe = &character->addComponent<Player1>();
        return *probe;
    }
    void lookAway() { eye->transform().setLocalEulerAngles({0, 180, 0}); }

    Button* button = nullptr;
    GameObject* character = nullptr;
    Camera* eye = nullptr;
    GameObject* cup = nullptr;
    CountingInteractable* target = nullptr;
    Player1* probe = nullptr;
};

}  // namespace

TEST_F(Player1Test, LookingAtAnInteractableOffersItEveryFrame) {
    addProbe();
    // Hidden beforehand, so a visible button after the tick is the probe's doing.
    button->gameObject().setActive(false);
    world.tick(0.02);
    EXPECT_EQ(probe->camera.get(), eye);
    EXPECT_EQ(probe->actionbtn.get(), button);
    EXPECT_EQ(target->interacts, 1);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(target->PickableObject.get(), &cup->transform());
    EXPECT_NEAR(target->ObjectHit.distance, 0.7f, 1e-3);
    EXPECT_EQ(target->ObjectHit.collider.get(), cup->getComponent<Collider>());
    // One call from the first tick and nine from these make 10: the offer is repeated per frame,
    // not once per look.
    for (int i = 0; i < 9; ++i) world.tick(0.02);
    EXPECT_EQ(target->interacts, 10);
}

TEST_F(Player1Test, AUsedInteractableOrAPlainColliderLeavesTheButtonAsItWas) {
    addProbe();
    auto& wall = world.createObject("Wall");
    // The wall is 0.1 thick, so its near face is at 0.45, ahead of the cup's at 0.7, and the ray
    // stops there.
    wall.transform().setPosition({0, 1.5f, 0.5f});
    wall.addComponent<BoxCollider>().setSize({2, 2, 0.1f});
    wall.setActive(false);
    // Both starting states are needed: a probe that showed or hid the button in these situations
    // would pass with one of them.
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "button shown" : "button hidden");
        button->gameObject().setActive(shown);
        target->interacted = true;
        world.tick(0.02);
        EXPECT_EQ(button->gameObject().activeSelf(), shown);
        EXPECT_EQ(target->interacts, 0);
        target->interacted = false;
        wall.setActive(true);
        world.tick(0.02);
        EXPECT_EQ(button->gameObject().activeSelf(), shown);
        EXPECT_EQ(target->interacts, 0);
        EXPECT_EQ(probe->hit.collider.get(), wall.getComponent<Collider>());
        // Cleared away so that the next round's first tick reaches the used cup again instead of
        // the wall.
        wall.setActive(false);
    }
}

TEST_F(Player1Test, NothingInReachHidesTheButton) {
    struct Case {
        const char* name;
        std::function<void(Player1Test&)> arrange;
    };
    // Moved to 1.2, the cup has its near face at 1.1, which is out of reach, while 0.7 is within
    // it. The mask ~(1u << 5) has every bit set but bit 5, so a cup on layer 5 is passed over.
    const Case cases[] = {
        {"looking away", [](Player1Test& t) { t.lookAway(); }},
        {"beyond reach", [](Player1Test& t) { t.cup->transform().setPosition({0, 1.5f, 1.2f}); }},
        {"layer not in the mask", [](Player1Test& t) {
             t.cup->setLayer(5);
             t.probe->InteractableMask = LayerMask{~(1u << 5)};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One probe serves all cases, so mask, layer, position and view are put back first. The
        // tick that follows must show the button, which ties its later hiding to the case's own
        // change.
        if (!probe) addProbe();
        probe->InteractableMask = LayerMask{};
        cup->setLayer(0);
        cup->transform().setPosition({0, 1.5f, 0.8f});
        eye->transform().setLocalEulerAngles({0, 0, 0});
        world.tick(0.02);
        ASSERT_TRUE(button->gameObject().activeSelf());
        const int before = target->interacts;
        c.arrange(*this);
        world.tick(0.02);
        EXPECT_FALSE(button->gameObject().activeSelf());
        EXPECT_EQ(target->interacts, before);
        // The hit of the previous tick must not linger once nothing is in reach.
        EXPECT_FALSE(probe->hit.collider);
    }
}

TEST_F(Player1Test, ACharacterWithoutACameraReportsItOnceAndDoesNothing) {
    world.destroy(eye);
    // Flushed before the probe is added, so the camera is already gone when the probe looks for
    // it.
    world.flushDestroyed();
    addProbe();
    button->gameObject().setActive(true);
    for (int i = 0; i < 10; ++i) world.tick(0.02);
    // Ten ticks, one report: the missing camera must not fill the log per frame. The button keeps
    // the state it was given.
    EXPECT_EQ(log.count("Player1 on 'Boy': camera: no Camera among the character's child objects"), 1);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(target->interacts, 0);
}

TEST_F(Player1Alone, Player1WithoutAGameManagerStillLooksButHasNoButton) {
    auto& character = world.createObject("Girl");
    auto& head = world.createObject("Head", &character.transform());
    head.addComponent<Camera>();
    auto& cup = world.createObject("Cup");
    cup.transform().setPosition({0, 0, 0.5f});
    cup.addComponent<BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
    auto& target = cup.addComponent<CountingInteractable>();
    character.addComponent<Player1>();
    for (int i = 0; i < 3; ++i) world.tick(0.02);
    EXPECT_EQ(log.count("Player1 on 'Girl': actionbtn: no GameManager is registered"), 1);
    // Three ticks give three calls, so the probing itself doesn't depend on having a button.
    EXPECT_EQ(target.interacts, 3);
}
