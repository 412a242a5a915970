// The three advertising networks the game asks for ads, as the game's adapters use them, with
// offline stand-ins behind them.
//
//   video network    initialise with a game id (and test mode); placement readiness; show a
//                    placement and hear whether it finished, was skipped or failed
//   display network  initialise; interstitial and rewarded ads: load, loaded / failed, show;
//                    banners made at a size and position: load, loaded / failed, destroy
//   backup network   initialise with a key; interstitials: ready, load, show, with loaded,
//                    failed, closed and display-failed reports; one banner: create, show, hide
//
// The stand-ins load after a delay of scaled game time, succeed or fail as the settings say
// (content/settings/ads.json, section per network: "ready", "loadDelay", "failEvery", "throws"
// for a network whose every call throws, ...),
// and report on the main thread in a later frame. A shown ad is a full-screen "Advertisement"
// panel with a close button (Esc, the phone's back, closes it too), over which the game's time
// and sounds stand still until it closes; headless runs close it after "showSeconds" of unscaled
// time. In the windowed client a banner is a strip at the top. Every request is kept,
// in order, for the "ads.requests" probe. Identifiers and keys are settings ("ids") or
// environment variables PRANKHOUSE_AD_<Name>; they are never logged and never recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ph::ads {

// An identifier or key by its setting name ("DisplayBannerId", "BackupSdkKey", ...): the
// environment variable PRANKHOUSE_AD_<name> first, then "ids" in the settings; empty if neither.
std::string setting(const std::string& name);

// Replaces the stand-ins' configuration for the current world (tests, the "adNetworks"
// scenario step); sections not given keep their values.
void configure(const nlohmann::json& networks);
// What is wrong with such a configuration (the first fault, naming the network), or empty.
std::string checkConfiguration(const nlohmann::json& networks);
// The requests made so far in the current world, in order ("display.interstitial.load", ...).
const std::vector<std::string>& requests();
// A full-screen ad covers the game now (its time and sounds stand still).
bool fullScreenShowing();

enum class ShowResult { Finished, Skipped, Failed };
const char* showResultName(ShowResult r);

class VideoNetwork {
public:
    static bool isSupported();
    static bool isInitialized();
    static void initialize(const std::string& gameId, bool testMode);
    static bool isReady(const std::string& placement);
    // The result arrives in a later frame; a placement that is not ready reports Failed.
    static void show(const std::string& placement, std::function<void(ShowResult)> onFinish);
};

struct BannerSize {
    int width = 320;
    int height = 50;
};
enum class BannerPosition { Top, Bottom, TopCenter };

// A full-screen ad of the display network (interstitial or rewarded video).
class DisplayAd : public std::enable_shared_from_this<DisplayAd> {
public:
    enum class Kind { Interstitial, Rewarded };
    Kind kind() const { return m_kind; }
    void load();
    bool isLoaded() const { return m_loaded; }
    // Shows a loaded ad; showing one that is not loaded reports onFailedToShow.
    void show();

    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void()> onRewarded;  // rewarded videos watched to the end
    std::function<void(const std::string& error)> onFailedToShow;

    explicit DisplayAd(Kind k) : m_kind(k) {}

private:
    Kind m_kind;
    bool m_loaded = false;
    bool m_loading = false;
};

class DisplayBanner : public std::enable_shared_from_this<DisplayBanner> {
public:
    void load();
    bool isLoaded() const { return m_loaded; }
    // A loaded banner shows at its position until hidden or destroyed.
    void show();
    void hide();
    bool visible() const { return m_visible && !m_destroyed; }
    void destroy();
    BannerSize size() const { return m_size; }
    BannerPosition position() const { return m_position; }

    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;

    DisplayBanner(BannerSize s, BannerPosition p) : m_size(s), m_position(p) {}

private:
    BannerSize m_size;
    BannerPosition m_position;
    bool m_loaded = false;
    bool m_visible = false;
    bool m_destroyed = false;
};

class DisplayNetwork {
public:
    static void initialize();
    static bool isInitialized();
    // The banner sizes the network offers, the standard 50-unit strip first.
    static std::vector<BannerSize> bannerSizes();
    // New ad objects for a placement; reports for an object nobody holds any more are dropped.
    static std::shared_ptr<DisplayAd> createInterstitial(const std::string& placementId);
    static std::shared_ptr<DisplayAd> createRewarded(const std::string& placementId);
    static std::shared_ptr<DisplayBanner> createBanner(const std::string& placementId, BannerSize size,
                                                       BannerPosition position);
};

class BackupNetwork {
public:
    struct InterstitialListener {
        std::function<void(const std::string& unitId)> onLoaded;
        std::function<void(const std::string& unitId, const std::string& error)> onLoadFailed;
        std::function<void(const std::string& unitId)> onDisplayed;
        std::function<void(const std::string& unitId)> onClosed;
        std::function<void(const std::string& unitId, const std::string& error)> onDisplayFailed;
    };
    // Reports onInitialized in a later frame; an empty key never initialises.
    static void initialize(const std::string& sdkKey, std::function<void()> onInitialized);
    static bool isInitialized();
    static void setInterstitialListener(InterstitialListener l);
    static void loadInterstitial(const std::string& unitId);
    static bool isInterstitialReady(const std::string& unitId);
    static void showInterstitial(const std::string& unitId);
    // The banner starts hidden; `background` is "#rrggbb".
    static void createBanner(const std::string& unitId, BannerPosition position, const std::string& background);
    static void showBanner(const std::string& unitId);
    static void hideBanner(const std::string& unitId);
    static bool isBannerVisible(const std::string& unitId);
};

}  // namespace ph::ads
