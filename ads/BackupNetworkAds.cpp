/*
 * Keeps an interstitial loaded ahead of time and shows or hides one banner. start() initialises
 * the network, whose callback runs initialized() to install the listener, ask for the first
 * interstitial and create the banner. From then on the listener drives the loading: an ad that was
 * closed or could not be displayed is replaced at once, a failed load is tried again after a wait.
 * Callbacks hold a Ref and look the component up again, so a late one does nothing once it is
 * gone.
 */
#include "ads/BackupNetworkAds.h"

#include <algorithm>

#include "ads/AddIds.h"
#include "ads/AddsCalling.h"
#include "ads/DisplayAds.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Core.h"
#include "platform/ui/TextRoutes.h"

using namespace ph;

Ref<BackupNetworkAds> BackupNetworkAds::instance;

std::string BackupNetworkAds::BackupSdkKey() { return ads::setting("BackupSdkKey"); }

// The clamp bounds both the shift and the wait: 1 failure gives 2 s, 3 give 8 s, 6 or more give 64
// s.
float BackupNetworkAds::retryDelay(int failures) { return float(1 << std::clamp(failures, 0, 6)); }

void BackupNetworkAds::start() {
    if (!instance) instance = this;
    Ref<BackupNetworkAds> self(this);
    AddsCalling::Guarded([self] {
        ads::BackupNetwork::initialize(BackupSdkKey(), [self] {
            // The callback needs its own guard: the one around initialize() no longer covers it
            // once start() has returned.
            AddsCalling::Guarded([self] {
                if (BackupNetworkAds* b = self.get()) b->initialized();
            }, "setting up the backup network");
        });
    }, "starting the backup network");
}

void BackupNetworkAds::initialized() {
    Ref<BackupNetworkAds> self(this);
    auto reload = [self](const std::string&) {
        AddsCalling::Guarded([self] {
            if (BackupNetworkAds* b = self.get()) b->LoadInterstitial();
        }, "loading a backup interstitial");
    };
    ads::BackupNetwork::InterstitialListener l;
    l.onLoaded = [self](const std::string&) {
        // A success ends the run of failures, so the next failure waits 2 s again.
        if (BackupNetworkAds* b = self.get()) b->retryAttempt = 0;
    };
    l.onLoadFailed = [self](const std::string&, const std::string& error) {
        BackupNetworkAds* b = self.get();
        if (!b) return;
        // Counted before the check below: if a second failure arrives during the first 2 s wait
        // and the retry then fails too, the count is 3 and the next wait 8 s.
        b->retryAttempt++;
        // One retry waits at a time: failures of loads asked for meanwhile only lengthen the
        // next wait.
        if (b->isInvoking("retry")) return;
        Log::warning("backup ads: the interstitial did not load (", error, "); retrying in ", retryDelay(b->retryAttempt), " s");
        b->invoke("retry", [self] {
            AddsCalling::Guarded([self] {
                if (BackupNetworkAds* again = self.get()) again->LoadInterstitial();
            }, "loading a backup interstitial");
        }, retryDelay(b->retryAttempt));
    };
    l.onClosed = reload;
    l.onDisplayFailed = [reload](const std::string& unit, const std::string&) { reload(unit); };
    // Installed before the first load, so that load's result already reaches it.
    ads::BackupNetwork::setInterstitialListener(std::move(l));
    LoadInterstitial();
    ads::BackupNetwork::createBanner(AddIds::BackupBannerId(), ads::BannerPosition::TopCenter, "#000000");
}

void BackupNetworkAds::LoadInterstitial() { ads::BackupNetwork::loadInterstitial(AddIds::BackupInterstitialId()); }

bool BackupNetworkAds::interstitialReady() const {
    return ads::BackupNetwork::isInterstitialReady(AddIds::BackupInterstitialId());
}

void BackupNetworkAds::ShowInterstitial() {
    if (interstitialReady()) {
        ads::BackupNetwork::showInterstitial(AddIds::BackupInterstitialId());
    } else {
        if (Text* status = StatusText.get()) status->setText(kNotReadyLine);
        LoadInterstitial();
    }
    // Whether or not an ad was shown here, the display network is asked to load again, so it may
    // have one for a later request.
    if (DisplayInterstitialAds* display = DisplayInterstitialAds::instance.get()) display->LoadInterstitial();
}

void BackupNetworkAds::ShowBanner() {
    ads::BackupNetwork::showBanner(AddIds::BackupBannerId());
    // Records the last request, not a report from the network; ToggleBanner() goes by it.
    isBannerShowing = true;
}

void BackupNetworkAds::HideBanner() {
    ads::BackupNetwork::hideBanner(AddIds::BackupBannerId());
    isBannerShowing = false;
}

void BackupNetworkAds::ToggleBanner() {
    if (isBannerShowing) HideBanner();
    else ShowBanner();
}

// What its status label says when no ad is ready, for the content check.
static const bool g_texts = (ph::TextRoutes::addTexts<BackupNetworkAds>([](const BackupNetworkAds& b, std::vector<ph::TextUse>& out) {
                                 out.push_back({b.StatusText.get(), BackupNetworkAds::kNotReadyLine, ""});
                             }),
                             true);

PH_REGISTER_TYPE(BackupNetworkAds, "BackupNetworkAds", Behaviour) {
    t.field("StatusText", &BackupNetworkAds::StatusText);
    t.field("isBannerShowing", &BackupNetworkAds::isBannerShowing);
    t.field("retryAttempt", &BackupNetworkAds::retryAttempt);
    t.op("LoadInterstitial", &BackupNetworkAds::LoadInterstitial);
    t.op("ShowInterstitial", &BackupNetworkAds::ShowInterstitial);
    t.op("ShowBanner", &BackupNetworkAds::ShowBanner);
    t.op("HideBanner", &BackupNetworkAds::HideBanner);
}
