// The ads' boot object: it resets the network selection each time it is created (the game
// starts again at the video network), survives scene loads with the adapters it carries, and
// keeps the screen awake.
#pragma once

#include "platform/core/Component.h"

class Adds : public ph::Behaviour {
public:
    // The live instance, kept across scene loads.
    static ph::Ref<Adds> instance;

    // Set per scene: which banner is configured ("banner" 1 smart, 2 top, 0 none).
    bool SmartBanner = false;
    bool TopBanner = false;

    void awake() override;
    void start() override;
};

// On a UI panel: asks for an ad when the panel opens and refreshes the banner when it closes,
// once the device has seen a video-network ad and ads are not switched off.
class NativeAdsController : public ph::Behaviour {
public:
    void onEnable() override;
    void onDisable() override;
};
