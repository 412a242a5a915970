/*
 * Turns the stored integers into calls on whichever adapter instances are registered. Show_Ads
 * does the choosing, and the adapters do the loading, showing and falling back. Because
 * VideoNetworkAds writes some of the integers read here, one request can change where the next one
 * goes. Scene buttons reach the same static operations through the names registered at the end.
 */
#include "ads/AddsCalling.h"

#include "ads/AddIds.h"
#include "ads/BackupNetworkAds.h"
#include "ads/DisplayAds.h"
#include "ads/VideoNetworkAds.h"
#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

using namespace ph;

// With "adspur", "AmazonAds" and "Show_Ads" all 0 the video network is asked. If its placement is
// ready it stores "Show_Ads" 1, so the next call goes to the display network.
void AddsCalling::Show_Ads() {
    if (Prefs::getInt("adspur") != 0) return;
    if (Prefs::getInt("AmazonAds") == 0) {
        switch (Prefs::getInt("Show_Ads")) {
            case 0:
                if (VideoNetworkAds* video = VideoNetworkAds::instance.get()) video->ShowAd("video");
                break;
            case 1:
                if (DisplayInterstitialAds* display = DisplayInterstitialAds::instance.get()) display->ShowInterstitial();
                break;
            default: break;
        }
    }
    // "POP" is read after the ad request, so a first video ad started above already lets the
    // banner follow in this same call.
    int banner = Prefs::getInt("banner");
    if ((banner == 1 || banner == 2) && Prefs::getInt("POP") == 1) Top_Banner();
}

// Neither "adspur" nor the network selection is consulted, so the video is requested even with
// other ads switched off.
void AddsCalling::Show_Rewarded_Ads() {
    if (VideoNetworkAds* video = VideoNetworkAds::instance.get()) video->ShowAd("video");
}

void AddsCalling::Top_Banner() {
    if (Prefs::getInt("POP") != 1) return;
    if (DisplayBannerAds* banner = DisplayBannerAds::instance.get()) banner->LoadBanner();
}

void AddsCalling::Remove_Banner() {
    if (DisplayBannerAds* banner = DisplayBannerAds::instance.get()) banner->HideBanner();
    if (BackupNetworkAds* backup = BackupNetworkAds::instance.get(); backup && backup->isBannerShowing) backup->HideBanner();
}

void AddsCalling::Show_Rating() {
    std::string link = Prefs::getInt("AmazonAds") == 1 ? AddIds::AmazonStoreLink() : AddIds::GooglePlayLink();
    // The test must come before the package identifier is appended, or a missing link would no
    // longer look empty.
    if (link.empty()) {
        Log::warning("the store link is not configured");
        return;
    }
    App::openURL(link + App::identifier());
}

void AddsCalling::More_Games() {
    if (Prefs::getInt("AmazonAds") != 0) {
        Show_Rating();
        return;
    }
    std::string link = AddIds::MoreGamesURL();
    if (link.empty()) {
        // Empty by default: the tap opens nothing.
        Log::info("more games: no address is configured");
        return;
    }
    App::openURL(link);
}

// The network's own message may name identifiers: only what failed is said.
void AddsCalling::failed(const char* what) noexcept {
    // An exception leaving a noexcept function ends the program, so even a failure while logging
    // is swallowed.
    try {
        Log::warning("ads: ", what, " failed; the game goes on without that ad");
    } catch (...) {
    }
}

void AdScene::ShowAd() { AddsCalling::Show_Ads(); }

void VideoAds::ShowVideoAd() {
    if (VideoNetworkAds* video = VideoNetworkAds::instance.get()) video->ShowAd("video");
}

PH_REGISTER_TYPE(AddsCalling, "AddsCalling", Behaviour) {
    t.op("Show_Ads", &AddsCalling::showAdsFromScene);
    t.op("Show_Rewarded_Ads", &AddsCalling::showRewardedFromScene);
    t.op("Top_Banner", &AddsCalling::topBannerFromScene);
    t.op("Remove_Banner", &AddsCalling::removeBannerFromScene);
    t.op("Show_Rating", &AddsCalling::ratingFromScene);
    t.op("More_Games", &AddsCalling::moreGamesFromScene);
}

PH_REGISTER_TYPE(AdScene, "AdScene", Behaviour) { t.op("ShowAd", &AdScene::ShowAd); }
PH_REGISTER_TYPE(VideoAds, "VideoAds", Behaviour) { t.op("ShowVideoAd", &VideoAds::ShowVideoAd); }
