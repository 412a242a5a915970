/*
 * Starts the video network and shows its placements, and also prompts the other adapters to load.
 * The adapter registers itself in awake, so it can be asked before start has initialised the
 * network, and ShowAd then takes its not-ready path. The two integers written when an ad is shown
 * steer later requests in AddsCalling.
 */
#include "ads/VideoNetworkAds.h"

#include "ads/AddIds.h"
#include "ads/AddsCalling.h"
#include "ads/BackupNetworkAds.h"
#include "ads/DisplayAds.h"
#include "platform/ads/AdNetworks.h"
#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

using namespace ph;

Ref<VideoNetworkAds> VideoNetworkAds::instance;

void VideoNetworkAds::awake() {
    if (!instance) instance = this;
}

void VideoNetworkAds::start() { AddsCalling::Guarded([this] { initialise(); }, "starting the video network"); }

void VideoNetworkAds::initialise() {
    if (!ads::VideoNetwork::isSupported()) {
        Log::info("video ads: this platform has no video network");
        return;
    }
    // Guards against a second initialisation when another adapter starts after the network is
    // already up.
    if (ads::VideoNetwork::isInitialized()) {
        Log::info("video ads: the network is already initialised");
        return;
    }
    std::string gameId = AddIds::VideoNetworkGameId();
    if (gameId.empty()) {
        Log::warning("video ads: no game id is configured, so the network is not initialised");
        return;
    }
    ads::VideoNetwork::initialize(gameId, testMode && App::isDevelopmentBuild());
}

void VideoNetworkAds::ShowAd(const std::string& placement) {
    if (ads::VideoNetwork::isReady(placement)) {
        // Both values are stored before the ad is shown and whatever its result, as the callback
        // below only logs. An ad that fails to show therefore still moves the selection on and
        // allows banners.
        Prefs::setInt("POP", 1);
        Prefs::setInt("Show_Ads", 1);
        // The callback captures nothing, so it does not depend on the adapter still being there
        // when the result arrives.
        ads::VideoNetwork::show(placement, [](ads::ShowResult r) {
            switch (r) {
                case ads::ShowResult::Finished: Log::info("video ad finished"); break;
                case ads::ShowResult::Skipped: Log::info("video ad skipped"); break;
                case ads::ShowResult::Failed: Log::warning("video ad failed to show"); break;
            }
        });
        if (BackupNetworkAds* backup = BackupNetworkAds::instance.get()) backup->LoadInterstitial();
        if (DisplayInterstitialAds* display = DisplayInterstitialAds::instance.get(); display && !display->isLoaded)
            display->LoadInterstitial();
    } else {
        Log::warning("video ads: the placement ", placement.empty() ? "(default)" : placement, " is not ready");
        // The backup network steps in only after a video ad has been shown since the last reset.
        // With "Show_Ads" still 0 the request ends in the warning, and the next one tries the
        // video network again.
        if (Prefs::getInt("Show_Ads") == 1)
            if (BackupNetworkAds* backup = BackupNetworkAds::instance.get()) backup->ShowInterstitial();
    }
    // Keep every network warm for the next request.
    if (DisplayInterstitialAds* display = DisplayInterstitialAds::instance.get()) display->LoadInterstitial();
    if (BackupNetworkAds* backup = BackupNetworkAds::instance.get()) backup->LoadInterstitial();
    // Reached whether or not an ad was shown. The rewarded adapter loads nothing in its own awake,
    // so its first load can come from here.
    if (DisplayRewardedAds* rewarded = DisplayRewardedAds::instance.get()) rewarded->LoadRewardedVideo();
}

PH_REGISTER_TYPE(VideoNetworkAds, "VideoNetworkAds", Behaviour) {
    t.field("testMode", &VideoNetworkAds::testMode);
    t.op("ShowAd", &VideoNetworkAds::ShowAd);
}
