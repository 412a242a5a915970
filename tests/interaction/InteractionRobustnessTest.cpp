/*
 * Checks that the interaction scene copes with broken references and with long random play. The
 * first test is table driven: each row removes one reference from a new Level, performs an action
 * twice, then expects one matching error in the log and no trace of the skipped operation. The
 * second drives the inventory with seeded random picks, taps, drops and waits, and checks after
 * each that hand and panel still agree. Both build a new Level per row or seed, so no state
 * carries over.
 */
#include <functional>
#include <random>

#include "interaction/Objects.h"
#include "tests/interaction/InteractionFixture.h"

using namespace ph;
using Level = ph::test::InteractionLevel;

namespace {

// breakIt runs before the log is cleared, act runs twice after that, and unchanged runs last, so
// it sees the scene as both attempts left it.
struct MissingCase {
    const char* name;
    std::function<void(Level&)> breakIt;   // the scene's slip
    std::function<void(Level&)> act;       // run twice: the error comes once
    // Also searched for as a substring of each ": not set" error, so the text must match the
    // logged object and field exactly.
    const char* error;
    std::function<void(Level&)> unchanged;  // the operation was skipped
};

// The cup lying in front of the player, made on first use.
Objects& lyingObject(Level& l, Transform* holder) {
    // act runs twice, so the second call has to find the same cup instead of making another. The
    // holder argument counts only on the first call.
    if (GameObject* made = l.world.find("/Cup")) return *made->getComponent<Objects>();
    auto& o = l.world.createObject("Cup");
    // Kept inactive until body, box, animator and holder are in place, so the cup wakes complete.
    o.setActive(false);
    o.transform().setPosition({0, 1, 1});
    o.addComponent<Rigidbody>().setUseGravity(false);
    o.addComponent<BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
    o.addComponent<Animator>();
    auto& cup = o.addComponent<Objects>();
    cup.parent = holder;
    o.setActive(true);
    l.step();
    cup.PickableObject = &o.transform();
    return cup;
}

}  // namespace

TEST(InteractionScene, AMissingReferenceIsOneErrorNamingObjectAndFieldAndTheStepIsSkipped) {
    // The pick rows look at the opposite side: without a hand anchor no slot may appear, and
    // without a panel or template nothing may enter the hand. Half a pick would break the pairing
    // of items and slots.
    const MissingCase cases[] = {
        {"hand anchor", [](Level& l) { l.inventory->ItemPickupInHand = {}; },
         [](Level& l) { l.carry(l.item("Key")); }, "InventoryManager on 'Inventory': ItemPickupInHand: not set",
         [](Level& l) { EXPECT_EQ(l.panel->childCount(), 0); }},
        {"panel", [](Level& l) { l.inventory->InventoryPanel = {}; },
         [](Level& l) { l.carry(l.item("Key")); }, "InventoryManager on 'Inventory': InventoryPanel: not set",
         [](Level& l) { EXPECT_EQ(l.hand->childCount(), 0); }},
        {"button template", [](Level& l) { l.inventory->ItemButton = {}; },
         [](Level& l) { l.carry(l.item("Key")); }, "InventoryManager on 'Inventory': ItemButton: not set",
         [](Level& l) { EXPECT_EQ(l.hand->childCount(), 0); }},
        {"drop button", [](Level& l) { l.controller->DrobBtn = {}; },
         [](Level& l) {
             // Set first so that the final check can show that PickDisable still frees the body
             // although the button is missing.
             l.body->setKinematic(true);
             l.controller->PickDisable();
         },
         "PlayerInteractionsController on 'Boy': DrobBtn: not set",
         [](Level& l) { EXPECT_FALSE(l.body->isKinematic()); }},
        {"action button", [](Level& l) { l.controller->ActionBtn = {}; },
         [](Level& l) {
             // Each run lays a key close by for one step and moves it far off for the next, so the
             // controller runs through both situations without its button, and still only one
             // error is allowed.
             Item& k = l.item("Key", {0, 1, 0.6f});
             l.step();
             k.transform().setPosition({0, 1, 9});
             l.step();
         },
         "PlayerInteractionsController on 'Boy': ActionBtn: not set", [](Level&) {}},
        {"holder", [](Level&) {},
         [](Level& l) {
             Objects& cup = lyingObject(l, nullptr);
             l.interactionBtn->gameObject().setActive(false);
             cup.Interact();
             cup.PickWithTime();
             EXPECT_EQ(cup.transform().parent(), nullptr);
             EXPECT_FALSE(cup.interacted);
         },
         "Objects on 'Cup': parent: not set", [](Level& l) { EXPECT_EQ(l.gm->Object.get(), nullptr); }},
        {"interaction button of the level", [](Level& l) { l.gm->InteractionBtn = {}; },
         [](Level& l) {
             Objects& cup = lyingObject(l, l.hand);
             // Three calls per run make six in all, and the log may still hold only one error.
             for (int i = 0; i < 3; ++i) cup.Interact();
         },
         "Objects on 'Cup': interactionbtn: not set", [](Level& l) { EXPECT_FALSE(l.shown(l.interactionBtn)); }},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level l;
        c.breakIt(l);
        // Cleared here so that only what act causes is counted, not messages from building or
        // breaking the level.
        l.log.clear();
        c.act(l);
        c.act(l);
        EXPECT_EQ(l.errors(c.error), 1);
        // Skipping the step must not lead on to a second missing reference.
        for (auto& line : l.log.lines())
            if (line.level == LogLevel::Error && line.text.find(": not set") != std::string::npos)
                EXPECT_NE(line.text.find(c.error), std::string::npos) << "another error: " << line.text;
        c.unchanged(l);
        EXPECT_TRUE(l.paired());
    }
}

// Random play of the inventory: picks, slot taps with and without the animation's later steps,
// drops (of whatever the controller names, also in the renumbering wait) and waiting. After
// every step hand child i and slot i belong to the same item.
TEST(InteractionScene, TheInventoryStaysPairedThroughRandomPlay) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Level l;
        std::mt19937 rng(seed);
        // mt19937 gives the same sequence on every standard library, and a plain remainder keeps
        // it so, where the standard distributions may differ. n must be above 0.
        auto pickOne = [&](int n) { return int(rng() % unsigned(n)); };
        int made = 0;
        for (int stepNo = 0; stepNo < 300; ++stepNo) {
            int count = l.hand->childCount();
            int action = pickOne(10);
            std::string what;
            // Of ten values, 0 to 2 pick, 3 to 5 tap, 6 and 7 drop, 8 and 9 wait. An empty hand
            // forces a pick, so pickOne(count) below is not called with 0.
            if (action < 3 || count == 0) {
                what = "pick";
                l.carry(l.item("Item" + std::to_string(made++)));
            } else if (action < 6) {
                int i = pickOne(count);
                what = "tap " + std::to_string(i);
                l.slot(i)->getComponent<Button>()->click();
                // True for 1, 2 and 3, so one tap in four leaves its put-away unfinished and the
                // next action starts from there.
                if (pickOne(4) > 0) {
                    l.controller->PlaceItemInBag();
                    l.controller->DisablePutInBag();
                }
            } else if (action < 8) {
                what = "drop";
                l.controller->Drop();
            } else {
                what = "wait";
                l.step(1 + pickOne(30));
            }
            ASSERT_TRUE(l.paired()) << "after step " << stepNo << " (" << what << ")";
            // -1 means no current item. The upper bound is max(1, n): with three items 2 is the
            // highest index allowed, and with an empty hand 0 is still accepted.
            ASSERT_GE(l.inventory->ObjectIndex, -1) << stepNo;
            ASSERT_LT(l.inventory->ObjectIndex, std::max(1, l.hand->childCount())) << stepNo;
        }
        // Once the renumbering has caught up, every slot names its own place.
        l.run(0.6);
        for (int i = 0; i < l.panel->childCount(); ++i) EXPECT_EQ(l.slot(i)->ItemIndex, i);
        EXPECT_TRUE(l.paired());
    }
}
