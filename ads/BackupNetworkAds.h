// The backup network's adapter: interstitials, retried with a growing delay when they fail to
// load, and one banner at the top centre that stands in while the display network has none.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

class BackupNetworkAds : public ph::Behaviour {
public:
    // Its status label's line when asked to show an interstitial that is not ready.
    static constexpr const char* kNotReadyLine = "Ad not ready";

    // Registered when it starts; the first one stays while it lives.
    static ph::Ref<BackupNetworkAds> instance;
    // The key the network is initialised with (a setting, like the identifiers).
    static std::string BackupSdkKey();

    // Set per scene, optional: where "Ad not ready" is shown.
    ph::Ref<ph::Text> StatusText;

    bool isBannerShowing = false;
    // Consecutive interstitial load failures.
    int retryAttempt = 0;

    void start() override;

    void LoadInterstitial();
    void ShowInterstitial();
    bool interstitialReady() const;

    void ShowBanner();
    void HideBanner();
    // Shows the banner when it is hidden and hides it when it shows.
    void ToggleBanner();

    // The delay before the n-th consecutive retry: 2, 4, 8, ... 64 s.
    static float retryDelay(int failures);

private:
    void initialized();
};
