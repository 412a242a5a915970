/*
 * Plays timelines through a PlayableDirector in a small world and checks what they do to objects,
 * to a receiver of signals and to the log. The fixture writes each timeline as a JSON file, play
 * starts it, and run then steps the world in frames of 1/60 s, since playback moves only with game
 * time. Times in a test add up over its run calls. Faulty documents are tested without a world, by
 * handing them straight to the parser.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/timeline/PlayableDirector.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

// Stands in for the scene content a cutscene's signals call.
class SignalReceiver : public Behaviour {
public:
    // A count and not a flag, so an end signal that fires twice is noticed.
    int ends = 0;
    // Tests set this back to 0 to see whether the signal fires again.
    float lastValue = 0;
    GameObject* lastObject = nullptr;
    void End() { ++ends; }
    void Value(float v) { lastValue = v; }
    void Object(GameObject* o) { lastObject = o; }
};

}  // namespace

// A timeline finds the receiver by this text name and its methods by the op names, so both must
// match the JSON in cutscene(). For Object, the path given as the argument arrives as the object
// itself.
PH_REGISTER_TYPE(SignalReceiver, "TestSignalReceiver", ph::Behaviour) {
    t.op("End", &SignalReceiver::End);
    t.op("Value", &SignalReceiver::Value);
    t.op("Object", &SignalReceiver::Object);
}

namespace {

class TimelineTest : public ::testing::Test {
protected:
    // The camera starts inactive, so a restore after a cutscene means switching it off. The
    // receiver and the director sit on objects of their own, which the activation track does not
    // touch.
    void SetUp() override {
        camera = &w.createObject("CutsceneCamera");
        camera->setActive(false);
        gm = &w.createObject("GameManager");
        receiver = &gm->addComponent<SignalReceiver>();
        GameObject& d = w.createObject("Director");
        director = &d.addComponent<PlayableDirector>();
    }
    // The counter gives each timeline its own file, t0.json then t1.json, so a second one in the
    // same test does not overwrite the first.
    AssetRef<TimelineAsset> asset(const json& doc) {
        return AssetRef<TimelineAsset>(content.write("timelines/t" + std::to_string(n++) + ".json", doc));
    }
    // The camera is on from 0.5 to 2.0 s, Value and Object are called at 1.0 s and End at the very
    // end. The end signal is listed before the earlier one, so signals must fire by time and not
    // by their order in the file.
    json cutscene(double duration = 3.0, const std::string& post = "restore") {
        json doc = json::parse(R"({
          "timeline": "Cutscene", "duration": 3.0,
          "tracks": [
            { "type": "activation", "target": "/CutsceneCamera", "postPlayback": "restore",
              "clips": [ {"start": 0.5, "end": 2.0} ] },
            { "type": "signal", "signals": [
              { "time": 3.0, "calls": [ {"target": "/GameManager", "component": "TestSignalReceiver", "call": "End"} ] },
              { "time": 1.0, "calls": [
                {"target": "/GameManager", "component": "TestSignalReceiver", "call": "Value", "arg": 4},
                {"target": "/GameManager", "component": "TestSignalReceiver", "call": "Object", "arg": "/CutsceneCamera"} ] } ] } ] })");
        doc["duration"] = duration;
        doc["tracks"][0]["postPlayback"] = post;
        // The end signal moves with the duration; the clip and the signal at 1.0 s stay where they
        // are.
        doc["tracks"][1]["signals"][0]["time"] = duration;
        return doc;
    }
    void run(double seconds) { test::runFor(w, seconds, 1.0 / 60); }
    // Declared before the world and so destroyed after it: the files' owner outlives the director
    // that plays them.
    ph::test::TempContent content;
    World w;
    test::LogCapture capture;
    GameObject* camera = nullptr;
    GameObject* gm = nullptr;
    SignalReceiver* receiver = nullptr;
    PlayableDirector* director = nullptr;
    int n = 0;
};

}  // namespace

// The checks fall at 0.25, 0.75, 1.25, 2.25 and 3.25 s: before the clip, inside it, after the
// signal at 1.0, after the clip, and past the end.
TEST_F(TimelineTest, ActivationTrackTogglesItsObjectDuringTheClipAndRestoresIt) {
    int stopped = 0;
    director->onStopped.addListener([&] { ++stopped; });
    director->play(asset(cutscene()));
    EXPECT_TRUE(director->isPlaying());
    EXPECT_DOUBLE_EQ(director->duration(), 3.0);
    run(0.25);
    EXPECT_FALSE(camera->activeSelf());
    run(0.5);
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_FLOAT_EQ(receiver->lastValue, 0);
    run(0.5);
    EXPECT_FLOAT_EQ(receiver->lastValue, 4);
    EXPECT_EQ(receiver->lastObject, camera);
    run(1.0);
    EXPECT_FALSE(camera->activeSelf());  // after its clip, before the end
    EXPECT_EQ(receiver->ends, 0);
    run(1.0);
    EXPECT_FALSE(director->isPlaying());
    EXPECT_EQ(receiver->ends, 1);
    // Reaching the end by itself also tells the listeners, and only once.
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(camera->activeSelf());  // restored: it was inactive before the cutscene
}

TEST_F(TimelineTest, PostPlaybackKeepsOrSetsTheObject) {
    struct Case {
        std::string post;
        bool before;
        bool after;
    };
    // In each case the state before differs from the state after, or the clip's own state must
    // survive, and the clip fills the whole timeline. The second run goes 0.5 s past the end, so
    // the last check sees only what postPlayback left.
    for (Case c : {Case{"restore", true, true}, Case{"keep", false, true}, Case{"inactive", true, false}, Case{"active", false, true}}) {
        json doc = {{"timeline", "Keep"},
                    {"duration", 1.0},
                    {"tracks", {{{"type", "activation"}, {"target", "/CutsceneCamera"}, {"postPlayback", c.post}, {"clips", {{{"start", 0}, {"end", 1.0}}}}}}}};
        // Must come before play, because restore returns to the state the object had before the
        // cutscene.
        camera->setActive(c.before);
        director->play(asset(doc));
        run(0.5);
        EXPECT_TRUE(camera->activeSelf()) << c.post;
        run(1.0);
        EXPECT_EQ(camera->activeSelf(), c.after) << c.post;
    }
}

// A jump to 29.9 s leaves 0.1 s, which is six frames. After five the director still plays and End
// has not fired; the sixth brings both.
TEST_F(TimelineTest, SettingTimeNearTheEndPlaysTheRestAndFiresTheEndSignal) {
    director->play(asset(cutscene(30.0)));
    run(3.0);
    director->setTime(director->duration() - 0.1);
    EXPECT_NEAR(director->time(), 29.9, 1e-9);
    EXPECT_FLOAT_EQ(receiver->lastValue, 4);
    // The signal at 1.0 s has already fired by now. Zeroing its value shows whether the jump makes
    // it fire again.
    receiver->lastValue = 0;
    run(5.0 / 60);
    EXPECT_TRUE(director->isPlaying());  // 0.1 s of game time is not over yet
    EXPECT_EQ(receiver->ends, 0);
    run(1.0 / 60);
    EXPECT_FALSE(director->isPlaying());
    EXPECT_EQ(receiver->ends, 1);
    EXPECT_FLOAT_EQ(receiver->lastValue, 0);  // the signals that were jumped over did not fire
}

// Playback stands at 1.0 s, then gains nothing at scale 0, 0.5 s at half speed and nothing while
// paused. The last 2 s carry it from 1.5 past the end at 3.0.
TEST_F(TimelineTest, TimeScaleZeroAndPauseFreezeThePlayback) {
    director->play(asset(cutscene()));
    run(1.0);
    double t = director->time();
    w.time().timeScale = 0;
    run(5.0);
    EXPECT_DOUBLE_EQ(director->time(), t);
    // A stopped clock still counts as playing, while pause() below makes isPlaying false.
    EXPECT_TRUE(director->isPlaying());
    EXPECT_TRUE(camera->activeSelf());
    w.time().timeScale = 0.5f;
    run(1.0);
    EXPECT_NEAR(director->time(), t + 0.5, 1e-3);
    w.time().timeScale = 1;
    director->pause();
    run(1.0);
    EXPECT_NEAR(director->time(), t + 0.5, 1e-3);
    EXPECT_FALSE(director->isPlaying());
    EXPECT_TRUE(director->isPaused());
    director->resume();
    run(2.0);
    EXPECT_FALSE(director->isPlaying());
    EXPECT_EQ(receiver->ends, 1);
    const TypeInfo* type = director->typeInfo();
    EXPECT_EQ(type->probe(*director, "playing"), json(false));
    // After the end the time reads 0, not the duration.
    EXPECT_EQ(type->probe(*director, "time"), json(0.0));
}

// Starting a second timeline must put the camera back before the new one notes its state.
// Otherwise the second would take the camera as active, and stop() would leave it on.
TEST_F(TimelineTest, PlayingAnotherAssetStopsTheFirstAndStopRestores) {
    int stopped = 0;
    director->onStopped.addListener([&] { ++stopped; });
    director->play(asset(cutscene()));
    run(1.0);
    EXPECT_TRUE(camera->activeSelf());
    director->play(asset(cutscene(5.0)));  // restarts from 0: the camera is off before its clip
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(camera->activeSelf());
    EXPECT_DOUBLE_EQ(director->time(), 0);
    run(1.0);
    director->stop();
    EXPECT_EQ(stopped, 2);
    EXPECT_FALSE(camera->activeSelf());
    EXPECT_EQ(receiver->ends, 0);  // a stop does not play the end
}

// Halfway between the keys the pose is halfway too: x is 2 of 4 and the turn 45 of 90 degrees. One
// frame moves x by about 0.033 and turns 0.75 degrees, so the tolerances allow for a single frame.
// Past the end the object stays at the last pose.
TEST_F(TimelineTest, TransformTrackMovesItsObjectAlongThePoses) {
    GameObject& dbl = w.createObject("Double");
    json doc = {{"timeline", "Walk"},
                {"duration", 2.0},
                {"tracks",
                 {{{"type", "transform"},
                   {"target", "/Double"},
                   {"keys",
                    {{{"time", 0}, {"position", {0, 0, 0}}, {"rotation", {0, 0, 0}}},
                     {{"time", 2}, {"position", {4, 0, 2}}, {"rotation", {0, 90, 0}}}}}}}}};
    director->play(asset(doc));
    run(1.0);
    EXPECT_NEAR(dbl.transform().position().x, 2, 0.05);
    EXPECT_NEAR(dbl.transform().eulerAngles().y, 45, 1);
    run(1.5);
    EXPECT_NEAR(dbl.transform().position().x, 4, 1e-4);
    EXPECT_NEAR(dbl.transform().position().z, 2, 1e-4);
}

TEST_F(TimelineTest, MissingBindingIsSkippedWithAWarning) {
    json doc = {{"timeline", "Broken"},
                {"duration", 0.5},
                {"tracks", {{{"type", "activation"}, {"target", "/Nowhere"}, {"clips", {{{"start", 0}, {"end", 0.5}}}}}}}};
    director->play(asset(doc));
    run(1.0);
    EXPECT_FALSE(director->isPlaying());
    // One warning for the whole playback, not one for each frame.
    EXPECT_EQ(capture.count("no object \"/Nowhere\""), 1);
    // A timeline whose file does not exist leaves the director stopped.
    director->play(AssetRef<TimelineAsset>("timelines/absent.json"));
    EXPECT_FALSE(director->isPlaying());
}

TEST(TimelineCheck, BadTimelinesNameTheFileAndPointer) {
    // Builds a fresh valid document for each case, so the one value changed is the only cause of
    // the error.
    auto base = [] {
        return json{{"timeline", "X"},
                    {"duration", 4},
                    {"tracks",
                     {{{"type", "activation"}, {"target", "/Cam"}, {"clips", {{{"start", 1}, {"end", 2}}}}},
                      {{"type", "signal"}, {"signals", {{{"time", 4}, {"calls", {{{"target", "/Cam"}, {"component", "GameObject"}, {"call", "setActive"}, {"arg", false}}}}}}}}}}};
    };
    struct Case {
        std::string pointer;
        json value;
        std::string expect;
    };
    std::vector<Case> cases = {
        {"/tracks/0/clips/0/start", -1, "t.json:/tracks/0/clips/0/start: a time cannot be negative"},
        {"/tracks/0/clips/0/end", 0.5, "t.json:/tracks/0/clips/0/end: a clip ends after it starts"},
        {"/tracks/0/clips/0/end", 9, "t.json:/tracks/0/clips/0/end: time 9"},
        {"/duration", 0, "t.json:/duration: a timeline's duration must be above 0 s"},
        {"/tracks/1/signals/0/calls/0/component", "Nope", "t.json:/tracks/1/signals/0/calls/0/component: unknown component type \"Nope\""},
        {"/tracks/1/signals/0/calls/0", json{{"target", "/Cam"}, {"component", "PlayableDirector"}, {"call", "play"}, {"arg", 3}},
         "t.json:/tracks/1/signals/0/calls/0/arg: no overload of PlayableDirector.play"},
        {"/tracks/0/type", "video", "t.json:/tracks/0/type: expected a track type"},
        {"/tracks/0/postPlayback", "revert", "t.json:/tracks/0/postPlayback: expected \"restore\""},
    };
    for (auto& c : cases) {
        json doc = base();
        // Writing through a pointer also adds a key that is not there yet, as with postPlayback,
        // which the base document leaves out.
        doc[json::json_pointer(c.pointer)] = c.value;
        std::vector<std::string> errors;
        EXPECT_EQ(TimelineAsset::parse(doc, "t.json", errors), nullptr) << c.pointer;
        ASSERT_FALSE(errors.empty()) << c.pointer;
        // Searching backwards from position 0 can only match at the start, so this tests a prefix.
        // Only the first error is compared, since one change may break more: a duration of 0 also
        // leaves the clip's end outside the timeline.
        EXPECT_EQ(errors.front().rfind(c.expect, 0), 0u) << errors.front();
    }
    // The unchanged document must parse, or the cases above would prove nothing.
    std::vector<std::string> errors;
    EXPECT_NE(TimelineAsset::parse(base(), "t.json", errors), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The clip must be copied in first, because parsing already checks that the sound file exists.
TEST_F(TimelineTest, AudioTrackPlaysThroughTheBoundSourceOrDetached) {
    std::filesystem::create_directories(content.dir() + "/sounds");
    std::filesystem::copy_file(PRANKHOUSE_SOURCE_DIR "/content/sounds/click.wav", content.dir() + "/sounds/click.wav");
    GameObject& speaker = w.createObject("Speaker");
    auto& source = speaker.addComponent<AudioSource>();
    // Otherwise the source could sound without the track having started it.
    source.playOnAwake = false;
    json doc = json::parse(R"({
      "timeline": "Sounds", "duration": 2.0,
      "tracks": [
        { "type": "audio", "target": "/Speaker", "clips": [ {"time": 0.5, "clip": "sounds/click.wav", "volume": 0.8} ] },
        { "type": "audio", "clips": [ {"time": 1.0, "clip": "sounds/click.wav"} ] } ] })");
    std::vector<std::string> errors;
    ASSERT_TRUE(TimelineAsset::parse(doc, "sounds.json", errors)) << errors.front();
    doc["tracks"][1]["clips"][0]["clip"] = "sounds/missing.wav";
    EXPECT_FALSE(TimelineAsset::parse(doc, "sounds.json", errors));
    // The new message is the last one, because parse adds to the list it is given.
    EXPECT_EQ(errors.back(), "sounds.json:/tracks/1/clips/0/clip: missing clip file: sounds/missing.wav");
    doc["tracks"][1]["clips"][0]["clip"] = "sounds/click.wav";
    std::string path = content.write("timelines/sounds.json", doc);
    director->play(AssetRef<TimelineAsset>(path));
    run(0.4);
    EXPECT_FALSE(source.isPlaying());
    run(0.15);
    EXPECT_TRUE(source.isPlaying());
    auto& audio = w.system<AudioSystem>();
    // At 0.55 s the first clip sounds through the speaker's own source, so nothing is detached.
    // The second track has no target, and its clip at 1.0 s is the one counted below.
    EXPECT_EQ(audio.detachedPlaying(), 0);
    run(0.5);
    EXPECT_EQ(audio.detachedPlaying(), 1);
}
