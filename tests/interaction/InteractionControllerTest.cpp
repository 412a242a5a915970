#include "tests/interaction/InteractionFixture.h"

using namespace ph;
using ph::test::InteractionFixture;

namespace {

using InteractionController = InteractionFixture;

}  // namespace

TEST_F(InteractionController, SetUpTakesTheButtonsAndGivesTheInventoryItsHand) {
    // The fixture gives the controller only its PlayerHand; everything checked here was found or
    // passed on by the controller itself.
    EXPECT_EQ(controller->PlayerAnimator.get(), animator);
    EXPECT_EQ(controller->rb.get(), body);
    EXPECT_EQ(controller->ActionBtn.get(), actionBtn);
    EXPECT_EQ(controller->DrobBtn.get(), dropBtn);
    EXPECT_EQ(controller->ThrowBtn.get(), throwBtn);
    EXPECT_EQ(inventory->ItemPickupInHand.get(), hand);
    EXPECT_EQ(inventory->interactionsController.get(), controller);
}

TEST_F(InteractionController, ThePickFlowRunsInItsOrder) {
    Item& key = item("Key", {0, 1, 0.6f});
    key.positionType = ItemPositionType::LowerItem;
    int picks = 0;
    key.PickEvent.addListener([&] { ++picks; });
    step();
    // Offered: the action button with its two listeners.
    ASSERT_TRUE(shown(actionBtn));
    EXPECT_EQ(actionBtn->listenerCount(), 2);

    actionBtn->click();
    EXPECT_FLOAT_EQ(animator->getLayerWeight(2), 1);
    EXPECT_EQ(log.count("PickItemCalling"), 1);
    EXPECT_TRUE(animator->getBool("Pick"));
    EXPECT_TRUE(animator->getBool("InHand"));
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(controller->Item.get(), &key.transform());
    EXPECT_EQ(picks, 0);
    // Turned to face it on the level.
    Vec3 f = player->transform().forward();
    EXPECT_NEAR(f.z, 1, 1e-4);
    EXPECT_NEAR(f.y, 0, 1e-4);

    step();
    controller->PickItem();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(key.transform().parent(), hand);
    EXPECT_FALSE(shown(actionBtn));
    EXPECT_TRUE(body->isKinematic());
    controller->PlaceItem();
    EXPECT_TRUE(body->isKinematic());
    controller->PickDisable();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(shown(dropBtn));
    EXPECT_EQ(dropBtn->listenerCount(), 1);

    // The drop button lets it go; the throw button keeps its state.
    throwBtn->gameObject().setActive(true);
    dropBtn->click();
    EXPECT_EQ(key.transform().parent(), nullptr);
    EXPECT_FALSE(shown(dropBtn));
    EXPECT_TRUE(shown(throwBtn));
    EXPECT_FALSE(animator->getBool("Pick"));
    EXPECT_FALSE(animator->getBool("InHand"));
    // The hand holds nothing now; the key lies within reach and is offered again.
    EXPECT_EQ(controller->Item.get(), nullptr);
    EXPECT_TRUE(shown(actionBtn));
    EXPECT_EQ(actionBtn->listenerCount(), 2);
}

TEST_F(InteractionController, WalkingAwayBeforeTheTapWithdrawsTheOffer) {
    Item& key = item("Key", {0, 1, 0.6f});
    step();
    ASSERT_TRUE(shown(actionBtn));
    key.transform().setPosition({0, 1, 5});
    step();
    EXPECT_FALSE(shown(actionBtn));
    EXPECT_EQ(actionBtn->listenerCount(), 0);
    // Colliders with other tags neither offer nor withdraw.
    actionBtn->gameObject().setActive(true);
    auto& box = world.createObject("Box");
    box.transform().setPosition({0, 1, 0.6f});
    box.addComponent<BoxCollider>().setTrigger(true);
    step();
    box.transform().setPosition({0, 1, 5});
    step();
    EXPECT_TRUE(shown(actionBtn));
}

TEST_F(InteractionController, AnItemLosesTheBodyItCameWithAndGetsADefaultOneOnTheDrop) {
    Item& ball = item("Ball", {0, 1, 0.6f});
    auto& own = ball.gameObject().addComponent<Rigidbody>();
    // Both settings are the opposite of what the new body must have after the drop, so an old body
    // kept or copied would fail the checks.
    own.setKinematic(true);
    own.setUseGravity(false);
    step();
    actionBtn->click();
    step();
    EXPECT_EQ(ball.getComponent<Rigidbody>(), nullptr);
    controller->PickItem();
    controller->PlaceItem();
    controller->PickDisable();
    controller->Drop();
    auto* fresh = ball.getComponent<Rigidbody>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isKinematic());
    EXPECT_TRUE(fresh->useGravity());
    // Twice dropped, still one body.
    controller->Drop();
    EXPECT_EQ(ball.gameObject().getComponents<Rigidbody>().size(), 1u);
}

TEST_F(InteractionController, NoOfferWhileAnItemIsShownInTheHand) {
    Item& key = item("Key");
    carry(key);
    Item& oil = item("Oil", {0, 1, 0.6f});
    step();
    EXPECT_FALSE(shown(actionBtn));
    // Put away, the hand is free again: the next one to come near is offered.
    key.gameObject().setActive(false);
    // The oil has been within reach all along, and an offer is made on entry, so it has to leave
    // and come back.
    oil.transform().setPosition({0, 1, 5});
    step();
    oil.transform().setPosition({0, 1, 0.6f});
    step();
    EXPECT_TRUE(shown(actionBtn));
}

TEST_F(InteractionController, ATaggedObjectWithoutItemIsOfferedButTheTapOnlySaysSo) {
    // The tag alone brings the offer; the missing Item is noticed at the tap, which must then
    // leave the body, the animator and the controller's Item as they were.
    auto& stone = world.createObject("Stone");
    stone.setTag("Item");
    stone.transform().setPosition({0, 1, 0.6f});
    stone.addComponent<BoxCollider>().setTrigger(true);
    step();
    ASSERT_TRUE(shown(actionBtn));
    actionBtn->click();
    EXPECT_EQ(errors("Stone"), 1);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(animator->getBool("Pick"));
    EXPECT_EQ(controller->Item.get(), nullptr);
}

TEST_F(InteractionController, AUsedItemIsNeitherOfferedNorTaken) {
    // Used before the player comes near, or between the offer and the tap.
    for (bool beforeTheOffer : {true, false}) {
        SCOPED_TRACE(beforeTheOffer);
        Item& hammer = item(beforeTheOffer ? "UsedHammer" : "HammerUsedMeanwhile", {0, 1, 5});
        if (beforeTheOffer) hammer.TaskCompleted();
        hammer.transform().setPosition({0, 1, 0.6f});
        step();
        EXPECT_EQ(shown(actionBtn), !beforeTheOffer);
        if (!beforeTheOffer) hammer.TaskCompleted();
        actionBtn->click();
        step();
        EXPECT_FALSE(animator->getBool("Pick"));
        EXPECT_FALSE(body->isKinematic());
        EXPECT_EQ(controller->Item.get(), nullptr);
        EXPECT_NE(hammer.transform().parent(), hand);
        hammer.gameObject().setActive(false);
        step();
    }
}

TEST_F(InteractionController, ADropBeforeThePutInBagPoseLeavesNoPoseUp) {
    Item& key = item("Key");
    carry(key);
    step();  // the slot button starts
    slot(0)->getComponent<Button>()->click();  // asks to take out what is out: nothing
    slot(0)->getComponent<Button>()->click();  // asks to put it in the bag
    ASSERT_TRUE(animator->getBool("PutInBag"));
    controller->Drop();
    EXPECT_FALSE(animator->getBool("PutInBag"));
    // The pose's later steps, if they come all the same, find the key gone and put nothing up.
    controller->PlaceItemInBag();
    controller->DisablePutInBag();
    for (const char* b : {"PutInBag", "Pick", "InHand"}) EXPECT_FALSE(animator->getBool(b)) << b;
    EXPECT_TRUE(key.gameObject().activeSelf());
    EXPECT_EQ(key.transform().parent(), nullptr);
    EXPECT_EQ(controller->Item.get(), nullptr);
}

TEST_F(InteractionController, AnItemLeavingReachTakesAwayOnlyItsOwnOffer) {
    Item& key = item("Key");
    carry(key);
    Item& oil = item("Oil", {0, 1, 0.6f});
    step();
    ASSERT_FALSE(shown(actionBtn));  // hand full: the oil is not offered
    // Another offer (a task spot's) on the shared button.
    actionBtn->gameObject().setActive(true);
    actionBtn->removeAllListeners();
    int spotTaps = 0;
    actionBtn->addListener([&] { ++spotTaps; });
    oil.transform().setPosition({0, 1, 5});
    step();
    EXPECT_TRUE(shown(actionBtn));
    actionBtn->click();
    EXPECT_EQ(spotTaps, 1);
}
