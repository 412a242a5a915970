// The one door through which the game asks for ads. From a few integers in the key-value store
// it decides which network is asked for a full-screen ad and whether a banner follows:
//
//   "adspur"    non-zero: Show_Ads does nothing at all
//   "AmazonAds" non-zero: no full-screen ad; the rating and more-games links open that store
//   "Show_Ads"  0 the video network, 1 the display network (with its fallbacks), else none
//   "POP"       1 once a video-network ad has been shown on this device; banners need it
//   "banner"    1 or 2: Show_Ads also refreshes the banner
//
// Calls are fire-and-forget: nobody waits for an ad or reads its result. Callers start their
// scene load first and then ask through Guarded(), so an ad problem never stops the game.
// A missing adapter simply means no ad.
//
// The operations are static; the component of the same name lets buttons of a scene call them.
#pragma once

#include "platform/core/Component.h"

class AddsCalling : public ph::Behaviour {
public:
    static void Show_Ads();
    static void Show_Rewarded_Ads();
    static void Top_Banner();
    static void Remove_Banner();
    static void Show_Rating();
    static void More_Games();

    // Runs an ad request and swallows whatever it raises. Adapters pass `what` for the calls
    // the engine or a network makes into them, so a broken network leaves one warning line.
    template <class F>
    static void Guarded(F&& request, const char* what = nullptr) noexcept {
        try {
            request();
        } catch (...) {
            if (what) failed(what);
        }
    }

    // For scene content (buttons): the same operations through the component.
    void showAdsFromScene() { Show_Ads(); }
    void showRewardedFromScene() { Show_Rewarded_Ads(); }
    void topBannerFromScene() { Top_Banner(); }
    void removeBannerFromScene() { Remove_Banner(); }
    void ratingFromScene() { Show_Rating(); }
    void moreGamesFromScene() { More_Games(); }

private:
    static void failed(const char* what) noexcept;
};

// AdScene.ShowAd(): a button that asks for a full-screen ad.
class AdScene : public ph::Behaviour {
public:
    void ShowAd();
};

// VideoAds.ShowVideoAd(): a button that asks the video network directly.
class VideoAds : public ph::Behaviour {
public:
    void ShowVideoAd();
};
