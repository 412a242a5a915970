/*
 * Tests how lines are typed into a label letter by letter and how the panel opens and closes
 * around them. DialogueTest wires a DialogueManager to a label and a panel; its tests load lines,
 * advance the world's clock and compare the text and the panel's Open flag. Typing and closing run
 * independently of each other, so the two are checked separately. The Typing behaviour is tested
 * with a label of its own, and typingSteps, which cuts a text into steps, without a world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cutscenes/Dialogue.h"
#include "cutscenes/DialogueManager.h"
#include "cutscenes/Typing.h"
#include "cutscenes/TypingSteps.h"
#include "tests/cutscenes/CutsceneFixture.h"

using namespace ph;
using ph::test::CutsceneFixture;

namespace {

class DialogueTest : public CutsceneFixture {
protected:
    DialogueTest() {
        panelObject = &panel();
        auto& o = dormant("DialogueManager");
        manager = &o.addComponent<DialogueManager>();
        auto& labelObject = world.createObject("DialogueText");
        label = &labelObject.addComponent<RichText>();
        manager->Dialogue = label;
        manager->DialoguePanel = panelObject;
        o.setActive(true);
    }
    // The world owns all three; they dangle once a test destroys the object behind them.
    GameObject* panelObject = nullptr;
    DialogueManager* manager = nullptr;
    RichText* label = nullptr;
};

using TypingTest = CutsceneFixture;

std::string letters(int n, char first = 'a') {
    std::string s;
    // The alphabet wraps after 26, so letters(50) runs from a to z and on to x.
    for (int i = 0; i < n; ++i) s += char(first + i % 26);
    return s;
}

// How many characters of an n-character text show at game time t when typing began at t0 with
// one character every `delay`: the first at once, each further one when its time has come.
size_t dueCharacters(double t, double t0, double delay, size_t n) {
    // At 1.0 s with a delay of 0.04 this gives floor(25.0001) + 1 = 26 characters. The 1e-4 keeps
    // a quotient that rounding left just under 25 from losing a character.
    return std::min(n, size_t(std::floor((t - t0) / delay + 1e-4)) + 1);
}

constexpr int kFrameRates[] = {30, 60, 144};

}  // namespace

TEST_F(DialogueTest, TheManagerCreatedLastIsTheRegisteredOne) {
    EXPECT_EQ(DialogueManager::Instance.get(), manager);
    // The newest manager takes over the registration, the opposite of SaveManager, where the first
    // keeps it.
    auto& second = world.createObject("Second").addComponent<DialogueManager>();
    EXPECT_EQ(DialogueManager::Instance.get(), &second);
}

TEST_F(DialogueTest, AFiftyCharacterLineIsCompleteAfterTwoSeconds) {
    const std::string line = letters(50);
    manager->LoadDialogue(line);
    // The first character is there before any frame has run: LoadDialogue types it itself.
    EXPECT_EQ(label->text, "a");
    run(1.0);
    EXPECT_EQ(label->text, line.substr(0, 26));
    // At 1.95 s, 48 full delays have passed and 49 characters show; the 50th is due at 49 × 0.04 =
    // 1.96 s.
    run(0.95);
    EXPECT_EQ(label->text.size(), 49u);
    run(0.05);
    EXPECT_EQ(label->text, line);
    run(1.0);
    EXPECT_EQ(label->text, line);
    EXPECT_EQ(manager->runningRoutines("loadLetter"), 0);
}

TEST_F(DialogueTest, ALineKeepsItsPaceAtEveryFrameRate) {
    // A frame types every character that is due in it, so no character waits for a whole
    // number of frames and the line ends when its last character is due.
    const std::string line = letters(50);
    for (int fps : kFrameRates) {
        SCOPED_TRACE(fps);
        manager->LoadDialogue(line);
        const double t0 = now();
        double completeAt = -1;
        // 2.2 s is longer than the line needs, so the next frame rate starts with no typing left
        // over.
        while (now() < t0 + 2.2) {
            world.tick(1.0 / fps);
            ASSERT_EQ(label->text.size(), dueCharacters(now(), t0, 0.04, line.size())) << "t=" << now() - t0;
            if (completeAt < 0 && label->text == line) completeAt = now() - t0;
        }
        EXPECT_GE(completeAt, 1.96 - 1e-6);
        EXPECT_LE(completeAt, 2.0 + 1.0 / fps);
    }
}

TEST_F(DialogueTest, ANewLineReplacesAHalfTypedOne) {
    const std::string a = letters(40, 'a');
    // Shares no letter with the first line, so a single character from a routine still typing the
    // old one would break the prefix check below.
    const std::string b = "ZYXWVUTSRQ";
    manager->LoadDialogue(a);
    run(0.5);
    ASSERT_GT(label->text.size(), 5u);
    manager->LoadDialogue(b);
    EXPECT_EQ(label->text, "Z");
    // Three seconds, longer than the 1.6 s the replaced line would have needed.
    for (int frame = 0; frame < 300; ++frame) {
        world.tick(0.01);
        ASSERT_EQ(b.compare(0, label->text.size(), label->text), 0) << "frame " << frame << ": " << label->text;
    }
    EXPECT_EQ(label->text, b);
    EXPECT_EQ(manager->runningRoutines("loadLetter"), 0);
}

TEST_F(DialogueTest, ASecondLoadKeepsThePanelOpenSixSecondsLonger) {
    manager->LoadDialogue("first");
    EXPECT_TRUE(isOpen(*panelObject));
    run(4.0);
    manager->LoadDialogue("second");
    // The first load's six seconds would end at t = 6, inside this stretch. The panel must stay
    // open until the second load's end at 4 + 6 = 10, so it is checked at 9.9 and again at 10.05.
    run(5.9);
    EXPECT_TRUE(isOpen(*panelObject)) << "t=" << now();
    run(0.15);
    EXPECT_FALSE(isOpen(*panelObject)) << "t=" << now();
}

TEST_F(DialogueTest, StopDialogClosesAtOnceWhileTheLineGoesOnTyping) {
    const std::string line = letters(100);
    manager->LoadDialogue(line);
    run(2.0);
    manager->StopDialog();
    EXPECT_FALSE(isOpen(*panelObject));
    const size_t typed = label->text.size();
    // 100 letters need 99 × 0.04 = 3.96 s, so the line is finished in this stretch, which also
    // passes the six-second mark of the load.
    run(5.0);
    EXPECT_FALSE(isOpen(*panelObject));
    EXPECT_GT(label->text.size(), typed);
    run(5.0);
    EXPECT_FALSE(isOpen(*panelObject));
    EXPECT_EQ(label->text, line);
}

TEST_F(DialogueTest, LoadDialoguetimeDoesNotCloseByItselfAndTimelineLoadsLeaveThePanel) {
    manager->LoadDialoguetime("stay");
    run(30.0);
    EXPECT_TRUE(isOpen(*panelObject));
    EXPECT_EQ(label->text, "stay");
    // Closes the panel first, so that a timeline load that opened it would show.
    manager->StopDialog();
    manager->LoadDialogueforTimeLine("quiet");
    run(1.0);
    EXPECT_FALSE(isOpen(*panelObject));
    EXPECT_EQ(label->text, "quiet");
}

TEST_F(DialogueTest, TypingStandsStillWhileTheGameIsPaused) {
    manager->LoadDialogue(letters(20));
    run(0.2);
    const std::string typed = label->text;
    world.time().timeScale = 0;
    run(10.0);
    EXPECT_EQ(label->text, typed);
    EXPECT_TRUE(isOpen(*panelObject));
    world.time().timeScale = 1;
    // With the 0.2 s before the pause this makes 6.2 s of game time, just past the automatic
    // close; the ten paused seconds count for neither typing nor closing.
    run(6.0);
    EXPECT_EQ(label->text, letters(20));
    EXPECT_FALSE(isOpen(*panelObject));
}

TEST_F(DialogueTest, AnEmptyLineClearsTheLabel) {
    label->text = "old task text";
    manager->LoadDialogue("");
    EXPECT_EQ(label->text, "");
    run(0.1);
    EXPECT_EQ(label->text, "");
}

TEST_F(DialogueTest, TextWrittenIntoTheLabelMidLineIsKeptUntilTheFinalRewrite) {
    // The level flow writes the task text straight into the label.
    manager->LoadDialogue("abcdef");
    run(0.1);
    label->text = "TASK";
    // Another letter falls due at 0.12 s. It is added behind whatever the label holds, so TASK
    // stays in front until the end of the line, when the whole text is written over it.
    run(0.05);
    EXPECT_EQ(label->text.rfind("TASK", 0), 0u);
    run(1.0);
    EXPECT_EQ(label->text, "abcdef");
}

TEST_F(DialogueTest, ACharacterOutsideTheBasicPlaneIsNeverHalfShown) {
    // U+1F600 takes two 16-bit units, so two letter waits; the label gets it whole.
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string line = "a" + smile + "b";
    manager->LoadDialogue(line);
    EXPECT_EQ(label->text, "a");
    // The first of the two units is due now, but half a character cannot be shown, so this step
    // changes nothing; the second, at 0.08 s, brings the whole character.
    run(0.04);
    EXPECT_EQ(label->text, "a");
    run(0.04);
    EXPECT_EQ(label->text, "a" + smile);
    run(0.04);
    EXPECT_EQ(label->text, line);
}

TEST(TypingSteps, OneStepPerSixteenBitUnit) {
    struct Case {
        std::string text;
        std::vector<std::string> steps;
    };
    // An empty step takes up a wait and shows nothing. Bytes that form no valid character become
    // one step each. The literal "\xFF" "a" is split because the a would otherwise be read as
    // another hex digit.
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"\xC3\xA9t\xC3\xA9", {"\xC3\xA9", "t", "\xC3\xA9"}},                     // été
        {"\xE2\x82\xAC", {"\xE2\x82\xAC"}},                                       // €
        {"x\xF0\x9F\x98\x80", {"x", "", "\xF0\x9F\x98\x80"}},                     // a pair
        {"\xFF" "a", {"\xFF", "a"}},                                              // a stray byte
        {"\xE2\x82", {"\xE2", "\x82"}},                                           // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(ph::typingSteps(c.text), c.steps) << c.text;
}

TEST_F(DialogueTest, ADialogueObjectOpensThePanelAndClosesItWhenSwitchedOff) {
    auto& o = dormant("Line");
    auto& d = o.addComponent<Dialogue>();
    d.Dialogue_ = letters(60);
    o.setActive(true);
    EXPECT_TRUE(isOpen(*panelObject));
    run(0.5);
    o.setActive(false);
    EXPECT_FALSE(isOpen(*panelObject));
    const size_t typed = label->text.size();
    // The typing routine runs on the manager, not on the line's object, so switching the line off
    // closes the panel but does not stop the text.
    run(1.0);
    EXPECT_GT(label->text.size(), typed);
    EXPECT_FALSE(isOpen(*panelObject));
    run(2.0);
    EXPECT_EQ(label->text, letters(60));
}

TEST_F(DialogueTest, ADialogueSwitchedOffAfterThePanelIsGoneDoesNothing) {
    auto& o = dormant("Line");
    o.addComponent<Dialogue>().Dialogue_ = "hello";
    o.setActive(true);
    world.destroy(panelObject);
    world.flushDestroyed();
    // The line was switched on while the panel existed, so its switch-off is what meets the
    // missing panel.
    o.setActive(false);
    EXPECT_EQ(log.count("DialoguePanel"), 0);
}

TEST_F(DialogueTest, ADialogueWithoutAManagerReportsItOnceAndShowsNothing) {
    world.destroy(manager->gameObject());
    world.flushDestroyed();
    ASSERT_FALSE(DialogueManager::Instance);
    auto& o = dormant("OrphanLine");
    o.addComponent<Dialogue>().Dialogue_ = "nobody hears this";
    o.setActive(true);
    run(1.0);
    o.setActive(false);
    EXPECT_EQ(log.count("Dialogue on 'OrphanLine': _Dialogue: no DialogueManager"), 1);
    EXPECT_FALSE(isOpen(*panelObject));
    EXPECT_EQ(label->text, "");
}

TEST_F(TypingTest, TypingTypesItsStoryOnceAtItsOwnSpeed) {
    std::string story;
    for (int i = 0; i < 300; ++i) story += char('a' + i % 26);
    auto& o = world.createObject("Typewriter");
    auto& text = o.addComponent<Text>();
    text.text = "placeholder";
    auto& typing = o.addComponent<Typing>();
    typing.story = story;
    ASSERT_FLOAT_EQ(typing.typingSpeed, 0.01f);
    // Typing begins in its object's first frame, not when the component is added; until then the
    // placeholder stays.
    world.tick(0.005);
    EXPECT_EQ(typing.txt.get(), &text);
    EXPECT_EQ(text.text, "a");
    typing.story = "changed";  // the running story is the one it began with
    // About 250 of the 300 letters are due by now; the bounds only ask that typing is well on but
    // not finished.
    run(2.5, 0.005);
    EXPECT_GT(text.text.size(), 240u);
    EXPECT_LT(text.text.size(), 300u);
    run(0.6, 0.005);
    EXPECT_EQ(text.text, story);
    EXPECT_EQ(typing.runningRoutines("PlayText"), 0);
}

TEST_F(TypingTest, TypingKeepsItsPaceAtEveryFrameRate) {
    // 0.01 s a character is faster than most frame rates: several characters fall due per frame.
    const std::string story = letters(300);
    for (int fps : kFrameRates) {
        SCOPED_TRACE(fps);
        auto& o = world.createObject("Typewriter" + std::to_string(fps));
        auto& text = o.addComponent<Text>();
        o.addComponent<Typing>().story = story;
        world.tick(1.0 / fps);  // it starts in this frame
        // Taken after the tick, because the first letter is typed in that frame; the loop
        // therefore checks before it ticks and expects one letter at t0.
        const double t0 = now();
        double completeAt = -1;
        while (now() < t0 + 3.2) {
            // At 30 frames a second several letters come at once: one frame after t0, floor(3.33)
            // + 1 = 4 must show.
            ASSERT_EQ(text.text.size(), dueCharacters(now(), t0, 0.01, story.size())) << "t=" << now() - t0;
            if (completeAt < 0 && text.text == story) completeAt = now() - t0;
            world.tick(1.0 / fps);
        }
        EXPECT_GE(completeAt, 2.99 - 1e-6);
        EXPECT_LE(completeAt, 3.0 + 1.0 / fps);
        world.destroy(&o);
    }
}

TEST_F(TypingTest, TypingShowsACharacterOutsideTheBasicPlaneWhole) {
    const std::string heart = "\xF0\x9F\x92\x9C";
    auto& o = world.createObject("Typewriter");
    auto& text = o.addComponent<Text>();
    auto& typing = o.addComponent<Typing>();
    typing.story = heart + "!";
    typing.typingSpeed = 0.1f;
    world.tick(0.05);
    // The first unit of the pair has had its turn: the placeholder-free label stays blank until
    // the second comes 0.1 s later.
    EXPECT_EQ(text.text, "");
    run(0.1, 0.05);
    EXPECT_EQ(text.text, heart);
    run(0.1, 0.05);
    EXPECT_EQ(text.text, heart + "!");
}

TEST_F(TypingTest, TypingWithoutALabelReportsItAndTypesNothing) {
    auto& o = world.createObject("NoLabel");
    auto& typing = o.addComponent<Typing>();
    typing.story = "lost";
    run(1.0);
    EXPECT_EQ(log.count("Typing on 'NoLabel': txt:"), 1);
    // No routine may be left waiting for a label that never comes.
    EXPECT_EQ(typing.runningRoutines(), 0);
}
