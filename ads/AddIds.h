// The identifiers of the three ad networks and the store links the game opens. They are
// deployment settings (content/settings/ads.json, "ids"), overridden from the environment as
// PRANKHOUSE_AD_<name>; they are read on every use, never cached, logged or shown.
#pragma once

#include <string>

struct AddIds {
    static std::string VideoNetworkGameId();
    static std::string DisplayBannerId();
    static std::string DisplayInterstitialId();
    static std::string DisplayRewardedId();
    static std::string BackupInterstitialId();
    static std::string BackupBannerId();
    // The developer's page in the store; empty by default.
    static std::string MoreGamesURL();
    // The app-details link of each store, completed by the app's package identifier.
    static std::string GooglePlayLink();
    static std::string AmazonStoreLink();
};
