// The client's mixer: clips reach SDL_mixer's channels at the source's volume times the master
// volume, and a machine with no sound device plays on in silence after one warning.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/app/App.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

using namespace ph;

namespace {

// A windowed run on the given SDL audio driver, put back as it was afterwards.
struct WindowedAudio {
    explicit WindowedAudio(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        App::setHeadless(false);
    }
    ~WindowedAudio() {
        App::setHeadless(true);
        unsetenv("SDL_AUDIODRIVER");
    }
};

AudioSource& source(World& w, float volume) {
    GameObject& o = w.createObject("Radio");
    AudioSource& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    s.volume = volume;
    s.setClip(std::string("sounds/click.wav"));
    return s;
}

}  // namespace

TEST(SdlMixer, PlaysClipsAtTheSourceVolumeTimesTheMasterVolume) {
    WindowedAudio audio("dummy");
    World w;
    ASSERT_STREQ(w.system<AudioSystem>().backend().name(), "SDL_mixer");
    AudioSource& s = source(w, 0.5f);
    w.tick(1.0 / 60);
    s.play();
    ASSERT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Volume(0, -1), 64);  // the first free channel, half volume
    w.setMasterVolume(0.5f);
    w.tick(1.0 / 60);
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    w.setMasterVolume(0);  // the fail panel mutes the game
    w.tick(1.0 / 60);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    s.stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlMixer, WithoutASoundDeviceTheGamePlaysSilentAfterOneWarning) {
    WindowedAudio audio("no-such-sound-device");
    CaptureSink log;
    Log::addSink(&log);
    for (int run = 0; run < 2; ++run) {
        World w;
        EXPECT_STREQ(w.system<AudioSystem>().backend().name(), "silent");
        AudioSource& s = source(w, 1);
        w.tick(1.0 / 60);
        s.play();
        // Silent, but the game still hears the click last as long as it would.
        EXPECT_TRUE(s.isPlaying());
    }
    Log::removeSink(&log);
    int warnings = 0;
    for (auto& l : log.lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(log.count("no audio device"), 1);
}
