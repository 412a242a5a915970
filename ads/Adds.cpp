/*
 * Writes the stored integers that AddsCalling later reads to pick a network, and lets UI panels
 * ask for ads as they open and close. Awake stores the selection, and start then settles which
 * object stays alive across scenes.
 */
#include "ads/Adds.h"

#include "ads/AddsCalling.h"
#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

using namespace ph;

Ref<Adds> Adds::instance;

// With both flags set SmartBanner wins, and 1 is stored rather than 2.
void Adds::awake() {
    // Also for a duplicate in a reloaded scene: every creation is a fresh start.
    Prefs::setInt("banner", SmartBanner ? 1 : TopBanner ? 2 : 0);
    Prefs::setInt("AmazonAds", 0);
    Prefs::setInt("Show_Ads", 0);
}

void Adds::start() {
    if (Adds* live = instance.get(); live && live != this) {
        world().destroy(&gameObject());
    } else {
        instance = this;
        world().setDontDestroyOnLoad(gameObject());
    }
    App::setScreenNeverSleep(true);
}

namespace {
bool nativeAdsAllowed() { return Prefs::getInt("adspur") == 0 && Prefs::getInt("POP") == 1; }
}  // namespace

void NativeAdsController::onEnable() {
    if (nativeAdsAllowed()) AddsCalling::Guarded(&AddsCalling::Show_Ads, "an ad for an opening panel");
}

void NativeAdsController::onDisable() {
    if (!nativeAdsAllowed()) return;
    // Removal comes first: the other way round it would destroy the banner just requested.
    AddsCalling::Guarded(&AddsCalling::Remove_Banner, "removing the banner");
    AddsCalling::Guarded(&AddsCalling::Top_Banner, "refreshing the banner");
}

PH_REGISTER_TYPE(Adds, "Adds", Behaviour) {
    t.field("SmartBanner", &Adds::SmartBanner);
    t.field("TopBanner", &Adds::TopBanner);
}

PH_REGISTER_TYPE(NativeAdsController, "NativeAdsController", Behaviour) {}
