/*
 * Takes items through the hand, the slots and the bag of one running level and checks that the
 * three stay in step. Items enter either by pick(), which goes through the button and the
 * animation's steps, or by carry(), which skips them and puts the item straight into the hand. A
 * slot tap only makes the request; the change comes when the test calls PlaceItemInBag and then
 * DisablePutInBag, in that order. Many tests close with paired(), which holds hand child i and
 * slot i to the same item. Waits pass only through step() and run().
 */
#include "tests/interaction/InteractionFixture.h"

#include "platform/ui/UISystem.h"

using namespace ph;
using ph::test::InteractionFixture;

namespace {

using Inventory = InteractionFixture;

}  // namespace

TEST_F(Inventory, ThreePicksInTurnKeepTheOrderAndShowOnlyTheLast) {
    Item* items[] = {&item("Key"), &item("Oil"), &item("Tyre")};
    for (Item* it : items) carry(*it);
    ASSERT_EQ(hand->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(carried(i), &items[i]->gameObject());
        // Each carry hides the item before it, so of indices 0, 1 and 2 only the last is active.
        EXPECT_EQ(carried(i)->activeSelf(), i == 2);
        ASSERT_NE(slot(i), nullptr);
        EXPECT_EQ(slot(i)->ItemIndex, i);
        EXPECT_TRUE(slot(i)->gameObject().activeSelf());
    }
    EXPECT_EQ(inventory->ObjectIndex, 2);
    EXPECT_TRUE(paired());
    // rfind with position 0 works as a starts-with test, so other log lines are passed over and
    // the comparison also fixes the order in which the slots were numbered.
    std::vector<std::string> lines;
    for (auto& l : log.lines())
        if (l.text.rfind("SiblingIndex", 0) == 0) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"SiblingIndex0", "SiblingIndex1", "SiblingIndex2"}));
    // The item sits where the hand is; the template stays as it was.
    EXPECT_NEAR((items[2]->transform().position() - hand->position()).length(), 0, 1e-4);
    EXPECT_FALSE(slotTemplate->activeSelf());
}

// PutInBag has to equal shownInHand != status. The four rows are the whole truth table: a shown
// item asked to be shown, or a hidden one asked to be hidden, needs no animation.
TEST_F(Inventory, PutInBagIsSetExactlyWhenTheRequestDiffersFromTheItemsState) {
    Item& key = item("Key");
    pick(key);
    struct Case { bool shownInHand; bool status; bool putInBag; };
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        key.gameObject().setActive(c.shownInHand);
        // The flag is first set to the opposite of what is expected, so ActivateItem must write it
        // in every row. In the first row it starts true and has to be cleared; leaving it alone
        // would fail.
        animator->setBool("PutInBag", !c.putInBag);
        inventory->ActivateItem(c.status, 0);
        EXPECT_EQ(animator->getBool("PutInBag"), c.putInBag) << "shown " << c.shownInHand << " status " << c.status;
        EXPECT_EQ(controller->ItemStatus, c.status);
        EXPECT_EQ(controller->DummyItem.get(), &key.transform());
    }
}

// A tap flips the slot's status and asks for that state. The first tap makes it true while the key
// is already out, so nothing differs; the second makes it false, which differs from the shown key
// and starts the bagging.
TEST_F(Inventory, TheFirstTapOnAJustPickedItemChangesNothingAndTheSecondPutsItInTheBag) {
    Item& key = item("Key");
    pick(key);
    slot(0)->getComponent<Button>()->click();
    EXPECT_TRUE(slot(0)->status);
    EXPECT_FALSE(animator->getBool("PutInBag"));
    // The animation's later steps run here with nothing requested, and must leave the key out and
    // its drop button showing.
    controller->PlaceItemInBag();
    controller->DisablePutInBag();
    EXPECT_TRUE(key.gameObject().activeSelf());
    EXPECT_TRUE(shown(dropBtn));

    slot(0)->getComponent<Button>()->click();
    EXPECT_FALSE(slot(0)->status);
    EXPECT_TRUE(animator->getBool("PutInBag"));
    controller->PlaceItemInBag();
    EXPECT_FALSE(key.gameObject().activeSelf());
    EXPECT_FALSE(shown(dropBtn));
    EXPECT_FALSE(shown(throwBtn));
    EXPECT_EQ(controller->Item.get(), nullptr);  // in the bag, not in the hand
    controller->DisablePutInBag();
    for (const char* b : {"PutInBag", "Pick", "InHand"}) EXPECT_FALSE(animator->getBool(b)) << b;
    // One line after two rounds of PlaceItemInBag: the first round, with status true, did not log
    // a bagging.
    EXPECT_EQ(log.count("ItemStatusFalse"), 1);
    EXPECT_TRUE(inventory->ChechPlayerHand());
    EXPECT_TRUE(paired());
}

TEST_F(Inventory, TakingOutABaggedItemWhileAnotherIsInHandSwapsThem) {
    Item& key = item("Key");
    Item& oil = item("Oil");
    carry(key);
    carry(oil);
    // Hidden by hand, so that finding it shown further down proves the swap brought it back.
    dropBtn->gameObject().setActive(false);
    // Slot 0 is the key, hidden since the oil was carried. Status becomes true for a hidden item,
    // the two differ, and PutInBag is set although the key is coming out.
    slot(0)->getComponent<Button>()->click();
    EXPECT_TRUE(animator->getBool("PutInBag"));
    controller->PlaceItemInBag();
    EXPECT_FALSE(oil.gameObject().activeSelf());
    EXPECT_TRUE(key.gameObject().activeSelf());
    EXPECT_EQ(inventory->ObjectIndex, 0);
    EXPECT_EQ(controller->Item.get(), &key.transform());
    EXPECT_TRUE(shown(dropBtn));
    EXPECT_FALSE(shown(throwBtn));  // an item in the hand is never thrown
    // The button holds one listener after two carries and a swap. If they piled up, one tap would
    // run several drops.
    EXPECT_EQ(dropBtn->listenerCount(), 1);
    controller->DisablePutInBag();
    EXPECT_EQ(log.count("ItemStatusTrue"), 1);
    for (const char* b : {"PutInBag", "Pick", "InHand"}) EXPECT_FALSE(animator->getBool(b)) << b;
    // The drop button now lets go of the key.
    dropBtn->click();
    EXPECT_EQ(key.transform().parent(), nullptr);
    EXPECT_TRUE(paired());
}

// Dropping works in two stages: the item, its slot and ObjectIndex change at once, while the
// ItemIndex values of the remaining slots are rewritten by a delayed routine that follows game
// time.
TEST_F(Inventory, DroppingTheCurrentItemRemovesItsSlotAndRenumbersHalfASecondLater) {
    Item& a = item("A");
    Item& b = item("B");
    Item& c = item("C");
    carry(a);
    carry(b);
    carry(c);
    controller->Drop();
    EXPECT_EQ(c.transform().parent(), nullptr);
    EXPECT_EQ(panel->childCount(), 2);
    // The index steps back from 2 to 1 although B stays hidden, so ObjectIndex alone does not say
    // that something is in the hand; ChechPlayerHand reports it free.
    EXPECT_EQ(inventory->ObjectIndex, 1);
    EXPECT_TRUE(inventory->ChechPlayerHand());
    EXPECT_FALSE(shown(dropBtn));
    EXPECT_TRUE(paired());
    // Put the slots out of order to see the renumbering, and hold the game still first.
    slot(0)->ItemIndex = 7;
    slot(1)->ItemIndex = 9;
    world.time().timeScale = 0;
    run(2.0);
    EXPECT_EQ(slot(0)->ItemIndex, 7);
    EXPECT_EQ(log.count("ItemIndexUpdated"), 0);
    world.time().timeScale = 1;
    // 0.46 s is 23 frames, just short of the half second; the 0.06 s that follows brings it to
    // 0.52. The two seconds with timeScale 0 count for nothing.
    run(0.46);
    EXPECT_EQ(slot(0)->ItemIndex, 7);
    run(0.06);
    EXPECT_EQ(slot(0)->ItemIndex, 0);
    EXPECT_EQ(slot(1)->ItemIndex, 1);
    EXPECT_EQ(log.count("ItemIndexUpdated"), 2);
    (void)b;
}

TEST_F(Inventory, TheSlotsStandInARowAndADroppedItemsSlotLeavesNoGap) {
    // The panel as the HUD lays it out: a row centred in a strip, slots copied from a template.
    auto& hud = world.createObject("Hud");
    hud.addComponent<Canvas>();
    panel->setParent(&hud.transform(), false);
    panel->gameObject().addComponent<Rect>().size = {680, 130};
    auto& row = panel->gameObject().addComponent<HorizontalLayoutGroup>();
    row.spacing = 20;
    row.childAlignment = TextAnchor::MiddleCenter;
    // The template needs its size before the first carry, because the slots are copied from it at
    // that point.
    slotTemplate->addComponent<Rect>().size = {120, 120};
    const ScreenRect strip = UISystem::screenRectOf(panel->gameObject());
    auto slotRect = [&](int i) { return UISystem::screenRectOf(slot(i)->gameObject()); };
    // Side by side, in pick-up order, the row centred in the strip.
    auto expectRow = [&](int n) {
        // An ASSERT inside a lambda leaves only the lambda; the test itself goes on after it.
        ASSERT_EQ(panel->childCount(), n);
        for (int i = 0; i + 1 < n; ++i) EXPECT_FLOAT_EQ(slotRect(i + 1).min.x - slotRect(i).max.x, 20) << "slot " << i;
        // Three slots of 120 with gaps of 20 make a row of 400, which leaves 140 at each end of
        // the 680 strip. With two slots the row is 260 and leaves 210, so the centre stays put.
        EXPECT_FLOAT_EQ((slotRect(0).min.x + slotRect(n - 1).max.x) * 0.5f, strip.center().x);
    };

    Item* items[] = {&item("A"), &item("B"), &item("C")};
    for (Item* it : items) carry(*it);
    expectRow(3);

    // The middle item taken out of the bag and dropped: the last slot closes up to the first.
    tapSlot(1);
    ASSERT_TRUE(items[1]->gameObject().activeSelf());
    controller->Drop();
    expectRow(2);
    EXPECT_TRUE(paired());  // the second slot now is the last item's
    run(0.6);
    EXPECT_EQ(slot(1)->ItemIndex, 1);
}

TEST_F(Inventory, DroppingTheOnlyItemFreesTheHandAndTheNextPickStartsAtZero) {
    Item& key = item("Key");
    pick(key);
    controller->Drop();
    // -1 stands for no current item; the next pick counts up from it to 0.
    EXPECT_EQ(inventory->ObjectIndex, -1);
    EXPECT_TRUE(inventory->ChechPlayerHand());
    EXPECT_EQ(panel->childCount(), 0);
    EXPECT_FALSE(animator->getBool("Pick"));
    EXPECT_FALSE(animator->getBool("InHand"));
    Item& oil = item("Oil");
    pick(oil);
    EXPECT_EQ(inventory->ObjectIndex, 0);
    EXPECT_EQ(carried(0), &oil.gameObject());
    EXPECT_EQ(slot(0)->ItemIndex, 0);
    EXPECT_TRUE(paired());
}

TEST_F(Inventory, TheHandPlacementAndItsScale) {
    Item& plain = item("Plain");
    plain.transform().setLocalScale({2, 2, 2});
    pick(plain);
    EXPECT_NEAR(plain.transform().lossyScale().x, 2, 1e-4);  // world scale kept in the hand
    plain.RestoreScale();
    EXPECT_NEAR(plain.transform().lossyScale().x, 2, 1e-4);
    controller->Drop();
    EXPECT_NEAR(plain.transform().localScale().x, 2, 1e-4);
    plain.transform().setPosition({0, 0, 30});  // out of reach, or it is offered again

    Item& placed = item("Placed");
    placed.OverridePosition = placed.OverrideRotation = placed.OverrideScale = true;
    placed.Position = {0, 0.1f, 0.2f};
    placed.Rotation = {0, 90, 0};
    placed.Scale = {0.5f, 0.5f, 0.5f};
    placed.transform().setLocalScale({3, 3, 3});
    pick(placed);
    // The overrides are read in the hand's space, so local values are compared, not world ones.
    EXPECT_NEAR((placed.transform().localPosition() - Vec3{0, 0.1f, 0.2f}).length(), 0, 1e-4);
    EXPECT_NEAR(placed.transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(placed.transform().localScale().x, 0.5f, 1e-4);
    // The scale from before the pick is remembered here: 3 on the ground, 0.5 in the hand, and 3
    // again once Drop has let go.
    EXPECT_NEAR(placed.OriginalScale.x, 3, 1e-4);
    controller->Drop();
    EXPECT_EQ(placed.transform().parent(), nullptr);
    EXPECT_NEAR(placed.transform().localScale().x, 3, 1e-4);
}

// Calling the pick list switches the item's box off and calling the drop list switches it on.
// TaskCompleted stops the first for good but leaves the second working.
TEST_F(Inventory, ADoneTaskBlocksThePickListButNotTheDropList) {
    Item& key = item("Key");
    int picks = 0, drops = 0;
    key.PickEvent.addListener([&] { ++picks; });
    key.DropEvent.addListener([&] { ++drops; });
    step();  // the item starts and gathers its boxes
    auto* box = key.getComponent<BoxCollider>();
    key.PickEventCalling();
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(box->enabled());
    key.TaskCompleted();
    EXPECT_TRUE(key.TasDone);
    EXPECT_FALSE(key.enabled());
    // Switched on by hand so that a blocked pick call can be told from one that ran: had it run,
    // the box would be off again.
    box->setEnabled(true);
    key.PickEventCalling();
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(box->enabled());
    box->setEnabled(false);
    key.DropEventCalling();
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(box->enabled());
}

TEST_F(Inventory, SprayPoseSwitchesTheUpperLayer) {
    // Layer 1 is the controller's Upper layer. The spray pose takes its weight down to 0, and
    // ending the pose always sets it to 1, whatever it was before.
    inventory->Spray(true);
    EXPECT_TRUE(animator->getBool("Spray"));
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0);
    inventory->Spray(false);
    EXPECT_FALSE(animator->getBool("Spray"));
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 1);
}

TEST_F(Inventory, ThePickPoseResetWaitsOneSecond) {
    animator->setBool("Pick", true);
    animator->setBool("InHand", true);
    // Both flags are cleared within the call itself; only the routine lives on through its wait,
    // and it has ended one frame past the second.
    inventory->StartConditionl();
    EXPECT_FALSE(animator->getBool("Pick"));
    EXPECT_FALSE(animator->getBool("InHand"));
    EXPECT_EQ(inventory->runningRoutines("Conditionl"), 1);
    run(1.02);
    EXPECT_EQ(inventory->runningRoutines("Conditionl"), 0);
}
