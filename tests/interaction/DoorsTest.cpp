/*
 * Drives door behaviours in a small test world by moving bodies through trigger areas, clicking
 * the shared buttons or calling a door directly, then reads back animator parameters, sounds,
 * label and stored values. The fixture fills the GameManager with buttons, label and clips first,
 * because a door takes what it needs from there when it starts. Areas are built inactive, filled
 * in, then activated and stepped. A moved body is noticed only in the step after the move, so
 * position changes and steps come in pairs. Unlocking is kept in Prefs under "Door" plus the
 * door's number, which is how one door's unlock reaches another that starts later.
 */
#include "antagonist/DredaDoor_Open_Close.h"
#include "interaction/DoorOpenClose.h"
#include "interaction/Objects.h"
#include "platform/audio/AudioSource.h"
#include "tests/interaction/InteractionFixture.h"

using namespace ph;
using ph::test::InteractionFixture;

namespace {

// Doors beside the player's way, the level's door buttons, help label and door sounds.
class Doors : public InteractionFixture {
protected:
    Doors() {
        auto& help = world.createObject("HelpLabel");
        help.setActive(false);
        helpLabel = &help.addComponent<RichText>();
        gm->HelpText = helpLabel;
        doorOpenBtn = button("DoorOpenBtn");
        doorButton = button("DoorButton");
        gm->DoorOpenBtn = doorOpenBtn;
        gm->DoorButton = doorButton;
        gm->DoorOpen = AudioClipRef("sounds/open.wav");
        gm->DoorClose = AudioClipRef("sounds/close.wav");
        gm->Doorlock = AudioClipRef("sounds/lock.wav");
        for (const char* s : {"sounds/open.wav", "sounds/close.wav", "sounds/lock.wav"}) copySound(s);
        gm->gameObject().addComponent<AudioSource>();
        // Both controllers have to be on disk before a test builds a leaf, since animated() refers
        // to them by path only.
        content.write("controllers/door.json", doorController({"Open"}));
        content.write("controllers/twoway.json", doorController({"DoorInside", "DoorOutside"}));
    }
    // Builds a controller whose bools all start false, with one layer holding the single state
    // "Shut" and no transitions. The tests can therefore judge a door by its parameters alone, not
    // by a pose. For {"Open"} the parameters array holds one entry.
    static nlohmann::json doorController(std::vector<const char*> bools) {
        nlohmann::json params = nlohmann::json::array();
        for (const char* b : bools) params.push_back({{"name", b}, {"type", "bool"}, {"default", false}});
        return {{"controller", "Door"}, {"parameters", params},
                {"layers", {{{"name", "Base"}, {"default", "Shut"}, {"states", {{{"name", "Shut"}}}}}}}};
    }
    // The three paths receive the same recording, so sounds can be told apart only by clip path,
    // which is what playing() returns.
    void copySound(const std::string& rel) {
        auto to = std::filesystem::path(content.dir()) / rel;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::string(PRANKHOUSE_SOURCE_DIR) + "/content/sounds/door_open.wav", to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    GameObject& animated(const std::string& name, const char* controller) {
        auto& o = world.createObject(name);
        o.addComponent<Animator>().controller = AssetRef<AnimatorController>(controller);
        return o;
    }
    // A door area at `at` with behaviour T on it.
    template <class T> T& area(const std::string& name, Vec3 at, const std::function<void(T&)>& setUp = {}) {
        auto& o = world.createObject(name);
        // Stays inactive until setUp has filled the fields, so the behaviour starts with its door,
        // mode and number in place. Activating it earlier would let a locked door look up its
        // stored state under the wrong number.
        o.setActive(false);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.setTrigger(true);
        // With the centre 1.25 up, the box reaches from the floor to 2.5 and 0.75 to either side
        // in z. An area at z = 3 covers 2.25 to 3.75.
        box.setSize({2, 2.5f, 1.5f});
        box.setCenter({0, 1.25f, 0});
        T& d = o.addComponent<T>();
        if (setUp) setUp(d);
        o.setActive(true);
        step();
        return d;
    }
    DoorOpenClose& singleDoor(const std::string& name, Vec3 at, DoorOpenClose::DoorMode mode, int index, GameObject* key) {
        GameObject& leaf = animated(name + "Leaf", "controllers/door.json");
        // The lambda holds leaf and the arguments by reference, which is sound because area()
        // calls setUp before it returns and doesn't keep it.
        return area<DoorOpenClose>(name, at, [&](DoorOpenClose& d) {
            d.Door = &leaf;
            d.doormode = mode;
            d.LockedDoorIndex = index;
            d.UnlockingObject = key;
        });
    }
    void standAt(Vec3 at) {
        player->transform().setPosition(at);
        step();
    }
    // Her body, far off: a capsule on an object with `tag` ("AI" for her own object, which the
    // two-way door tests; "ScarryEnemy" for the one her door areas test).
    GameObject& teacherBody(const char* tag, float radius, float height) {
        auto& her = world.createObject(tag);
        her.setTag(tag);
        // Starts well outside the areas, so the caller's later move counts as walking in. Being
        // kinematic, she stays where the test puts her.
        her.transform().setPosition({0, 0, -30});
        her.addComponent<Rigidbody>().setKinematic(true);
        auto& body = her.addComponent<CapsuleCollider>();
        body.setRadius(radius);
        body.setHeight(height);
        body.setCenter({0, 0.85f, 0});
        return her;
    }
    static bool open(GameObject* leaf, const char* name = "Open") { return leaf->getComponent<Animator>()->getBool(name); }
    // Gives an empty string when nothing plays, so a comparison with a path fails for silence as
    // well as for the wrong clip.
    std::string playing() {
        auto* s = gm->getComponent<AudioSource>();
        return s->isPlaying() ? s->clip.path() : std::string();
    }
    // Leaves the new object in the player's hands, with gm->Object pointing at it. The holder is
    // set before activation, while PickableObject is set after the first step and right before the
    // pick that uses it.
    Objects& carryObject(const std::string& name) {
        auto& holder = world.createObject("Holder", &player->transform());
        auto& o = world.createObject(name);
        o.setActive(false);
        o.addComponent<Rigidbody>().setUseGravity(false);
        o.addComponent<BoxCollider>();
        o.addComponent<Animator>();
        auto& obj = o.addComponent<Objects>();
        obj.parent = &holder.transform();
        o.setActive(true);
        step();
        obj.PickableObject = &o.transform();
        obj.PickWithTime();
        return obj;
    }

    // The world's objects own these components. The pointers stay usable when a test clears the
    // matching GameManager field.
    RichText* helpLabel = nullptr;
    Button* doorOpenBtn = nullptr;
    Button* doorButton = nullptr;
};

}  // namespace

TEST_F(Doors, ASimpleDoorTogglesWithItsSounds) {
    auto& door = singleDoor("Door", {0, 0, 3}, DoorOpenClose::DoorMode::SimpleDoor, 1, nullptr);
    EXPECT_EQ(door.actionbtn.get(), doorOpenBtn);
    standAt({0, 0, 3});
    ASSERT_TRUE(shown(doorOpenBtn));
    doorOpenBtn->click();
    EXPECT_TRUE(open(door.Door.get()));
    EXPECT_TRUE(door.doorstate);
    EXPECT_EQ(playing(), "sounds/open.wav");
    doorOpenBtn->click();
    EXPECT_FALSE(open(door.Door.get()));
    EXPECT_FALSE(door.doorstate);
    EXPECT_EQ(playing(), "sounds/close.wav");
    standAt({0, 0, -20});
    EXPECT_FALSE(shown(doorOpenBtn));
    EXPECT_EQ(doorOpenBtn->listenerCount(), 1);  // the listener stays
    // The door has number 1, but a simple door writes nothing to the store.
    EXPECT_FALSE(Prefs::hasKey("Door1"));
}

TEST_F(Doors, ALockedDoorWantsItsKeyAndStaysUnlockedOnTheNextLoad) {
    Objects& key = carryObject("StoreKey");
    // Picked up and dropped again, so the key exists to be named as the unlocking object while the
    // first presses find the hands empty.
    key.Drop();
    auto& door = singleDoor("Store", {0, 0, 3}, DoorOpenClose::DoorMode::LockedDoor, 3, &key.gameObject());
    door.Help = "Find the key";
    int helps = 0, tasks = 0;
    door.HelpEvent.addListener([&] { ++helps; });
    door.TaskEvents.addListener([&] { ++tasks; });
    standAt({0, 0, 3});

    // Empty-handed: the locked sound, the help line for 2 s.
    doorOpenBtn->click();
    EXPECT_FALSE(open(door.Door.get()));
    EXPECT_EQ(playing(), "sounds/lock.wav");
    EXPECT_EQ(helpLabel->text, "Find the key");
    EXPECT_TRUE(helpLabel->gameObject().activeSelf());
    EXPECT_EQ(helps, 1);
    // The two runs bracket the 2 s limit: still up at 1.96, gone at 2.02.
    run(1.96);
    EXPECT_TRUE(helpLabel->gameObject().activeSelf());
    run(0.06);
    EXPECT_FALSE(helpLabel->gameObject().activeSelf());
    EXPECT_EQ(Prefs::getInt("Door3", 0), 0);
    // Each press has its own 2 s: a second press 1 s after the first is hidden with the first.
    doorOpenBtn->click();
    run(1.0);
    doorOpenBtn->click();
    // Now 2.02 s after the first press but only 1.02 s after the second, so it is the first
    // press's timer that hides the line.
    run(1.02);
    EXPECT_FALSE(helpLabel->gameObject().activeSelf());
    EXPECT_EQ(helps, 3);
    // Lets the second press's timer run out too, so no refusal is still waiting to hide the label
    // when the unlocking writes its own text.
    run(1.0);

    // With the key: unlocked for good, opened, the open sound started twice.
    key.PickWithTime();
    ASSERT_EQ(gm->Object.get(), &key.gameObject());
    doorOpenBtn->click();
    EXPECT_EQ(Prefs::getInt("Door3", 0), 1);
    EXPECT_EQ(door.doormode, DoorOpenClose::DoorMode::SimpleDoor);
    EXPECT_EQ(helpLabel->text, "Door is Unlocked");
    EXPECT_TRUE(open(door.Door.get()));
    EXPECT_EQ(playing(), "sounds/open.wav");
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(gm->Object.get(), &key.gameObject());  // still in the player's hands
    doorOpenBtn->click();
    EXPECT_FALSE(open(door.Door.get()));
    EXPECT_EQ(playing(), "sounds/close.wav");
    EXPECT_EQ(tasks, 1);

    // Another door of the same number in the scene waits for the next load...
    auto& twin = singleDoor("Twin", {10, 0, 3}, DoorOpenClose::DoorMode::LockedDoor, 3, &key.gameObject());
    EXPECT_EQ(twin.doormode, DoorOpenClose::DoorMode::SimpleDoor);  // started after the unlock
    // Set back by hand, the twin stands for a door that started before the unlock. Door3 already
    // holds 1, and the call leaves it shut although the key it names is in the player's hands.
    twin.doormode = DoorOpenClose::DoorMode::LockedDoor;
    twin.doorcloseopen();
    EXPECT_FALSE(open(twin.Door.get()));

    // ... and a reset locks it again from then on, while this scene keeps it simple.
    door.ResetDoorPrefence();
    // The fallback is 1 here, so reading 0 proves that the reset stored a 0 and didn't just remove
    // the entry.
    EXPECT_EQ(Prefs::getInt("Door3", 1), 0);
    doorOpenBtn->click();
    EXPECT_TRUE(open(door.Door.get()));
}

TEST_F(Doors, ALockedDoorWithoutAnUnlockingObjectOpensForEmptyHands) {
    auto& door = singleDoor("Gate", {0, 0, 3}, DoorOpenClose::DoorMode::LockedDoor, 7, nullptr);
    // With no unlocking object named, empty hands are a match: nothing is wanted and nothing is
    // held. The unlock is stored as for a door with a key.
    door.doorcloseopen();
    EXPECT_TRUE(open(door.Door.get()));
    EXPECT_EQ(Prefs::getInt("Door7", 0), 1);
}

TEST_F(Doors, AHandEditedStoreValueCountsAsLockedAndIsSaidOnce) {
    // Has to be stored before the door is built, because the value is read as the door starts.
    // Neither 0 nor 1, it leaves the door locked, and the later unlock overwrites it with 1.
    Prefs::setInt("Door4", 9);
    auto& door = singleDoor("Cellar", {0, 0, 3}, DoorOpenClose::DoorMode::LockedDoor, 4, nullptr);
    EXPECT_EQ(door.doormode, DoorOpenClose::DoorMode::LockedDoor);
    door.doorcloseopen();  // nothing carried unlocks a door that needs nothing
    EXPECT_TRUE(open(door.Door.get()));
    EXPECT_EQ(Prefs::getInt("Door4", 0), 1);
    EXPECT_EQ(errors("Door4 is 9"), 1);
    for (const char* other : {"Door0", "Door3", "Door1"}) EXPECT_FALSE(Prefs::hasKey(other)) << other;
}

TEST_F(Doors, TheDoubleDoorStaysShutUntilAnObjectIsCarriedThenForGood) {
    GameObject& left = animated("Left", "controllers/door.json");
    GameObject& right = animated("Right", "controllers/door.json");
    auto& door = area<LockedDoor>("Wardrobe", {0, 0, 3}, [&](LockedDoor& d) {
        d.Left = &left;
        d.Right = &right;
        d.dooropen = AudioClipRef("sounds/open.wav");
        d.doorclose = AudioClipRef("sounds/close.wav");
        d.LockdDoorText = "It is stuck";
        // This door plays through a source on its own object, not the GameManager's, so the checks
        // below read the clip from the door.
        d.gameObject().addComponent<AudioSource>();
    });
    EXPECT_EQ(helpLabel->text, "It is stuck");
    int opened = 0;
    door.DoorOpenEvents.addListener([&] { ++opened; });
    // This door shows and hides the label by enabling the component, not by activating its object.
    // The object is made active here and the component switched off, so the refusal has something
    // to turn on.
    helpLabel->gameObject().setActive(true);
    helpLabel->setEnabled(false);
    door.doorcloseopen();
    EXPECT_FALSE(open(&left));
    EXPECT_TRUE(helpLabel->enabled());
    run(2.02);
    EXPECT_FALSE(helpLabel->enabled());

    // No key is named for this door, so whatever is carried unlocks it. Once DoorUnlocked is set,
    // it works after the drop as well, and the opening event doesn't fire a second time.
    Objects& crowbar = carryObject("Crowbar");
    door.doorcloseopen();
    EXPECT_TRUE(open(&left));
    EXPECT_TRUE(open(&right));
    EXPECT_TRUE(door.DoorUnlocked);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(door.getComponent<AudioSource>()->clip.path(), "sounds/open.wav");
    crowbar.Drop();
    door.doorcloseopen();
    EXPECT_FALSE(open(&left));
    EXPECT_EQ(door.getComponent<AudioSource>()->clip.path(), "sounds/close.wav");
    door.doorcloseopen();
    EXPECT_TRUE(open(&right));
    EXPECT_EQ(opened, 1);
}

TEST_F(Doors, ATwoSidedDoorOpensForHerWhenShutAndForThePlayersButton) {
    GameObject& door = animated("StudyDoor", "controllers/twoway.json");
    auto* anim = door.getComponent<Animator>();
    auto side = [&](const char* name, Vec3 at, Door which) -> NewDoorController& {
        return area<NewDoorController>(name, at, [&](NewDoorController& c) {
            c.DoorAnimator = anim;
            c.door = which;
        });
    };
    NewDoorController& inside = side("Inside", {0, 0, 1.2f}, Door::DoorInside);
    NewDoorController& outside = side("Outside", {0, 0, -1.2f}, Door::DoorOutside);
    // The halves can be linked only once both exist, so this happens after they have started.
    inside.newDoorController = &outside;
    outside.newDoorController = &inside;
    int entered = 0;
    inside.ConditionalEvent.addListener([&] { ++entered; });

    // The player opens it from inside with the door button.
    standAt({0, 0, 1.2f});
    ASSERT_TRUE(shown(doorButton));
    EXPECT_EQ(entered, 1);
    doorButton->click();
    EXPECT_TRUE(anim->getBool("DoorInside"));
    EXPECT_FALSE(anim->getBool("DoorOutside"));
    standAt({0, 0, -30});
    EXPECT_FALSE(shown(doorButton));
    // Unlike the single door, which keeps its listener, this one takes it off the button when the
    // player leaves.
    EXPECT_EQ(doorButton->listenerCount(), 0);

    // She walks through the outside area: the door the player left open stays open, and
    // stays so after she has gone.
    auto& her = teacherBody("AI", 0.3f, 1.7f);
    // A trigger sphere crosses the area together with her capsule, and the door must still behave
    // as for one visitor.
    auto& ears = her.addComponent<SphereCollider>();
    ears.setTrigger(true);
    ears.setRadius(0.4f);
    auto walkThrough = [&](bool outsideWhileIn, bool insideWhileIn) {
        step();
        // The outside area covers z from -1.95 to -0.45 and the inside one starts at 0.45. Her
        // capsule reaches -0.9 here, so she touches only the outside area.
        her.transform().setPosition({0, 0, -1.2f});
        step();
        EXPECT_EQ(anim->getBool("DoorOutside"), outsideWhileIn);
        EXPECT_EQ(anim->getBool("DoorInside"), insideWhileIn);
        her.transform().setPosition({0, 0, -30});
        step();
    };
    walkThrough(false, true);
    EXPECT_TRUE(anim->getBool("DoorInside"));
    EXPECT_FALSE(shown(doorButton));

    // Shut again by the player, it swings her way as she comes and shuts behind her.
    standAt({0, 0, 1.2f});
    doorButton->click();
    standAt({0, 0, -30});
    ASSERT_FALSE(anim->getBool("DoorInside"));
    walkThrough(true, false);
    EXPECT_FALSE(anim->getBool("DoorOutside"));
    EXPECT_FALSE(anim->getBool("DoorInside"));

    // Shut by the player while she walks through: she leaves it shut.
    step();
    her.transform().setPosition({0, 0, -1.2f});
    step();
    ASSERT_TRUE(anim->getBool("DoorOutside"));
    // Called directly, since the player is far off and has no button. It shuts the door she
    // opened, so a plain toggle on her way out would wrongly open it again.
    outside.OpenDoor();
    her.transform().setPosition({0, 0, -30});
    step();
    EXPECT_FALSE(anim->getBool("DoorOutside"));
    EXPECT_FALSE(anim->getBool("DoorInside"));
}

TEST_F(Doors, HerDoorOpensAShutDoorForHerAndShutsOnlyWhatSheOpened) {
    struct Case {
        const char* name;
        bool openBefore;  // the player left it open
    };
    for (const Case& c : {Case{"shut", false}, Case{"left open", true}}) {
        SCOPED_TRACE(c.name);
        auto& hers = area<DredaDoor_Open_Close>(std::string("HerDoor ") + c.name, {0, 0, 0});
        // Added after area() has already started and stepped the door, so the door can't depend on
        // an animator being there at its start.
        auto& anim = hers.gameObject().addComponent<Animator>();
        anim.controller = AssetRef<AnimatorController>("controllers/door.json");
        anim.setBool("Open", c.openBefore);
        auto& her = teacherBody("ScarryEnemy", 0.28f, 1.6f);
        step();
        her.transform().setPosition({0, 0, 0.2f});
        step();
        EXPECT_TRUE(anim.getBool("Open"));
        // A kid walking in and out again leaves it alone.
        standAt({0.5f, 0, 0});
        standAt({0, 0, -30});
        EXPECT_TRUE(anim.getBool("Open"));
        her.transform().setPosition({0, 0, 30});
        step();
        // The shut door goes back to false and the one left open stays true, so the end state
        // equals the start in both cases.
        EXPECT_EQ(anim.getBool("Open"), c.openBefore);
        // Both cases use the same spot, so body and door go before the next round builds its own
        // there.
        world.destroy(her);
        world.destroy(hers.gameObject());
        step();
    }
}

TEST_F(Doors, OtherShapesOfHersDoNothingToATwoSidedDoor) {
    GameObject& door = animated("StudyDoor", "controllers/twoway.json");
    auto* anim = door.getComponent<Animator>();
    NewDoorController& inside = area<NewDoorController>("Inside", {0, 0, 1.2f}, [&](NewDoorController& c) {
        c.DoorAnimator = anim;
    });
    for (int shape = 0; shape < 2; ++shape) {
        auto& o = world.createObject("Dreda");
        o.setTag("AI");
        // Placed inside the area from the outset, so the first step is the entry and destroying
        // the object ends the visit. Her tag is right, but the shape is a sphere or a box instead
        // of the capsule.
        o.transform().setPosition({0, 0, 1.2f});
        o.addComponent<Rigidbody>().setKinematic(true);
        if (shape == 0) o.addComponent<SphereCollider>().setRadius(0.3f);
        else o.addComponent<BoxCollider>();
        step();
        world.destroy(o);
        step();
    }
    EXPECT_FALSE(anim->getBool("DoorInside"));
    EXPECT_FALSE(inside.status);
}

TEST_F(Doors, AMissingAnimatorButtonOrLabelIsOneErrorAndItsStepIsSkipped) {
    // A door whose door object has no animator still keeps its state and plays its sounds.
    auto& plain = world.createObject("NoAnimator");
    auto& door = area<DoorOpenClose>("Door", {0, 0, 3}, [&](DoorOpenClose& d) { d.Door = &plain; });
    // Two calls open and shut the door again, which is why the state ends false with the close
    // sound last, while the missing animator is reported once.
    door.doorcloseopen();
    door.doorcloseopen();
    EXPECT_EQ(errors("DoorOpenClose on 'Door': Door 'NoAnimator' has no Animator"), 1);
    EXPECT_FALSE(door.doorstate);
    EXPECT_EQ(playing(), "sounds/close.wav");

    // No help label: the locked door still refuses, sounds and fires its help list.
    gm->HelpText = {};
    // The key is an object nobody carries. A null one would match the empty hands and open the
    // door.
    auto& locked = singleDoor("Locked", {10, 0, 3}, DoorOpenClose::DoorMode::LockedDoor, 5, &plain);
    int helps = 0;
    locked.HelpEvent.addListener([&] { ++helps; });
    locked.doorcloseopen();
    locked.doorcloseopen();
    run(2.1);
    EXPECT_EQ(errors("DoorOpenClose on 'Locked': GameManager.HelpText: not set"), 1);
    EXPECT_EQ(helps, 2);
    EXPECT_EQ(Prefs::getInt("Door5", 0), 0);

    // No door button: standing in the area offers nothing and says so once.
    gm->DoorOpenBtn = {};
    auto& lost = singleDoor("Lost", {-10, 0, 3}, DoorOpenClose::DoorMode::SimpleDoor, 6, nullptr);
    for (int i = 0; i < 2; ++i) {
        standAt({-10, 0, 3});
        standAt({0, 0, -30});
    }
    EXPECT_EQ(errors("DoorOpenClose on 'Lost': actionbtn: not set"), 1);
    EXPECT_FALSE(shown(doorOpenBtn));
    (void)lost;
}
