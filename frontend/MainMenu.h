// The main menu: play (to the character screen, with an interstitial on the way), the outward
// links (the developer's store page, this app's store listing, the privacy policy) and the
// menu's small animation and sound hooks.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class MainMenu : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> loading;
    ph::Ref<ph::Image> Bar;
    // Entry 1 carries a legacy animation component.
    std::vector<ph::Ref<ph::GameObject>> AnimButton;
    ph::Ref<ph::AudioSource> myAudio;

    void Play();
    void MoreGames();
    void RateUs();
    void privacypolicy();
    void PlayAudio();
    void Animation_On();

    ph::Routine loadScene(std::string sceneName);

private:
    // Opens the address of a "links" setting; an empty setting opens nothing.
    void openLink(const char* setting, const std::string& suffix = {});
};
