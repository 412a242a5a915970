// The video network's adapter: one placement, "video", serves both interstitials and opt-in
// videos. The first ad it shows moves the game from "fresh start" to "rotating" (the display
// network is asked first from then on) and allows banners.
#pragma once

#include <string>

#include "platform/core/Component.h"

class VideoNetworkAds : public ph::Behaviour {
public:
    // The first adapter created stays registered while it lives.
    static ph::Ref<VideoNetworkAds> instance;

    // Test ads, and only in a development build.
    bool testMode = false;

    void awake() override;
    void start() override;

    // An empty placement name asks for the network's default placement.
    void ShowAd(const std::string& placement);

private:
    void initialise();
};
