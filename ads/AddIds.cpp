/*
 * Each accessor looks its value up by name through the settings call every time it runs and
 * returns it as a new string. The keys are plain text the compiler cannot check, so a renamed
 * setting has to be changed here too.
 */
#include "ads/AddIds.h"

#include "platform/ads/AdNetworks.h"

std::string AddIds::VideoNetworkGameId() { return ph::ads::setting("VideoNetworkGameId"); }
std::string AddIds::DisplayBannerId() { return ph::ads::setting("DisplayBannerId"); }
std::string AddIds::DisplayInterstitialId() { return ph::ads::setting("DisplayInterstitialId"); }
std::string AddIds::DisplayRewardedId() { return ph::ads::setting("DisplayRewardedId"); }
std::string AddIds::BackupInterstitialId() { return ph::ads::setting("BackupInterstitialId"); }
std::string AddIds::BackupBannerId() { return ph::ads::setting("BackupBannerId"); }
std::string AddIds::MoreGamesURL() { return ph::ads::setting("MoreGamesURL"); }
std::string AddIds::GooglePlayLink() { return ph::ads::setting("GooglePlayLink"); }
std::string AddIds::AmazonStoreLink() { return ph::ads::setting("AmazonStoreLink"); }
