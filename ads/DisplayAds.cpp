/*
 * Loads the display network's ads and passes on show requests it cannot meet. The interstitial and
 * rewarded adapters work alike: a load creates a new ad object, clears isLoaded, attaches the
 * callbacks and only then starts loading. The loaded report sets the flag and a show uses it up.
 * The banner has no such flag, since its own load callback shows it and hides the backup network's
 * banner. Callbacks have to be attached before load(), or an early report would be lost.
 */
#include "ads/DisplayAds.h"

#include "ads/AddIds.h"
#include "ads/AddsCalling.h"
#include "ads/BackupNetworkAds.h"
#include "ads/VideoNetworkAds.h"
#include "platform/core/Core.h"

using namespace ph;

Ref<DisplayInterstitialAds> DisplayInterstitialAds::instance;
Ref<DisplayRewardedAds> DisplayRewardedAds::instance;
Ref<DisplayBannerAds> DisplayBannerAds::instance;

namespace {

// Reports arrive in later frames, possibly after the adapter is gone.
template <class Adapter>
void watchLoad(ads::DisplayAd& ad, Adapter* adapter, const char* what) {
    Ref<Adapter> self(adapter);
    // The callback is stored inside the ad, so capturing a shared_ptr to that ad would form a
    // cycle and keep it alive for good.
    std::weak_ptr<ads::DisplayAd> which = ad.weak_from_this();
    // If ad A is replaced by ad B before A reports, A no longer matches currentAd() and isLoaded
    // stays false until B itself has loaded.
    ad.onLoaded = [self, which] {
        // A report for an ad the adapter has already replaced changes nothing.
        if (Adapter* a = self.get(); a && a->currentAd() == which.lock()) a->isLoaded = true;
    };
    // A failure is only logged. The flag is already false, and another attempt waits for the next
    // load request.
    ad.onFailedToLoad = [what](const std::string& error) { Log::warning("display ads: the ", what, " did not load: ", error); };
}

}  // namespace

// ---- Interstitial ---------------------------------------------------------------------------

void DisplayInterstitialAds::awake() {
    if (!instance) instance = this;
    // Capturing the raw this is enough here because Guarded runs the request before it returns.
    AddsCalling::Guarded([this] {
        ads::DisplayNetwork::initialize();
        LoadInterstitial();
    }, "starting the display network");
}

void DisplayInterstitialAds::LoadInterstitial() {
    // If creating the ad throws, the assignment never happens, and the previous ad and its flag
    // stay as they were.
    m_ad = ads::DisplayNetwork::createInterstitial(AddIds::DisplayInterstitialId());
    isLoaded = false;
    watchLoad(*m_ad, this, "interstitial");
    m_ad->load();
}

void DisplayInterstitialAds::ShowInterstitial() {
    if (isLoaded && m_ad) {
        // Cleared before show(), so a further request while this ad is up takes the fallback path
        // instead of showing the same ad again.
        isLoaded = false;
        m_ad->show();
        return;
    }
    LoadInterstitial();
    BackupNetworkAds* backup = BackupNetworkAds::instance.get();
    // The backup network is used only when it has an ad ready, otherwise the video network gets
    // the request. This cannot go round in circles: a video placement that is not ready turns at
    // most to the backup adapter, which asks this one to load but never to show.
    if (backup && backup->interstitialReady()) backup->ShowInterstitial();
    else if (VideoNetworkAds* video = VideoNetworkAds::instance.get()) video->ShowAd("video");
}

// ---- Rewarded video -------------------------------------------------------------------------

void DisplayRewardedAds::awake() {
    if (!instance) instance = this;
    // Unlike the interstitial, no ad is loaded yet. The first load comes with a later request.
    AddsCalling::Guarded(&ads::DisplayNetwork::initialize, "starting the display network");
}

void DisplayRewardedAds::LoadRewardedVideo() {
    m_ad = ads::DisplayNetwork::createRewarded(AddIds::DisplayRewardedId());
    isLoaded = false;
    watchLoad(*m_ad, this, "rewarded video");
    m_ad->load();
}

void DisplayRewardedAds::ShowRewardedVideo() {
    if (isLoaded && m_ad) {
        isLoaded = false;
        m_ad->show();
    } else if (VideoNetworkAds* video = VideoNetworkAds::instance.get()) {
        video->ShowAd("video");
    }
    LoadRewardedVideo();
}

// ---- Banner ---------------------------------------------------------------------------------

void DisplayBannerAds::awake() {
    if (!instance) instance = this;
    AddsCalling::Guarded(&ads::DisplayNetwork::initialize, "starting the display network");
}

void DisplayBannerAds::LoadBanner() {
    // Only the display network's old banner goes here. A backup banner stays up until the new one
    // has loaded.
    HideBanner();
    auto sizes = ads::DisplayNetwork::bannerSizes();
    // An empty size list falls back to a default BannerSize, as reading its first element would be
    // undefined.
    m_banner = ads::DisplayNetwork::createBanner(AddIds::DisplayBannerId(), sizes.empty() ? ads::BannerSize{} : sizes[0],
                                                 ads::BannerPosition::Top);
    // Weak for the same reason as in watchLoad: the banner owns the callback that refers to it.
    std::weak_ptr<ads::DisplayBanner> which = m_banner;
    // At most one banner network shows: the display network's when it loads, otherwise the
    // backup network's as a stand-by.
    m_banner->onLoaded = [which] {
        AddsCalling::Guarded([which] {
            if (auto b = which.lock()) b->show();
            if (BackupNetworkAds* backup = BackupNetworkAds::instance.get()) backup->HideBanner();
        }, "showing the banner");
    };
    m_banner->onFailedToLoad = [](const std::string& error) {
        Log::warning("display ads: the banner did not load: ", error);
        AddsCalling::Guarded([] {
            if (BackupNetworkAds* backup = BackupNetworkAds::instance.get()) backup->ToggleBanner();
        }, "switching the stand-in banner");
    };
    m_banner->load();
}

void DisplayBannerAds::HideBanner() {
    if (!m_banner) return;
    // Resetting the pointer only gives up this adapter's reference, so the banner is destroyed
    // explicitly first. The null test above lets LoadBanner call this before any banner exists.
    m_banner->destroy();
    m_banner.reset();
}

// ---- Registration ---------------------------------------------------------------------------

PH_REGISTER_TYPE(DisplayInterstitialAds, "DisplayInterstitialAds", Behaviour) {
    t.field("isLoaded", &DisplayInterstitialAds::isLoaded);
    t.op("LoadInterstitial", &DisplayInterstitialAds::LoadInterstitial);
    t.op("ShowInterstitial", &DisplayInterstitialAds::ShowInterstitial);
}

PH_REGISTER_TYPE(DisplayRewardedAds, "DisplayRewardedAds", Behaviour) {
    t.field("isLoaded", &DisplayRewardedAds::isLoaded);
    t.op("LoadRewardedVideo", &DisplayRewardedAds::LoadRewardedVideo);
    t.op("ShowRewardedVideo", &DisplayRewardedAds::ShowRewardedVideo);
}

PH_REGISTER_TYPE(DisplayBannerAds, "DisplayBannerAds", Behaviour) {
    t.op("LoadBanner", &DisplayBannerAds::LoadBanner);
    t.op("HideBanner", &DisplayBannerAds::HideBanner);
}
