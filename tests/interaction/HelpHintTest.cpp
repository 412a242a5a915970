/*
 * Walks the player into and out of hint areas and compares the help label with the expected line.
 * The areas share one label through the GameManager, and other code may write to it too, so much
 * here is about whose line is showing. Walking in shows a line by itself unless driveBySpot() was
 * called; after that, Show() and Clear() decide. Moves take effect in the step that follows them.
 */
#include "interaction/HelpHint.h"
#include "tests/interaction/InteractionFixture.h"

using namespace ph;
using ph::test::InteractionFixture;

namespace {

// The level's help label and a hint area the player can walk into and out of.
class Hints : public InteractionFixture {
protected:
    Hints() {
        auto& help = world.createObject("HelpLabel");
        label = &help.addComponent<RichText>();
        help.setActive(false);
        gm->HelpText = label;
    }
    HelpHint& area(const std::string& name, const std::string& text, Vec3 at) {
        auto& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({1.5f, 2, 1.5f});
        box.setCenter({0, 1, 0});
        auto& h = o.addComponent<HelpHint>();
        // Set before the first step, so the hint never runs with an empty text.
        h.Text = text;
        step();
        return h;
    }
    void walkInto(const HelpHint& h) {
        player->transform().setPosition(h.transform().position());
        step();
    }
    void walkOff() {
        player->transform().setPosition({0, 0, -30});
        step();
    }
    // Gives an empty string for a hidden label and also for a visible one without text. Where the
    // difference matters, a test checks the object as well.
    std::string shown() const { return label->gameObject().activeSelf() ? label->text : std::string(); }

    RichText* label = nullptr;
};

}  // namespace

TEST_F(Hints, AnAreaSaysItsLineAsThePlayerWalksInEachTimeUntilItIsDone) {
    HelpHint& h = area("Shed", "Look at the box and tap PICK", {0, 0, 10});
    walkInto(h);
    EXPECT_EQ(shown(), "Look at the box and tap PICK");
    walkOff();
    // Overwrites the label so the second visit has to write the line afresh; otherwise the old
    // text would pass the check.
    label->setText("something else");
    walkInto(h);
    EXPECT_EQ(shown(), "Look at the box and tap PICK");
    h.Finish();
    EXPECT_EQ(shown(), "");  // it asked for the pick: done, it goes
    walkOff();
    walkInto(h);
    EXPECT_EQ(shown(), "");
}

TEST_F(Hints, AHintOnTheWayShowsOnceAndGoesAfterItsTimeUnlessReplaced) {
    struct Case {
        const char* name;
        bool replaced;  // another line takes the label before the time is up
    };
    for (const Case& c : {Case{"LeftAlone", false}, Case{"Replaced", true}}) {
        SCOPED_TRACE(c.name);
        HelpHint& h = area(std::string("Way") + c.name, "She comes out here soon", {0, 0, 10});
        h.Once = true;
        h.Keep = 2;
        walkInto(h);
        EXPECT_EQ(shown(), "She comes out here soon");
        if (c.replaced) label->setText("Tap USE to take the key");
        // Just past the 2 s of Keep. The hint takes down its own line but leaves one that has
        // replaced it.
        run(2.1);
        EXPECT_EQ(shown(), c.replaced ? "Tap USE to take the key" : "");
        walkOff();
        // In the replaced case the other line is still up, so it is hidden to show that the second
        // visit adds nothing.
        label->gameObject().setActive(false);
        walkInto(h);
        EXPECT_EQ(shown(), "") << "a hint on the way says its piece once";
        walkOff();
        // The next case puts its area on the same spot, so this one must no longer react.
        h.gameObject().setActive(false);
    }
}

TEST_F(Hints, ClearTakesOnlyItsOwnLineAway) {
    HelpHint& h = area("Spot", "Tap USE to oil the belt", {0, 0, 10});
    h.Show(true);
    label->setText("Door is Unlocked");
    h.Clear();
    EXPECT_EQ(shown(), "Door is Unlocked");
    h.Show(true);
    h.Clear();
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(label->gameObject().activeSelf());
}

TEST_F(Hints, WantingIsTheLineWhileTheSpotCannotBeUsedAndAnEmptyOneSaysNothing) {
    HelpHint& h = area("Spot", "Tap USE to smash the lock", {0, 0, 10});
    h.driveBySpot();
    walkInto(h);
    EXPECT_EQ(shown(), "") << "a spot's hint waits for the spot";
    h.Wanting = "The lock needs the hammer";
    h.Show(false);
    EXPECT_EQ(shown(), "The lock needs the hammer");
    h.Show(true);
    EXPECT_EQ(shown(), "Tap USE to smash the lock");
    // With nothing to say for an unusable spot, Show(false) removes the usual line instead of
    // leaving it up.
    h.Wanting.clear();
    h.Show(false);
    EXPECT_EQ(shown(), "") << "nothing wanted to say: its own line goes";
}
