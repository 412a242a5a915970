// The display network's adapters: interstitial, rewarded video and banner. Each initialises the
// network when it is created and loads ads ahead of time; a show request for an ad that is not
// loaded falls back to the other networks.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/core/Component.h"

class DisplayInterstitialAds : public ph::Behaviour {
public:
    static ph::Ref<DisplayInterstitialAds> instance;

    // From the current ad's "loaded" report until it is shown (or replaced by a new load).
    bool isLoaded = false;

    void awake() override;

    void LoadInterstitial();
    void ShowInterstitial();
    const std::shared_ptr<ph::ads::DisplayAd>& currentAd() const { return m_ad; }

private:
    std::shared_ptr<ph::ads::DisplayAd> m_ad;
};

class DisplayRewardedAds : public ph::Behaviour {
public:
    static ph::Ref<DisplayRewardedAds> instance;

    bool isLoaded = false;

    void awake() override;

    void LoadRewardedVideo();
    void ShowRewardedVideo();
    const std::shared_ptr<ph::ads::DisplayAd>& currentAd() const { return m_ad; }

private:
    std::shared_ptr<ph::ads::DisplayAd> m_ad;
};

class DisplayBannerAds : public ph::Behaviour {
public:
    static ph::Ref<DisplayBannerAds> instance;

    void awake() override;

    // Discards the current banner and loads a new one at the top of the screen.
    void LoadBanner();
    // Discards the current banner.
    void HideBanner();
    bool bannerVisible() const { return m_banner && m_banner->visible(); }

private:
    std::shared_ptr<ph::ads::DisplayBanner> m_banner;
};
