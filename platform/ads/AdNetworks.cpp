/*
 * Plays the part of three ad networks (video, display and backup) inside the game, with outcomes
 * taken from settings instead of from a real service. The public calls go through sys() to the
 * current world's AdsSystem, which logs requests, queues the answers with post() and runs them
 * from frameUpdate() in a later frame, so callers get their callbacks outside the call they made.
 * A shown ad is a full-screen panel that holds the game's time and sound until it closes. A
 * network has to be initialised before a load can succeed, and a load has to succeed before its ad
 * can be shown.
 */
#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/app/App.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Assets.h"
#include "platform/core/Core.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace ph::ads {

namespace {

using json = nlohmann::json;

// The defaults describe a network with no section: loads fail, because present and ready are
// false. An empty section {} already makes it ready, through apply().
struct NetConfig {
    bool present = false;   // a missing section leaves the network "not ready"
    bool supported = true;  // video network: whether this platform has it at all
    bool ready = false;     // loads succeed (unless failEvery says otherwise)
    double loadDelay = 1.0;    // seconds of scaled time until a load reports
    int failEvery = 0;         // every n-th load fails; 0 never
    double showSeconds = 0.0;  // headless: how long a shown ad stays up (unscaled)
    double initDelay = 0.0;    // backup network: until it reports itself initialised
    ShowResult result = ShowResult::Finished;  // video network: how a shown ad ends
    bool displayFails = false;                 // backup network: showing a ready ad fails
    bool throws = false;  // every call into the network throws (a broken SDK, for tests)
};

const char* kNetworks[] = {"video", "display", "backup"};

// Returns an empty string for a valid section, otherwise the first problem found. A problem with a
// setting starts with a slash, so that a caller can put the network's name before it:
// {"failEvery": 2.5} for video becomes "video/failEvery: expected a whole number >= 0".
std::string checkSection(const json& j, const std::string& name) {
    if (j.is_null()) return {};  // removes the section: the network is then not ready
    if (!j.is_object()) return "expected an object";
    for (auto& [k, v] : j.items()) {
        bool ok;
        if (k == "supported" || k == "ready" || k == "displayFails" || k == "throws")
            ok = v.is_boolean();
        else if (k == "loadDelay" || k == "showSeconds" || k == "initDelay")
            ok = v.is_number() && v.get<double>() >= 0 && v.get<double>() < 1e6;
        else if (k == "failEvery")
            ok = v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 1000000;
        else if (k == "result")
            ok = v.is_string() && (v == "finished" || v == "skipped" || v == "failed");
        else
            return "/" + k + ": unknown setting for the " + name + " network";
        if (!ok) return "/" + k + ": " + (k == "result" ? "expected \"finished\", \"skipped\" or \"failed\"" : "expected " + std::string(k == "failEvery" ? "a whole number >= 0" : (k == "supported" || k == "ready" || k == "displayFails" || k == "throws") ? "true or false" : "a number of seconds >= 0"));
    }
    return {};
}

// The section must have passed checkSection(): value() and get() throw on a wrong type. With a
// loadDelay of 3 already in place, a later {"ready": false} turns the network off and leaves the
// 3.
void apply(NetConfig& c, const json& j) {
    // A section seen for the first time is ready unless it says otherwise; later changes
    // (scenario steps) keep what they do not mention.
    bool wasPresent = c.present;
    c.present = true;
    c.ready = j.value("ready", wasPresent ? c.ready : true);
    c.supported = j.value("supported", c.supported);
    c.loadDelay = j.value("loadDelay", c.loadDelay);
    c.failEvery = j.value("failEvery", c.failEvery);
    c.showSeconds = j.value("showSeconds", c.showSeconds);
    c.initDelay = j.value("initDelay", c.initDelay);
    c.displayFails = j.value("displayFails", c.displayFails);
    c.throws = j.value("throws", c.throws);
    if (j.contains("result")) {
        std::string r = j["result"].get<std::string>();
        c.result = r == "skipped" ? ShowResult::Skipped : r == "failed" ? ShowResult::Failed : ShowResult::Finished;
    }
}

// The settings file, read once per content folder; tests and scenarios reconfigure per world.
const json& fileConfig() {
    // A missing or malformed file is cached as an empty object too, so a malformed one is logged
    // once per path. std::map keeps its entries in place, so the returned reference stays valid
    // when another path is added.
    static std::map<std::string, json> cache;
    const std::string path = contentRoot() + "/settings/ads.json";
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    json cfg = json::object();
    // Without a settings file every network stays not ready, silently.
    if (std::ifstream(path)) {
        std::string error;
        std::optional<json> j = loadJsonFile(path, error);
        if (!j || !j->is_object() || !j->contains("adNetworks") || !(*j)["adNetworks"].is_object())
            Log::error(path, ":/: expected {\"adNetworks\": {...}}; every ad network stays not ready");
        else
            cfg = (*j)["adNetworks"];
    }
    return cache.emplace(path, std::move(cfg)).first->second;
}

}  // namespace

// Holds the state of all three networks for one world, so a new world starts with the file's
// settings, nothing initialised and an empty queue. Queued callbacks may capture this system by
// reference, since the queue they wait in belongs to it.
class AdsSystem final : public System {
public:
    AdsSystem() { configure(fileConfig(), true); }
    int order() const override { return SystemOrder::Audio + 50; }

    // A bad section is logged and skipped while the others still apply. Names that are no network
    // are passed over, which lets the file's "ids" through.
    void configure(const json& j, bool fromFile = false) {
        if (!j.is_object()) return;
        for (auto& [name, section] : j.items()) {
            NetConfig* c = name == "video" ? &video : name == "display" ? &display : name == "backup" ? &backup : nullptr;
            if (!c) continue;
            std::string e = checkSection(section, name);
            if (!e.empty()) {
                Log::error("ad settings: ", name, e, "; the ", name, " network stays as it was");
                continue;
            }
            if (section.is_null())
                *c = NetConfig{};
            else
                apply(*c, section);
        }
        // startVideoLoad() queues nothing while the network is not ready, so a change that makes
        // it ready has to start the load here.
        if (!fromFile && videoInit && !videoReady) startVideoLoad();
    }

    // Every request is kept; a network set to throw then fails the call as a broken SDK would.
    void record(std::string r) {
        // The part before the first dot names the network: "display.banner.load" gives display. It
        // is taken before r is moved away. Callers record first, so a throw leaves their state as
        // it was.
        std::string network = r.substr(0, r.find('.'));
        requests.push_back(std::move(r));
        const NetConfig* c = network == "video" ? &video : network == "display" ? &display : &backup;
        if (c->throws) throw std::runtime_error("the " + network + " ad network failed");
    }

    // Runs `fn` on the main thread in a later frame, after `delay` s of scaled (or unscaled) time.
    void post(double delay, bool scaled, std::function<void()> fn) {
        // due is a point on the chosen clock: a delay of 1 asked for at 10 s is due at 11 s. A
        // negative delay counts as 0.
        World& w = World::current();
        double base = scaled ? w.time().time : w.time().unscaledTime;
        queue.push_back({base + std::max(0.0, delay), scaled, seq++, std::move(fn)});
    }

    void frameUpdate(World& w, float) override {
        if (queue.empty()) return;
        // What a report asks for waits at least until the next frame.
        std::vector<Pending> due, later;
        for (auto& p : queue) (p.due <= (p.scaled ? w.time().time : w.time().unscaledTime) ? due : later).push_back(std::move(p));
        // Must happen before the callbacks run: they may call post(), which appends to queue, and
        // those entries would be lost if it were replaced afterwards.
        queue = std::move(later);
        // std::sort does not keep the order of equals, so seq makes requests due at the same
        // moment run in the order they were posted.
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        for (auto& p : due) p.fn();
    }

    // Counts the load before judging it, so one that fails because the network is not ready counts
    // as well. With failEvery 3, loads 3, 6 and 9 fail; with 1, every load does. The test for > 0
    // also keeps the modulo from dividing by zero.
    bool loadFails(const NetConfig& c, int& counter) {
        ++counter;
        if (!c.present || !c.ready) return true;
        return c.failEvery > 0 && counter % c.failEvery == 0;
    }

    // A shown ad: a full-screen panel until its close button (or the back key) closes it;
    // headless runs close it after showSeconds as a player would. While it covers the game the
    // game's time and its sounds stand still.
    void showFullScreen(const NetConfig& c, std::function<void()> closed) {
        World& w = World::current();
        GameObject& root = w.createObject("Advertisement");
        // The panel has to outlive a scene change: its close button is what releases the held time
        // and sound.
        w.setDontDestroyOnLoad(root);
        Canvas& canvas = root.addComponent<Canvas>();
        canvas.referenceResolution = {1440, 1080};
        canvas.screenMatchMode = ScreenMatchMode::Expand;
        canvas.sortOrder = 30000;
        GameObject& back = w.createObject("Panel", &root.transform());
        Rect& br = back.addComponent<Rect>();
        br.anchorMin = {0, 0};
        br.anchorMax = {1, 1};
        br.size = {0, 0};
        back.addComponent<Image>().color = {0.08f, 0.08f, 0.1f, 1};
        GameObject& label = w.createObject("Label", &back.transform());
        label.addComponent<Rect>().size = {800, 120};
        Text& t = label.addComponent<Text>();
        t.text = "Advertisement";
        t.fontSize = 64;
        t.color = Color::white();
        t.alignment = TextAnchor::MiddleCenter;
        GameObject& close = w.createObject("Close", &back.transform());
        Rect& cr = close.addComponent<Rect>();
        cr.anchorMin = cr.anchorMax = cr.pivot = {1, 1};
        cr.position = {-30, -30};
        cr.size = {120, 120};
        close.addComponent<Image>().color = {0.85f, 0.85f, 0.85f, 1};
        GameObject& x = w.createObject("X", &close.transform());
        x.addComponent<Rect>().size = {120, 120};
        Text& xt = x.addComponent<Text>();
        xt.text = "X";
        xt.fontSize = 56;
        xt.color = Color::black();
        xt.alignment = TextAnchor::MiddleCenter;
        // The two holds and the count are undone one for one in finish; a new step here needs its
        // counterpart there.
        w.holdTime();
        w.system<AudioSystem>().hold();
        ++covering;
        Ref<GameObject> overlay(&root);
        // finish is copied into the button and, in headless runs, into the queue. The shared flag
        // makes the first close count and the rest do nothing; a second pass would release time
        // and sound twice and take covering from 0 to -1.
        auto done = std::make_shared<bool>(false);
        auto finish = [this, overlay, closed, done] {
            if (*done) return;
            *done = true;
            World& world = World::current();
            if (GameObject* o = overlay.get()) world.destroy(o);
            // Everything is released before closed() runs, so the callback finds this ad no longer
            // counted by fullScreenShowing() and may show another one.
            world.releaseTime();
            world.system<AudioSystem>().release();
            --covering;
            closed();
        };
        close.addComponent<Button>().addListener(finish);
        // The phone's back button closes it, as its X does.
        close.addComponent<KeyShortcut>().key = Key::Escape;
        // Unscaled, because scaled time is being held: a scaled delay would not run out and the ad
        // would stay up.
        if (App::headless()) post(c.showSeconds, false, finish);
    }

    // The banner strip the client draws at the top of the screen.
    void setBannerStrip(const std::string& owner, bool visible) {
        // Each owner has its own entry, and headless runs keep that entry without drawing. Hiding
        // destroys the strip and showing builds a new one; showing twice keeps the first.
        auto& ref = strips[owner];
        if (App::headless()) return;
        World& w = World::current();
        if (!visible) {
            if (GameObject* o = ref.get()) w.destroy(o);
            ref.reset();
            return;
        }
        if (ref) return;
        GameObject& root = w.createObject("AdBanner");
        w.setDontDestroyOnLoad(root);
        root.addComponent<Canvas>().sortOrder = 29999;
        GameObject& strip = w.createObject("Strip", &root.transform());
        Rect& r = strip.addComponent<Rect>();
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.size = {0, 50};
        strip.addComponent<Image>().color = Color::black();
        GameObject& label = w.createObject("Label", &strip.transform());
        label.addComponent<Rect>().size = {600, 50};
        Text& t = label.addComponent<Text>();
        t.text = "Advertisement";
        t.fontSize = 24;
        t.color = Color::white();
        t.alignment = TextAnchor::MiddleCenter;
        ref = Ref<GameObject>(&root);
    }

    // One load at a time, and none while a loaded ad waits to be shown. Called after
    // initialisation, after an ad closes, after a failed load and when settings change.
    void startVideoLoad() {
        if (!videoInit || videoLoading || videoReady) return;
        if (!video.present || !video.ready) return;  // no fill: nothing to wait for
        videoLoading = true;
        post(video.loadDelay, true, [this] {
            videoLoading = false;
            if (loadFails(video, videoLoads)) {
                // A failed load waits loadDelay and then loads again. With loadDelay 1 and one
                // failure, the ad is ready about 3 s after the start: 1 s to fail, 1 s of waiting,
                // 1 s to load. configure() may start a load during the wait; the check at the top
                // of startVideoLoad() then ends this retry.
                post(video.loadDelay, true, [this] { startVideoLoad(); });
                return;
            }
            videoReady = true;
        });
    }

    struct Pending {
        double due;
        bool scaled;
        uint64_t seq;
        std::function<void()> fn;
    };
    struct BackupBanner {
        bool visible = false;
    };

    NetConfig video, display, backup;
    std::vector<std::string> requests;
    std::vector<Pending> queue;
    uint64_t seq = 0;
    bool videoInit = false, videoReady = false, videoLoading = false;
    int videoLoads = 0;
    bool displayInit = false;
    // One counter for interstitials, rewarded ads and banners together, so failEvery counts across
    // them.
    int displayLoads = 0;
    bool backupInit = false, backupIniting = false;
    int backupLoads = 0;
    BackupNetwork::InterstitialListener backupListener;
    std::map<std::string, bool> backupReady;
    std::map<std::string, BackupBanner> backupBanners;
    std::map<std::string, Ref<GameObject>> strips;
    int covering = 0;  // full-screen ads up now
};

PH_AUTO_SYSTEM(AdsSystem);

namespace {
AdsSystem& sys() { return World::current().system<AdsSystem>(); }
const char* kindName(DisplayAd::Kind k) { return k == DisplayAd::Kind::Interstitial ? "interstitial" : "rewarded"; }
}  // namespace

// The environment variable wins over the file's "ids"; one that is set but empty counts as unset.
// An id that is missing or not a string gives an empty string. configure() does not reach these
// values, which come from the file.
std::string setting(const std::string& name) {
    std::string env = "PRANKHOUSE_AD_" + name;
    if (const char* v = std::getenv(env.c_str()); v && *v) return v;
    const json& ids = fileConfig().contains("ids") ? fileConfig()["ids"] : json::object();
    if (ids.is_object())
        if (auto it = ids.find(name); it != ids.end() && it->is_string()) return it->get<std::string>();
    return {};
}

void configure(const json& networks) { sys().configure(networks); }
const std::vector<std::string>& requests() { return sys().requests; }
bool fullScreenShowing() { return sys().covering > 0; }

// Stricter than configure(), which passes over unknown names: here one is an error, "ids"
// included. Stops at the first problem and changes nothing.
std::string checkConfiguration(const json& networks) {
    if (!networks.is_object()) return "expected an object of network name to settings";
    for (auto& [k, v] : networks.items()) {
        if (std::find(std::begin(kNetworks), std::end(kNetworks), k) == std::end(kNetworks))
            return "unknown ad network \"" + k + "\" (expected video, display or backup)";
        if (std::string e = checkSection(v, k); !e.empty()) return k + e;
    }
    return {};
}

const char* showResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Finished: return "finished";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Failed: return "failed";
    }
    return "failed";
}

// ---- Video network ----------------------------------------------------------------------------

bool VideoNetwork::isSupported() { return sys().video.supported; }
bool VideoNetwork::isInitialized() { return sys().videoInit; }

// An empty id, an unsupported platform or a repeated call is recorded and then ignored. Otherwise
// the network counts as initialised at once, and the first ad, if the network is ready, follows
// after loadDelay.
void VideoNetwork::initialize(const std::string& gameId, bool testMode) {
    AdsSystem& s = sys();
    s.record(testMode ? "video.initialize test" : "video.initialize");
    if (gameId.empty() || !s.video.supported || s.videoInit) return;
    s.videoInit = true;
    s.startVideoLoad();
}

bool VideoNetwork::isReady(const std::string&) { return sys().videoReady; }

void VideoNetwork::show(const std::string& placement, std::function<void(ShowResult)> onFinish) {
    AdsSystem& s = sys();
    s.record("video.show " + (placement.empty() ? std::string("(default)") : placement));
    auto report = [onFinish](ShowResult r) {
        if (onFinish) onFinish(r);
    };
    if (!s.videoReady) {
        s.post(0, false, [report] { report(ShowResult::Failed); });
        return;
    }
    // Cleared before the ad goes up, so a second show() meanwhile fails instead of stacking
    // another panel.
    s.videoReady = false;
    // Copied now, so new settings while the ad is up do not change how it ends.
    ShowResult result = s.video.result;
    s.showFullScreen(s.video, [&s, report, result] {
        report(result);
        s.startVideoLoad();
    });
}

// ---- Display network --------------------------------------------------------------------------

void DisplayNetwork::initialize() {
    sys().record("display.initialize");
    sys().displayInit = true;
}
bool DisplayNetwork::isInitialized() { return sys().displayInit; }

std::vector<BannerSize> DisplayNetwork::bannerSizes() { return {{320, 50}, {320, 100}, {300, 250}, {728, 90}}; }

// Has to be a shared_ptr: load() and show() use weak_from_this() and shared_from_this(), which
// need one.
std::shared_ptr<DisplayAd> DisplayNetwork::createInterstitial(const std::string&) {
    return std::make_shared<DisplayAd>(DisplayAd::Kind::Interstitial);
}
std::shared_ptr<DisplayAd> DisplayNetwork::createRewarded(const std::string&) {
    return std::make_shared<DisplayAd>(DisplayAd::Kind::Rewarded);
}

std::shared_ptr<DisplayBanner> DisplayNetwork::createBanner(const std::string&, BannerSize size, BannerPosition position) {
    sys().record("display.banner.create");
    return std::make_shared<DisplayBanner>(size, position);
}

void DisplayAd::load() {
    AdsSystem& s = sys();
    s.record(std::string("display.") + kindName(m_kind) + ".load");
    m_loading = true;
    // Whether the network was initialised is settled when the load is asked for; initialising
    // during the wait does not help it. Such a load fails without touching displayLoads, as
    // loadFails() is not reached.
    bool init = s.displayInit;
    std::weak_ptr<DisplayAd> weak = weak_from_this();
    s.post(init ? s.display.loadDelay : 0, true, [&s, weak, init] {
        auto self = weak.lock();
        if (!self) return;  // the adapter has moved on to a new ad object
        self->m_loading = false;
        if (!init || s.loadFails(s.display, s.displayLoads)) {
            if (self->onFailedToLoad) self->onFailedToLoad(init ? "no fill" : "the network is not initialised");
            return;
        }
        self->m_loaded = true;
        if (self->onLoaded) self->onLoaded();
    });
}

void DisplayAd::show() {
    AdsSystem& s = sys();
    s.record(std::string("display.") + kindName(m_kind) + ".show");
    std::weak_ptr<DisplayAd> weak = weak_from_this();
    if (!m_loaded) {
        s.post(0, false, [weak] {
            if (auto self = weak.lock(); self && self->onFailedToShow) self->onFailedToShow("the ad is not loaded");
        });
        return;
    }
    // One load pays for one show; the next needs load() again.
    m_loaded = false;
    // Unscaled, since the panel shown below stops scaled time and onOpened would wait until it
    // closed.
    s.post(0, false, [weak] {
        if (auto self = weak.lock(); self && self->onOpened) self->onOpened();
    });
    // Closing reports even when the adapter has let go of the ad meanwhile: the player saw it.
    auto keep = shared_from_this();
    s.showFullScreen(s.display, [keep] {
        if (keep->m_kind == Kind::Rewarded && keep->onRewarded) keep->onRewarded();
        if (keep->onClosed) keep->onClosed();
    });
}

void DisplayBanner::load() {
    AdsSystem& s = sys();
    s.record("display.banner.load");
    if (m_destroyed) return;
    bool init = s.displayInit;
    std::weak_ptr<DisplayBanner> weak = weak_from_this();
    s.post(init ? s.display.loadDelay : 0, true, [&s, weak, init] {
        auto self = weak.lock();
        if (!self || self->m_destroyed) return;
        if (!init || s.loadFails(s.display, s.displayLoads)) {
            if (self->onFailedToLoad) self->onFailedToLoad(init ? "no fill" : "the network is not initialised");
            return;
        }
        self->m_loaded = true;
        if (self->onLoaded) self->onLoaded();
    });
}

namespace {
std::string bannerKey(const void* p) { return "display:" + std::to_string(reinterpret_cast<uintptr_t>(p)); }
}  // namespace

void DisplayBanner::show() {
    sys().record("display.banner.show");
    // A show() before the load has reported is dropped, not remembered; it has to be repeated
    // after onLoaded.
    if (!m_loaded || m_destroyed) return;
    m_visible = true;
    sys().setBannerStrip(bannerKey(this), true);
}

void DisplayBanner::hide() {
    sys().record("display.banner.hide");
    m_visible = false;
    sys().setBannerStrip(bannerKey(this), false);
}

void DisplayBanner::destroy() {
    sys().record("display.banner.destroy");
    // For good: load() and show() stop at this flag from now on.
    m_destroyed = true;
    m_visible = false;
    sys().setBannerStrip(bannerKey(this), false);
}

// ---- Backup network ---------------------------------------------------------------------------

void BackupNetwork::initialize(const std::string& sdkKey, std::function<void()> onInitialized) {
    AdsSystem& s = sys();
    s.record("backup.initialize");
    // The request is recorded, but nothing is queued and onInitialized does not run.
    if (sdkKey.empty()) {
        Log::warning("backup ad network: no key is configured, so it is not initialised");
        return;
    }
    if (s.backupInit || s.backupIniting) return;
    s.backupIniting = true;
    s.post(s.backup.initDelay, true, [&s, onInitialized] {
        s.backupIniting = false;
        s.backupInit = true;
        if (onInitialized) onInitialized();
    });
}

bool BackupNetwork::isInitialized() { return sys().backupInit; }

// One listener serves all units. Queued reports look it up when they run, so a new listener also
// gets the answers to earlier requests.
void BackupNetwork::setInterstitialListener(InterstitialListener l) { sys().backupListener = std::move(l); }

void BackupNetwork::loadInterstitial(const std::string& unitId) {
    AdsSystem& s = sys();
    s.record("backup.interstitial.load");
    bool init = s.backupInit;
    s.post(init ? s.backup.loadDelay : 0, true, [&s, unitId, init] {
        // A failed load leaves backupReady as it was, so an ad loaded earlier for this unit can
        // still be shown.
        if (!init || s.loadFails(s.backup, s.backupLoads)) {
            if (s.backupListener.onLoadFailed) s.backupListener.onLoadFailed(unitId, init ? "no fill" : "the network is not initialised");
            return;
        }
        s.backupReady[unitId] = true;
        if (s.backupListener.onLoaded) s.backupListener.onLoaded(unitId);
    });
}

bool BackupNetwork::isInterstitialReady(const std::string& unitId) {
    auto& r = sys().backupReady;
    auto it = r.find(unitId);
    return it != r.end() && it->second;
}

void BackupNetwork::showInterstitial(const std::string& unitId) {
    AdsSystem& s = sys();
    s.record("backup.interstitial.show");
    // why is kept as a pointer until a later frame, so it has to outlive this call, as the string
    // literals passed below do.
    auto failed = [&s, unitId](const char* why) {
        s.post(0, false, [&s, unitId, why] {
            if (s.backupListener.onDisplayFailed) s.backupListener.onDisplayFailed(unitId, why);
        });
    };
    if (!isInterstitialReady(unitId)) {
        failed("the interstitial is not ready");
        return;
    }
    // Cleared before displayFails is looked at: a failed display uses the ad up too, and the unit
    // needs a new load.
    s.backupReady[unitId] = false;
    if (s.backup.displayFails) {
        failed("the interstitial could not be displayed");
        return;
    }
    s.post(0, false, [&s, unitId] {
        if (s.backupListener.onDisplayed) s.backupListener.onDisplayed(unitId);
    });
    s.showFullScreen(s.backup, [&s, unitId] {
        if (s.backupListener.onClosed) s.backupListener.onClosed(unitId);
    });
}

void BackupNetwork::createBanner(const std::string& unitId, BannerPosition, const std::string&) {
    sys().record("backup.banner.create");
    sys().backupBanners[unitId] = {};
}

void BackupNetwork::showBanner(const std::string& unitId) {
    AdsSystem& s = sys();
    s.record("backup.banner.show");
    auto it = s.backupBanners.find(unitId);
    // A banner must be created and the network initialised first; an early show is recorded but
    // not remembered.
    if (it == s.backupBanners.end() || !s.backupInit) return;
    it->second.visible = true;
    s.setBannerStrip("backup:" + unitId, true);
}

void BackupNetwork::hideBanner(const std::string& unitId) {
    AdsSystem& s = sys();
    s.record("backup.banner.hide");
    auto it = s.backupBanners.find(unitId);
    if (it == s.backupBanners.end()) return;
    it->second.visible = false;
    s.setBannerStrip("backup:" + unitId, false);
}

bool BackupNetwork::isBannerVisible(const std::string& unitId) {
    auto& b = sys().backupBanners;
    auto it = b.find(unitId);
    return it != b.end() && it->second.visible;
}

// ---- The settings check -------------------------------------------------------------------------

namespace {

// Collects problems across the whole section, at most one per network since checkSection() stops
// at its first. doc must contain adNetworks, as operator[] on a const json must not be given a
// missing key.
void validateFile(const json& doc, const std::string& file, std::vector<std::string>& errors) {
    const json& n = doc["adNetworks"];
    if (!n.is_object()) {
        errors.push_back(file + ":/adNetworks: expected an object with \"ids\", \"video\", \"display\", \"backup\"");
        return;
    }
    for (auto& [k, v] : n.items()) {
        if (k == "ids") {
            if (!v.is_object()) errors.push_back(file + ":/adNetworks/ids: expected an object of setting name to string");
            else
                for (auto& [id, val] : v.items()) {
                    if (!val.is_string()) {
                        errors.push_back(file + ":/adNetworks/ids/" + id + ": expected a string");
                        continue;
                    }
                    // Addresses the game opens (MoreGamesURL, the store links) must be links it
                    // would open; the value itself stays out of the message.
                    const std::string& text = val.get_ref<const std::string&>();
                    // Goes by the ending, letter case included: "MoreGamesURL" is checked,
                    // "moregamesurl" is not. An empty value passes.
                    bool isLink = id.ends_with("URL") || id.ends_with("Link");
                    if (isLink && !text.empty())
                        if (std::string why = App::checkURL(text); !why.empty())
                            errors.push_back(file + ":/adNetworks/ids/" + id + ": not a link the game opens: " + why);
                }
            continue;
        }
        if (std::find(std::begin(kNetworks), std::end(kNetworks), k) == std::end(kNetworks)) {
            errors.push_back(file + ":/adNetworks/" + k + ": unknown network (expected video, display or backup)");
            continue;
        }
        // Problems with a setting bring their own slash, giving "/adNetworks/video/failEvery:
        // ..."; one about the section itself gets a colon instead.
        if (std::string e = checkSection(v, k); !e.empty()) errors.push_back(file + ":/adNetworks/" + k + (e[0] == '/' ? e : ": " + e));
    }
}


}  // namespace

PH_ASSET_KIND("adNetworks", validateFile);

}  // namespace ph::ads
