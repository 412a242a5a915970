/*
 * Runs the cutscene components in a test world and checks what plays, what is switched on or off
 * and what is logged. Most tests build on a TimelineManager with its references filled in: an
 * index or Cutscene value goes through PlayFromTimelines to a shared PlayableDirector, and the
 * skip button is wired on the way. A TimelineController either goes through that registry or plays
 * its own timeline on a director it is given. The character choice and the stored camera number
 * reach the components through Prefs, so tests set them before the step that reads them.
 */
#include <gtest/gtest.h>

#include "cutscenes/Cutscene.h"
#include "cutscenes/Sceneactivater.h"
#include "cutscenes/TimelineController.h"
#include "cutscenes/TimelineEvents.h"
#include "cutscenes/TimelineManager.h"
#include "tests/cutscenes/CutsceneFixture.h"

using namespace ph;
using ph::test::CutsceneFixture;

namespace {

using ControllerTest = CutsceneFixture;
using TimelineEventsTest = CutsceneFixture;
using SceneactivaterTest = CutsceneFixture;

// A gameplay scene's cutscene side: the registry with every reference it switches.
class RegistryTest : public CutsceneFixture {
protected:
    RegistryTest() {
        player = &world.createObject("Player");
        auto& cam = world.createObject("CutsceneCamera");
        camera = &cam.addComponent<Camera>();
        boyDouble = &world.createObject("BoyDouble");
        girlDouble = &world.createObject("GirlDouble");
        // Two of each, so that code handling just the first entry of a list is caught.
        for (int i = 0; i < 2; ++i) fades.push_back(&world.createObject("Hud" + std::to_string(i)).addComponent<CanvasGroup>());
        for (int i = 0; i < 2; ++i) hide.push_back(&world.createObject("PlayProp" + std::to_string(i)));
        for (int i = 0; i < 2; ++i) show.push_back(&world.createObject("CutsceneProp" + std::to_string(i)));
        auto& skipObject = world.createObject("SkipButton");
        skip = &skipObject.addComponent<Button>();
        auto& directorObject = world.createObject("Director");
        director = &directorObject.addComponent<PlayableDirector>();

        // The object stays inactive until its references are filled in, so the registry doesn't
        // come to life half wired.
        auto& o = dormant("TimelineManager");
        registry = &o.addComponent<TimelineManager>();
        registry->Player = player;
        registry->CutsceneCamera = camera;
        // The order matters: the stored character choice is the index, 0 for the boy and 1 for the
        // girl.
        registry->TimeLinePlayers = {boyDouble, girlDouble};
        for (auto* f : fades) registry->Fade.push_back(f);
        for (auto* h : hide) registry->CutscenesHideObjects.push_back(h);
        for (auto* s : show) registry->CutscenesShowObject.push_back(s);
        registry->SkipButton = skip;
        registry->playableDirector = director;
        o.setActive(true);
    }

    // `n` timelines of `duration` s: entry i is "timelines/cut<i>.json".
    void fillRegistry(int n, double duration = 30.0) {
        // Replaces the list instead of adding to it, so a test can try several sizes in turn. With
        // n = 25 the last entry is "timelines/cut24.json".
        registry->Custscens.clear();
        for (int i = 0; i < n; ++i)
            registry->Custscens.emplace_back(timeline("cut" + std::to_string(i), duration));
    }
    // Asks isPlaying first, so an asset still assigned to a stopped director isn't taken for a
    // running one.
    std::string playing() const { return director->isPlaying() ? director->playableAsset.path() : "nothing"; }

    GameObject* player = nullptr;
    Camera* camera = nullptr;
    GameObject* boyDouble = nullptr;
    GameObject* girlDouble = nullptr;
    std::vector<CanvasGroup*> fades;
    std::vector<GameObject*> hide, show;
    Button* skip = nullptr;
    PlayableDirector* director = nullptr;
    TimelineManager* registry = nullptr;
};

}  // namespace

TEST(CutsceneValues, FortyValuesInOrderNamedForContent) {
    const EnumInfo& info = EnumTraits<Cutscene>::info();
    ASSERT_EQ(info.values.size(), 40u);
    // Position and number have to agree because a cutscene's number is used as its index in the
    // registry's list: CatAttackTimeLine is 24 and plays entry 24. Inserting a value in the middle
    // would shift the timelines of those after it.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(info.values[size_t(i)].second, i);
    EXPECT_EQ(*info.nameOf(0), "UpdatedLevel1StartingTimeLine");
    EXPECT_EQ(*info.nameOf(2), "UpdatedHexmasterTreadmillFallingTimeLine");
    EXPECT_EQ(*info.nameOf(24), "CatAttackTimeLine");
    EXPECT_EQ(*info.nameOf(39), "Level10StartingTimeLine");
    EXPECT_EQ(int(Cutscene::HexmasterElectricShockTimeLine), 36);
}

TEST_F(RegistryTest, TheFirstLiveRegistryStaysRegistered) {
    EXPECT_EQ(TimelineManager::Instance(), registry);
    auto& second = world.createObject("Second").addComponent<TimelineManager>();
    EXPECT_EQ(TimelineManager::Instance(), registry);
    world.destroy(registry->gameObject());
    world.flushDestroyed();
    // The second registry is still alive here but doesn't move up: it came while the place was
    // taken. One created after the first is gone does take it.
    EXPECT_EQ(TimelineManager::Instance(), nullptr);
    auto& third = world.createObject("Third").addComponent<TimelineManager>();
    EXPECT_EQ(TimelineManager::Instance(), &third);
    (void)second;
}

TEST_F(RegistryTest, CutsceneModeAndBackRestoresEveryObjectItTouches) {
    for (int choice : {0, 1}) {
        SCOPED_TRACE("character " + std::to_string(choice));
        Prefs::setInt("CurrentCharacter", choice);
        GameObject* chosen = choice == 0 ? boyDouble : girlDouble;
        GameObject* other = choice == 0 ? girlDouble : boyDouble;
        // The double that wasn't chosen is tried both on and off, since a switch that forced it to
        // either state would go unnoticed with one of them.
        for (bool otherState : {true, false}) {
            other->setActive(otherState);
            // Going to play mode first gives the switch into cutscene mode known, opposite states
            // to change.
            registry->isTimeLine(false);
            registry->isTimeLine(true);
            EXPECT_FALSE(player->activeSelf());
            EXPECT_TRUE(camera->gameObject().activeSelf());
            EXPECT_TRUE(chosen->activeSelf());
            for (auto* f : fades) EXPECT_EQ(f->alpha, 0.0f);
            for (auto* h : hide) EXPECT_FALSE(h->activeSelf());
            for (auto* s : show) EXPECT_TRUE(s->activeSelf());
            EXPECT_EQ(other->activeSelf(), otherState);

            registry->isTimeLine(false);
            EXPECT_TRUE(player->activeSelf());
            EXPECT_FALSE(camera->gameObject().activeSelf());
            EXPECT_FALSE(chosen->activeSelf());
            for (auto* f : fades) EXPECT_EQ(f->alpha, 1.0f);
            for (auto* h : hide) EXPECT_TRUE(h->activeSelf());
            for (auto* s : show) EXPECT_FALSE(s->activeSelf());
            EXPECT_EQ(other->activeSelf(), otherState);
        }
    }
    // With its references all set, the registry has nothing to report in any of the rounds.
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(RegistryTest, InitWithoutALevelFlowControllerStillEntersPlayMode) {
    // Cutscene mode first, so that the return to play mode by Init is visible in the states below.
    registry->isTimeLine(true);
    log.clear();
    registry->Init();
    EXPECT_EQ(log.count("TimelineManager on 'TimelineManager': Player: no GameManager is registered"), 1);
    // Finding no GameManager must not wipe the player that was assigned by hand.
    EXPECT_EQ(registry->Player.get(), player);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_FALSE(boyDouble->activeSelf());
}

TEST_F(RegistryTest, EmptyReferencesAreReportedByFieldAndTheRestStillSwitches) {
    // Entries 0 and 1 are real objects, so the empty one is reported as index 2.
    registry->CutscenesShowObject.push_back({});
    // There are two doubles, so choice 5 matches neither and must be reported instead of read past
    // the end of the list.
    Prefs::setInt("CurrentCharacter", 5);
    registry->isTimeLine(true);
    EXPECT_EQ(log.count("TimelineManager on 'TimelineManager': CutscenesShowObject[2]: not set"), 1);
    EXPECT_EQ(log.count("TimelineManager on 'TimelineManager': TimeLinePlayers: no double for character choice 5"), 1);
    for (auto* s : show) EXPECT_TRUE(s->activeSelf());
    // With no double matched, the boy's keeps the active state it was created in.
    EXPECT_TRUE(boyDouble->activeSelf());
}

TEST_F(RegistryTest, RegistryPlaysClampToTheLastEntryAndRefuseNegativeIndexes) {
    struct Case {
        int entries;
        int index;
        std::string plays;
        int errors;
    };
    // An index past the end falls back to the last entry: 39 of 25 plays cut24, while 39 of 40
    // plays cut39. A negative index isn't clamped to 0 but refused with one error, and so is any
    // play from an empty list.
    const Case cases[] = {
        {25, 0, "timelines/cut0.json", 0},
        {25, 24, "timelines/cut24.json", 0},
        {25, 39, "timelines/cut24.json", 0},
        {40, 39, "timelines/cut39.json", 0},
        {0, 3, "nothing", 1},
        {25, -1, "nothing", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.entries));
        // Stopped first, or a refused play would be read as the timeline left running by the case
        // before.
        director->stop();
        log.clear();
        fillRegistry(c.entries);
        skip->removeAllListeners();
        // The listener count is 1 after a play and after a refusal alike, so it can't tell whose
        // listener is wired. The click can: the sentinel counts up if it is still there.
        int sentinel = 0;
        skip->addListener([&] { ++sentinel; });
        registry->PlayFromTimelines(c.index);
        EXPECT_EQ(playing(), c.plays);
        EXPECT_EQ(int(log.lines().size()), c.errors);
        EXPECT_EQ(skip->onClick.listenerCount(), 1u);
        skip->click();
        // A refused play leaves the button as it was; a play wires only the registry's skip.
        EXPECT_EQ(sentinel, c.errors ? 1 : 0);
    }
}

TEST_F(RegistryTest, AnOutOfRangeIndexIsOneErrorNamingTheIndexAndTheListSize) {
    fillRegistry(25);
    registry->PlayFromTimelines(-3);
    // Fatal on purpose, as the lines below index the first log entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("index -3"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("25 timelines"), std::string::npos) << log.lines()[0].text;
    EXPECT_FALSE(director->isPlaying());
}

TEST_F(RegistryTest, TwoPlaysLeaveOneSkipListenerAndSkipLeavesTheLastTenthToPlay) {
    fillRegistry(25);
    registry->PlayFromTimelines(Cutscene::CatAttackTimeLine);
    // Once by enum value and once by number, to cover both overloads. The second call replaces the
    // running timeline, and its skip listener replaces the first one's instead of joining it.
    registry->PlayFromTimelines(int(Cutscene::BreakCageLockTimeLine));
    EXPECT_EQ(playing(), "timelines/cut23.json");
    EXPECT_EQ(skip->onClick.listenerCount(), 1u);
    run(3.0);
    EXPECT_NEAR(director->time(), 3.0, 1e-6);
    skip->click();
    // The timeline lasts 30 s and the skip jumps to 0.1 s before its end: 30 - 0.1 = 29.9. It
    // still counts as playing there, and the 0.2 s run afterwards carries it past the end.
    EXPECT_NEAR(director->time(), 29.9, 1e-6);
    EXPECT_TRUE(director->isPlaying());
    run(0.2);
    EXPECT_FALSE(director->isPlaying());
}

TEST_F(RegistryTest, ContentCallsPlaysByNameOrNumber) {
    fillRegistry(30);
    const TypeInfo& type = *types().find("TimelineManager");
    std::string error;
    // Content may pass text or a number. The text is looked up among the cutscene names, here
    // giving 24, and the number is taken as the index itself.
    for (auto [arg, expected] : {std::pair<Value, std::string>{Value("CatAttackTimeLine"), "timelines/cut24.json"},
                                 {Value(26), "timelines/cut26.json"}}) {
        const OpInfo* op = resolveOp(type, "PlayFromTimelines", {arg}, &error);
        ASSERT_NE(op, nullptr) << error;
        op->call(*registry, {arg});
        EXPECT_EQ(playing(), expected);
    }
    // Stopped so that "nothing" below shows that the unknown name started no timeline.
    director->stop();
    const OpInfo* op = resolveOp(type, "PlayFromTimelines", {Value("NoSuchCutscene")}, &error);
    // An unknown name still resolves, because text is an accepted argument type. The mistake comes
    // out when the call runs, as a log entry.
    ASSERT_NE(op, nullptr);
    op->call(*registry, {Value("NoSuchCutscene")});
    EXPECT_EQ(playing(), "nothing");
    EXPECT_EQ(log.count("unknown cutscene 'NoSuchCutscene'"), 1);
}

TEST_F(RegistryTest, SetAllTimeLineAssetsSwitchesEverySetPieceOff) {
    auto& root = world.createObject("AllCutscenes");
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 4; ++i) pieces.push_back(&world.createObject("Piece" + std::to_string(i), &root.transform()));
    // One piece is off beforehand: it has to stay off, which a toggle would get wrong.
    pieces[2]->setActive(false);
    auto& grandchild = world.createObject("Inner", &pieces[0]->transform());
    registry->AllCutscenesAssets = &root;
    registry->SetAllTimeLineAssets();
    for (auto* p : pieces) EXPECT_FALSE(p->activeSelf());
    EXPECT_TRUE(root.activeSelf());
    // Just the direct children are switched. The grandchild keeps its own flag, although its
    // inactive parent hides it.
    EXPECT_TRUE(grandchild.activeSelf());
}

TEST_F(RegistryTest, ControllerPlaysItsCutsceneAfterADelayThatAPauseFreezes) {
    fillRegistry(25);
    auto& o = world.createObject("Treadmill");
    auto& controller = o.addComponent<TimelineController>();
    controller.Cutscene = Cutscene::HexmasterTreadmillRunningTimeLine;
    controller.Play(2.0f);
    run(1.0);
    // Changed while the delay is running. Since cut2 plays in the end, the field is read when the
    // wait is over and not when Play is called.
    controller.Cutscene = Cutscene::UpdatedHexmasterTreadmillFallingTimeLine;
    // At time scale 0 the 5 s don't count towards the delay. Of the 2 s, 1.0 have passed before
    // the pause, 1.9 after the next run and 2.1 after the last, which is when the cutscene starts.
    world.time().timeScale = 0;
    run(5.0);
    EXPECT_EQ(playing(), "nothing");
    world.time().timeScale = 1;
    run(0.9);
    EXPECT_EQ(playing(), "nothing");
    run(0.2);
    EXPECT_EQ(playing(), "timelines/cut2.json");
    EXPECT_EQ(skip->onClick.listenerCount(), 1u);
}

TEST_F(RegistryTest, ControllerOwnTimelineSkipsToTwoTenthsBeforeTheEnd) {
    auto& o = world.createObject("Trigger");
    auto& controller = o.addComponent<TimelineController>();
    controller.OverideThisTimeline = AssetRef<TimelineAsset>(timeline("own", 30.0));
    auto& ownSkipObject = world.createObject("OwnSkip");
    controller.SkipButton = &ownSkipObject.addComponent<Button>();
    auto& player2 = world.createObject("OwnDirector").addComponent<PlayableDirector>();
    // The director passed in becomes the controller's own, so the skip button acts on this one and
    // not on the registry's.
    controller.PlayThisTimeline(&player2);
    EXPECT_EQ(controller.playableDirector.get(), &player2);
    run(3.0);
    controller.SkipButton->click();
    // The controller's skip leaves 0.2 s of the 30 s timeline, 30 - 0.2 = 29.8, where the
    // registry's leaves 0.1 s.
    EXPECT_NEAR(player2.time(), 29.8, 1e-6);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(RegistryTest, ControllerWithoutSkipButtonLogsAndPlaysOn) {
    auto& o = world.createObject("Trigger");
    auto& controller = o.addComponent<TimelineController>();
    controller.OverideThisTimeline = AssetRef<TimelineAsset>(timeline("own", 30.0));
    controller.PlayThisTimeline(director);
    ASSERT_EQ(log.lines().size(), 1u);
    // Compared as a whole, so the spelling is part of the check. The missing button costs one
    // error, and the timeline runs on regardless.
    EXPECT_EQ(log.lines()[0].text, "NoSkipButtton");
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    run(1.0);
    EXPECT_TRUE(director->isPlaying());
    EXPECT_NEAR(director->time(), 1.0, 1e-6);
}

TEST_F(ControllerTest, ControllerWithoutRegistryReportsItAndGoesOn) {
    auto& o = world.createObject("Lonely");
    auto& controller = o.addComponent<TimelineController>();
    // The calls fail for different reasons: Play finds no registry, while SkipCutscene and
    // PlayThisTimeline(nullptr) each lack a director, which makes the two playableDirector reports
    // counted below.
    controller.Play();
    controller.SkipCutscene();
    controller.PlayThisTimeline(nullptr);
    EXPECT_EQ(log.count("TimelineController on 'Lonely': Cutscene: no TimelineManager"), 1);
    EXPECT_EQ(log.count("TimelineController on 'Lonely': playableDirector:"), 2);
}

TEST_F(ControllerTest, ControllerCutsceneIsNamedInContent) {
    auto& controller = world.createObject("Named").addComponent<TimelineController>();
    ReadContext ctx;
    // The returned string is the error text, so an empty one means the name was accepted. Reading
    // the field gives back the name and not the number, so content keeps its readable form.
    EXPECT_EQ(writeField(controller, "Cutscene", "RatsOnBedTimeLine", ctx), "");
    EXPECT_EQ(controller.Cutscene, Cutscene::RatsOnBedTimeLine);
    EXPECT_EQ(*readField(controller, "Cutscene"), "RatsOnBedTimeLine");
}

TEST_F(TimelineEventsTest, TimelineEventsFollowTheirObject) {
    // Inactive at first, so that the listeners are in place before the first activation and its
    // "start" isn't missed.
    auto& o = dormant("Follower");
    auto& events = o.addComponent<TimelineEvents>();
    // Shared: the world's teardown switches the object off after this body has ended.
    auto fired = std::make_shared<std::vector<std::string>>();
    events.OnTimelineStart.addListener([fired] { fired->push_back("start"); });
    events.OnTimelineEnd.addListener([fired] { fired->push_back("end"); });
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(*fired, (std::vector<std::string>{"start", "end", "start"}));
    auto& empty = world.createObject("Empty").addComponent<TimelineEvents>();
    // Without listeners, switching off must go through without a log entry.
    empty.gameObject().setActive(false);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(SceneactivaterTest, SceneactivaterSwitchesTheEnvironmentAndTheStoredCamera) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        int cameras;
        bool first, second;
        // Null means that the case must leave the log empty.
        const char* error;
    };
    // A stored value n turns on camera n - 1, so 1 means TimeLinecameras[0] and 2 means
    // TimeLinecameras[1]; absent, 0 and 3 turn on neither. If the list is too short for the value,
    // the error names the missing index and no camera comes on.
    const Case cases[] = {
        {"absent", std::nullopt, 2, false, false, nullptr},
        {"zero", 0, 2, false, false, nullptr},
        {"one", 1, 2, true, false, nullptr},
        {"two", 2, 2, false, true, nullptr},
        {"three", 3, 2, false, false, nullptr},
        {"one without cameras", 1, 0, false, false, "TimeLinecameras[0]: TimeLineValue 1 needs 1 camera"},
        {"two with one camera", 2, 1, false, false, "TimeLinecameras[1]: TimeLineValue 2 needs 2 cameras"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied first, or the "absent" case would find a value stored earlier.
        Prefs::deleteAll();
        if (c.stored) Prefs::setInt("TimeLineValue", *c.stored);
        log.clear();
        auto& environment = world.createObject("Environment");
        environment.setActive(false);
        auto& cam0 = world.createObject("TimelineCam0");
        auto& cam1 = world.createObject("TimelineCam1");
        // Both cameras start off, so one that is on after the tick was switched on by the
        // component.
        cam0.setActive(false);
        cam1.setActive(false);
        auto& o = dormant("Sceneactivater");
        auto& activater = o.addComponent<Sceneactivater>();
        activater.Environment = &environment;
        if (c.cameras > 0) activater.TimeLinecameras.push_back(&cam0);
        if (c.cameras > 1) activater.TimeLinecameras.push_back(&cam1);
        o.setActive(true);
        // The environment has to be on as soon as the object is activated, before any tick. The
        // cameras are read after one tick.
        EXPECT_TRUE(environment.activeSelf());
        world.tick(0.01);
        EXPECT_EQ(cam0.activeSelf(), c.first);
        EXPECT_EQ(cam1.activeSelf(), c.second);
        if (c.error) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].text.find(std::string("Sceneactivater on 'Sceneactivater': ") + c.error),
                      std::string::npos)
                << log.lines()[0].text;
        } else {
            EXPECT_EQ(log.lines().size(), 0u);
        }
        // The cases share one world, so each removes its objects, which have the same names in the
        // next round.
        for (auto* obj : {&environment, &cam0, &cam1, &o}) world.destroy(obj);
        world.flushDestroyed();
    }
}
