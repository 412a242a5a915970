/*
 * Builds tiny WAV and Ogg files byte by byte and checks what the audio code makes of them, from
 * clip lengths to the sounds that cutscenes and animations start. Most tests write a clip through
 * the fixture, make a World, step its clock in frames of 0.01 s and ask the sources whether they
 * still play. Where the mixer's side matters, a recording backend notes its calls in a log shared
 * with the test. A backend factory is set before the World is made, and the fixture takes it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/Probes.h"
#include "platform/core/Settings.h"
#include "platform/timeline/PlayableDirector.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

using namespace ph;

namespace {

// The low n bytes of v, least significant first: le(44100, 4) is 44 ac 00 00. n must not pass 4,
// since shifting a 32-bit value by 32 is undefined.
std::string le(uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xff);
    return s;
}

// A PCM file of silence: 4000 bytes of 16-bit mono are 2000 frames, 0.25 s at 8000 Hz.
// claimedBytes writes a false size into the data chunk's header; 0 means the true size.
std::string wav(int rate, int channels, int bits, uint32_t dataBytes, uint32_t claimedBytes = 0) {
    int align = channels * bits / 8;
    std::string fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) + le(bits, 2);
    std::string data(dataBytes, '\0');
    uint32_t claimed = claimedBytes ? claimedBytes : dataBytes;
    // The pad byte is not counted in the size of 3, so a reader that skips only 3 bytes misses the
    // data chunk.
    std::string list = "LIST" + le(3, 4) + "abc" + std::string(1, '\0');  // an odd chunk, padded
    return "RIFF" + le(uint32_t(4 + 8 + fmt.size() + list.size() + 8 + data.size()), 4) + "WAVE" + "fmt " +
           le(uint32_t(fmt.size()), 4) + fmt + list + "data" + le(claimed, 4) + data;
}

// Wraps one packet in one page. Page number and checksum stay 0, so this suits only a reader that
// checks neither. The segment count is one byte, which limits body to 65024 bytes.
std::string oggPage(uint64_t granule, uint32_t serial, const std::string& body) {
    std::string h = "OggS" + std::string(1, '\0') + std::string(1, '\0') + le(uint32_t(granule), 4) +
                    le(uint32_t(granule >> 32), 4) + le(serial, 4) + le(0, 4) + le(0, 4);
    std::string segs;
    size_t left = body.size();
    do {
        size_t s = std::min<size_t>(left, 255);
        segs += char(s);
        left -= s;
        // A segment below 255 ends the packet, so a body of exactly 255 bytes needs two entries,
        // 255 and 0. Stopping when left reaches 0 would lose the second.
        if (s < 255) break;
    } while (true);
    return h + char(segs.size()) + segs + body;
}

// Vorbis granules count samples at the clip's own rate, so the length is lastGranule / rate: 44100
// / 22050 = 2 s. A reader that stopped at the middle page would get about 0.045 s. The page bodies
// after the header are filler.
std::string oggVorbis(int rate, int channels, uint64_t lastGranule) {
    std::string id = std::string(1, '\1') + "vorbis" + le(0, 4) + char(channels) + le(rate, 4) + le(0, 4) + le(128000, 4) +
                     le(0, 4) + char(0xb8) + char(1);
    return oggPage(0, 7, id) + oggPage(1000, 7, std::string(40, 'x')) + oggPage(lastGranule, 7, std::string(40, 'y'));
}

// Opus granules run at 48000 a second whatever rate the header names, and preSkip is taken off:
// (48312 - 312) / 48000 = 1 s.
std::string oggOpus(uint16_t preSkip, uint64_t lastGranule) {
    std::string head = "OpusHead" + std::string(1, '\1') + char(2) + le(preSkip, 2) + le(44100, 4) + le(0, 2) + char(0);
    return oggPage(0, 3, head) + oggPage(lastGranule, 3, std::string(20, 'z'));
}

// Keeps what the mixer was told, to see the master volume reach it.
struct RecordingBackend final : AudioBackend {
    struct Log { std::vector<std::pair<int, float>> volumes; int plays = 0; int stops = 0; bool paused = false; };
    explicit RecordingBackend(std::shared_ptr<Log> l) : log(std::move(l)) {}
    const char* name() const override { return "recording"; }
    int play(const AudioClip&, float v, bool) override {
        // The starting volume joins the same list as later changes, so volumes.back() is the
        // latest level either way.
        log->volumes.push_back({log->plays, v});
        return log->plays++;
    }
    void stop(int) override { log->stops++; }
    void setVolume(int voice, float v) override { log->volumes.push_back({voice, v}); }
    void setPaused(bool p) override { log->paused = p; }
    std::shared_ptr<Log> log;
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is static and outlasts a test, and tests reuse names such as sounds/broken.wav
        // for files of their own.
        AssetCache::clear<AudioClip>();
        write("sounds/quarter.wav", wav(8000, 1, 16, 4000));  // 2000 frames: 0.25 s
    }
    void TearDown() override {
        AssetCache::clear<AudioClip>();
        Audio::setBackendFactory({});
    }
    void write(const std::string& rel, const std::string& bytes) { content.writeText(rel, bytes); }
    void run(World& w, double seconds) { test::runFor(w, seconds, 0.01); }
    AudioSource& source(World& w, const std::string& clip) {
        GameObject& o = w.createObject("Speaker");
        AudioSource& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.setClip(clip);
        return s;
    }
    test::TempContent content;
};

// Damage and absence differ: a sound file with bad bytes still loads, with corrupt set and length
// 0, while an absent file or a .txt gives no clip. The nodata case is cut at byte 44, just after
// the LIST chunk's header, so it has no data chunk.
TEST_F(AudioTest, ClipLengthsComeFromTheirHeaders) {
    struct Case { const char* file; std::string bytes; bool corrupt; double length; };
    const Case cases[] = {
        {"stereo.wav", wav(44100, 2, 16, 44100 * 4), false, 1.0},
        {"streamed.wav", wav(8000, 1, 8, 800, 0xFFFFFFFFu), false, 0.1},  // size left unfinished
        {"vorbis.ogg", oggVorbis(22050, 1, 44100), false, 2.0},
        {"opus.ogg", oggOpus(312, 48000 + 312), false, 1.0},
        {"garbage.wav", "hello, this is not a sound", true, 0},
        {"nodata.wav", wav(8000, 1, 16, 0).substr(0, 44), true, 0},
        {"text.ogg", "OggS but not really", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(std::string("sounds/") + c.file, c.bytes);
        std::string error;
        auto clip = AssetCache::load<AudioClip>(std::string("sounds/") + c.file, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->corrupt, c.corrupt) << clip->problem;
        EXPECT_NEAR(clip->length, c.length, 1e-6);
    }
    std::string error;
    EXPECT_FALSE(AssetCache::load<AudioClip>("sounds/absent.wav", &error));
    EXPECT_NE(error.find("sounds/absent.wav"), std::string::npos) << error;
    write("sounds/notes.txt", "la la");
    EXPECT_FALSE(AssetCache::load<AudioClip>("sounds/notes.txt", &error));
}

TEST_F(AudioTest, IsPlayingForTheClipsLengthOfUnscaledTime) {
    World w;
    AudioSource& s = source(w, "sounds/quarter.wav");
    w.time().timeScale = 0;  // the pause panel: sounds still run their course
    s.play();
    run(w, 0.2);
    EXPECT_TRUE(s.isPlaying());
    run(w, 0.06);
    EXPECT_FALSE(s.isPlaying());

    // A new play restarts the clip.
    s.play();
    run(w, 0.2);
    s.play();
    run(w, 0.2);
    // This is 0.4 s after the earlier play but 0.2 s after the last, so it holds only if play went
    // back to the clip's start.
    EXPECT_TRUE(s.isPlaying());
    run(w, 0.06);
    EXPECT_FALSE(s.isPlaying());

    s.loop = true;
    s.play();
    run(w, 3);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());

    s.loop = false;
    s.playOneShot("sounds/quarter.wav", 0.5f);
    EXPECT_TRUE(s.isPlaying());
    const TypeInfo* t = types().find("AudioSource");
    EXPECT_EQ(t->probe(s, "playing"), nlohmann::json(true));
    EXPECT_EQ(readField(s, "clip"), nlohmann::json("sounds/quarter.wav"));
    run(w, 0.3);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, AHoldPausesEverySoundWhereItIsAndTheyPlayOnAfter) {
    auto log = std::make_shared<RecordingBackend::Log>();
    Audio::setBackendFactory([log] { return std::make_unique<RecordingBackend>(log); });
    World w;
    AudioSystem& audio = w.system<AudioSystem>();
    AudioSource& a = source(w, "sounds/quarter.wav");
    AudioSource& b = source(w, "sounds/quarter.wav");
    a.play();
    run(w, 0.1);
    audio.hold();
    EXPECT_TRUE(log->paused);
    // Held for longer than the clip: it has 0.15 s still to play, and so has one started now.
    b.play();
    EXPECT_TRUE(log->paused) << "a sound started while held waits too";
    run(w, 2.0);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    audio.hold();  // a second hold (two ads) is let go on its own
    audio.release();
    EXPECT_TRUE(log->paused);
    audio.release();
    EXPECT_FALSE(log->paused);
    audio.release();  // one release too many changes nothing
    // a had played 0.1 s before the hold, so it is now at 0.22 s and passes its end at 0.27. b was
    // started while held and has its whole 0.25 s: it is at 0.17 when a ends and at 0.27 by the
    // last check.
    run(w, 0.12);
    EXPECT_TRUE(a.isPlaying());
    run(w, 0.05);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    run(w, 0.1);
    EXPECT_FALSE(b.isPlaying());
}

// The object is inactive before the source is added, so nothing starts before the clip is set. No
// tick is run: activation and deactivation must act at once.
TEST_F(AudioTest, PlayOnAwakeStartsWhenActivatedAndDeactivationStops) {
    World w;
    GameObject& o = w.createObject("Radio");
    o.setActive(false);
    AudioSource& s = o.addComponent<AudioSource>();
    s.setClip("sounds/quarter.wav");
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());
}

// The mixer gets the source's volume times the master, 0.8 x 0 and then 0.8 x 1, while the probe
// reports the master alone and so ends at 1. The loop keeps the clip from ending meanwhile.
TEST_F(AudioTest, MasterVolumeZeroAndBack) {
    auto log = std::make_shared<RecordingBackend::Log>();
    Audio::setBackendFactory([log] { return std::make_unique<RecordingBackend>(log); });
    World w;
    AudioSource& s = source(w, "sounds/quarter.wav");
    s.volume = 0.8f;
    s.loop = true;
    s.play();
    w.tick(0.01);
    w.setMasterVolume(0);
    w.tick(0.01);
    std::string_view a;
    auto* probe = Probes::findGlobal("audio.volume", a);
    ASSERT_TRUE(probe);
    EXPECT_EQ((*probe)(w, a), nlohmann::json(0.0f));
    EXPECT_FLOAT_EQ(log->volumes.back().second, 0.0f);
    w.setMasterVolume(1);
    w.tick(0.01);
    EXPECT_FLOAT_EQ(log->volumes.back().second, 0.8f);
    EXPECT_TRUE(s.isPlaying());  // muted sounds go on playing
    EXPECT_EQ((*probe)(w, a), nlohmann::json(1.0f));
}

TEST_F(AudioTest, NoDeviceFallsBackToSilence) {
    // A null backend stands for a missing device; the source must still count as playing.
    Audio::setBackendFactory([] { return std::unique_ptr<AudioBackend>(); });
    test::LogCapture capture;
    World w;
    EXPECT_STREQ(w.system<AudioSystem>().backend().name(), "silent");
    AudioSource& s = source(w, "sounds/quarter.wav");
    s.play();
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioTest, ACorruptClipWarnsOnceAndStaysSilent) {
    write("sounds/broken.wav", "RIFF....WAVEjunk");
    test::LogCapture capture;
    World w;
    AudioSource& s = source(w, "sounds/broken.wav");
    s.play();
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.playOneShot("sounds/broken.wav");
    // Three attempts, two by play and one by playOneShot, share one warning.
    EXPECT_EQ(capture.count("sounds/broken.wav"), 1);

    AudioSource& missing = source(w, "sounds/gone.wav");
    missing.play();
    EXPECT_FALSE(missing.isPlaying());
    EXPECT_EQ(capture.count("sounds/gone.wav"), 1);
}

TEST_F(AudioTest, CutsceneSoundsPlayOnTheBoundSource) {
    World w;
    AudioSource& s = source(w, "");
    PlayableDirector::audioPlayer()("sounds/quarter.wav", 1.0f, &s.gameObject());
    EXPECT_TRUE(s.isPlaying());
    PlayableDirector::audioPlayer()("sounds/quarter.wav", 1.0f, nullptr);
    // The count is 1 although s is playing too: sounds on a source are not in it.
    EXPECT_EQ(w.system<AudioSystem>().detachedPlaying(), 1);
    run(w, 0.3);
    EXPECT_EQ(w.system<AudioSystem>().detachedPlaying(), 0);
}

}  // namespace

TEST_F(AudioTest, ASoundListingReportsEachUnusableEntryAtItsPointer) {
    write("sounds/broken.wav", "RIFF....WAVEjunk");
    write("sounds/empty.wav", wav(8000, 1, 16, 0));
    write("sounds/notes.txt", "not a sound");
    const nlohmann::json listing = {{"sounds",
                                     {{"quarter", "sounds/quarter.wav"},
                                      {"gone", "sounds/gone.wav"},
                                      {"broken", "sounds/broken.wav"},
                                      {"empty", "sounds/empty.wav"},
                                      {"text", "sounds/notes.txt"},
                                      {"outside", "../secret.wav"},
                                      {"number", 3}}}};
    std::vector<std::string> errors;
    validateSoundList(listing, "sounds.json", errors);
    auto errorAt = [&](const std::string& pointer) {
        return std::count_if(errors.begin(), errors.end(),
                             [&](const std::string& e) { return e.rfind("sounds.json:" + pointer + ": ", 0) == 0; });
    };
    // Six of the seven entries are bad. This total, with one error at each pointer, rules out
    // repeats and strays. The empty file has a valid header but no frames.
    EXPECT_EQ(errors.size(), 6u);
    EXPECT_EQ(errorAt("/sounds/quarter"), 0);
    for (const char* p : {"/sounds/gone", "/sounds/broken", "/sounds/empty", "/sounds/text", "/sounds/outside", "/sounds/number"})
        EXPECT_EQ(errorAt(p), 1) << p;

    // Errors left from above would satisfy the last check. A listing without its "sounds" key must
    // be an error, not an empty list.
    errors.clear();
    validateSoundList({{"sound", {}}}, "sounds.json", errors);
    EXPECT_FALSE(errors.empty());
}

TEST_F(AudioTest, AnAnimationEventPlaysAClipByName) {
    // A voice line from a pose: one argument, the clip, played on the character's own source.
    write("controllers/voice.json", R"({"controller": "Voice", "parameters": [],
        "layers": [{"name": "Base", "default": "Talk", "states": [{"name": "Talk", "length": 1, "loop": true,
            "events": [{"time": 0.5, "call": "playClip", "component": "AudioSource", "arg": "sounds/quarter.wav"}]}]}]})");
    World w;
    AudioSource& s = source(w, "");
    // The event fires at 0.5 s of a 1 s loop, so the source is silent at 0.3, playing at 0.6 and
    // done by 0.9, the clip having ended at 0.75. The source's own clip is empty, so the sound
    // comes from the event's arg.
    s.gameObject().addComponent<Animator>().setController(AssetRef<AnimatorController>("controllers/voice.json"));
    run(w, 0.3);
    EXPECT_FALSE(s.isPlaying());
    run(w, 0.3);
    EXPECT_TRUE(s.isPlaying());
    run(w, 0.3);
    EXPECT_FALSE(s.isPlaying());  // the quarter-second clip is over until the next pass
}
