/*
 * Tests the ad front end against simulated networks by comparing the exact, ordered list of
 * requests those networks record. A test sets the networks up with fresh(), puts the adapters into
 * a world with rig(), stores the integers that steer the choice, and then calls AddsCalling.
 * mark() and since() cut the request log down to what one step caused. Loads take simulated time,
 * so their effects show only after run() has ticked the world on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/BackupNetworkAds.h"
#include "ads/DisplayAds.h"
#include "ads/VideoNetworkAds.h"
#include "platform/ads/AdNetworks.h"
#include "platform/app/App.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

using namespace ph;
using nlohmann::json;
using Requests = std::vector<std::string>;

namespace {

const std::string kFixtures = std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/fixtures/ads/";

// Joins request lists in order, so an expected sequence can be built from the named parts below.
Requests operator+(Requests a, const Requests& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What one ready video ad costs: the show, then fresh loads so every network is warm again.
const Requests kVideoShown = {"video.show video", "backup.interstitial.load", "display.interstitial.load",
                              "backup.interstitial.load", "display.rewarded.load"};
// The same while the display network has no interstitial loaded: one more load is asked for.
const Requests kVideoShownDisplayCold = {"video.show video", "backup.interstitial.load", "display.interstitial.load",
                                         "display.interstitial.load", "backup.interstitial.load", "display.rewarded.load"};
// A video attempt with no video ready: the loads alone, without a show.
const Requests kVideoNotReady = {"display.interstitial.load", "backup.interstitial.load", "display.rewarded.load"};
// Only the create and the load happen at once; the show is a separate request that follows when
// the load finishes.
const Requests kBannerLoad = {"display.banner.create", "display.banner.load"};

// A world with the boot object carrying every adapter, warmed until every network has an ad.
class AdFacade : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // The world goes first, so its objects are gone before the store is replaced. The new memory
    // store keeps values from reaching the next test.
    void TearDown() override {
        w.reset();
        Prefs::useMemoryBackend();
    }

    // A new application run: fresh store, networks ready (unless `networks` says otherwise).
    void fresh(const json& networks = json::object()) {
        // The old world is destroyed before the store is swapped and the networks are set up
        // again, so none of its adapters lives on into the new run.
        w.reset();
        Prefs::useMemoryBackend();
        w = std::make_unique<World>();
        ads::configure({{"video", {{"supported", true}, {"ready", true}, {"loadDelay", 0.5}, {"failEvery", 0}, {"result", "finished"}}},
                        {"display", {{"ready", true}, {"loadDelay", 0.5}, {"failEvery", 0}}},
                        {"backup", {{"ready", true}, {"loadDelay", 0.5}, {"failEvery", 0}, {"initDelay", 0.1}, {"displayFails", false}}}});
        // Applied on top of the defaults, so a test names just what differs: {"video": {"ready":
        // false}} keeps the 0.5 s load delay.
        ads::configure(networks);
    }

    // Creates the boot object and lets it run. The default 1.5 s is well beyond the backup
    // network's 0.1 s start plus a 0.5 s load, so requests made afterwards find loaded ads
    // wherever the network is ready.
    GameObject& rig(bool smartBanner = false, double warm = 1.5) {
        // A dormant object, so the banner settings are in place when it is created, as a scene
        // file would have them.
        GameObject& o = w->createObject("Ads");
        o.setActive(false);
        o.addComponent<Adds>().SmartBanner = smartBanner;
        o.addComponent<VideoNetworkAds>();
        o.addComponent<DisplayInterstitialAds>();
        o.addComponent<DisplayRewardedAds>();
        o.addComponent<DisplayBannerAds>();
        o.addComponent<BackupNetworkAds>();
        o.setActive(true);
        run(warm);
        return o;
    }
    // Advances in steps of 0.01 s, so run(0.6) carries a 0.5 s load past its end.
    void run(double seconds) { test::runFor(*w, seconds, 0.01); }
    // A mark is a position in the request log, and since() copies from there to the end. It holds
    // as long as the log only grows in between, so take a new mark after fresh().
    static size_t mark() { return ads::requests().size(); }
    static Requests since(size_t m) { return Requests(ads::requests().begin() + long(m), ads::requests().end()); }
    static void store(std::initializer_list<std::pair<const char*, int>> values) {
        for (auto& [k, v] : values) Prefs::setInt(k, v);
    }

    std::unique_ptr<World> w;
};

TEST_F(AdFacade, ShowAdsAsksTheNetworkTheStoredIntegersChoose) {
    // One row holds the five stored integers and the requests that a single Show_Ads() must make
    // with them.
    struct Case {
        const char* name;
        int adspur, amazon, showAds, banner, pop;
        Requests expected;
    };
    const Case cases[] = {
        {"ads switched off", 1, 0, 0, 1, 1, {}},
        {"fresh start: the video network", 0, 0, 0, 0, 0, kVideoShown},
        {"rotating: the display network", 0, 0, 1, 0, 1, {"display.interstitial.show"}},
        {"rotating with a top banner", 0, 0, 1, 2, 1, Requests{"display.interstitial.show"} + kBannerLoad},
        {"a banner needs POP", 0, 0, 1, 1, 0, {"display.interstitial.show"}},
        {"another selection: no full-screen ad", 0, 0, 2, 1, 1, kBannerLoad},
        {"the other store: the banner only", 0, 1, 0, 1, 1, kBannerLoad},
        {"the other store without POP: nothing", 0, 3, 1, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own run, because showing an ad can change Show_Ads and POP and uses
        // up what was loaded.
        fresh();
        rig();
        // Stored after rig(), since creating Adds writes Show_Ads and banner itself and would
        // overwrite the row's values.
        store({{"adspur", c.adspur}, {"AmazonAds", c.amazon}, {"Show_Ads", c.showAds}, {"banner", c.banner}, {"POP", c.pop}});
        size_t m = mark();
        AddsCalling::Show_Ads();
        // No time passes between the mark and this check, so only requests made directly by the
        // call are counted.
        EXPECT_EQ(since(m), c.expected);
    }
}

TEST_F(AdFacade, TheFirstVideoAdMovesTheGameToTheDisplayNetworkAndAllowsBanners) {
    rig(/*smartBanner=*/true);
    EXPECT_EQ(Prefs::getInt("banner"), 1);
    size_t m = mark();
    AddsCalling::Show_Ads();
    // POP is set by the ad itself, so this very request already refreshes the banner.
    EXPECT_EQ(since(m), kVideoShown + kBannerLoad);
    EXPECT_EQ(Prefs::getInt("POP"), 1);
    EXPECT_EQ(Prefs::getInt("Show_Ads"), 1);
    // Longer than the 0.5 s banner load. When it completes, the display banner is shown and the
    // backup one is told to hide.
    run(0.6);
    EXPECT_EQ(since(m), (kVideoShown + kBannerLoad + Requests{"display.banner.show", "backup.banner.hide"}));
    EXPECT_TRUE(DisplayBannerAds::instance->bannerVisible());

    m = mark();
    AddsCalling::Show_Ads();
    // Show_Ads is 1 now, so the display network is asked instead of the video one. The visible
    // banner is destroyed before its successor is created.
    EXPECT_EQ(since(m), (Requests{"display.interstitial.show", "display.banner.destroy"} + kBannerLoad));
}

TEST_F(AdFacade, FallbacksWhenANetworkIsNotReady) {
    // Each row overrides some networks and gives the starting Show_Ads. When rotating, the
    // requests follow the order of the fallbacks: display, then backup, then video.
    struct Case {
        const char* name;
        json networks;
        int showAds;
        Requests expected;
        // The stored values left behind tell whether a video ran: it sets both to 1, whereas an
        // interstitial from the display or backup network leaves POP at 0.
        int showAdsAfter, popAfter;
    };
    const Case cases[] = {
        {"fresh start, no video: nothing, and it stays a fresh start", {{"video", {{"ready", false}}}}, 0,
         kVideoNotReady, 0, 0},
        {"video network unsupported: never initialised, nothing shown", {{"video", {{"supported", false}}}}, 0,
         kVideoNotReady, 0, 0},
        {"rotating, no display ad: the backup network", {{"display", {{"ready", false}}}}, 1,
         {"display.interstitial.load", "backup.interstitial.show", "display.interstitial.load"}, 1, 0},
        {"rotating, neither display nor backup: the video network", {{"display", {{"ready", false}}}, {"backup", {{"ready", false}}}},
         1, Requests{"display.interstitial.load"} + kVideoShownDisplayCold, 1, 1},
        {"rotating, nothing ready anywhere: the backup network is asked once more",
         {{"display", {{"ready", false}}}, {"backup", {{"ready", false}}}, {"video", {{"ready", false}}}}, 1,
         Requests{"display.interstitial.load", "backup.interstitial.load", "display.interstitial.load"} + kVideoNotReady, 1, 0},
        {"a skipped video still counts as shown", {{"video", {{"result", "skipped"}}}}, 0, kVideoShown, 1, 1},
        {"every other display load fails: the ad loaded at start is shown", {{"display", {{"failEvery", 2}}}}, 1,
         {"display.interstitial.show"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The overrides must be in place before rig(), so that the adapters' first loads already
        // meet them.
        fresh(c.networks);
        rig();
        store({{"Show_Ads", c.showAds}});
        size_t m = mark();
        AddsCalling::Show_Ads();
        EXPECT_EQ(since(m), c.expected);
        EXPECT_EQ(Prefs::getInt("Show_Ads"), c.showAdsAfter);
        EXPECT_EQ(Prefs::getInt("POP"), c.popAfter);
        // Counted rather than searched for, so a repeated initialise fails as well. This relies on
        // the log starting empty with each row's run.
        bool initialised = std::count(ads::requests().begin(), ads::requests().end(), "video.initialize") == 1;
        // A row that does not mention "supported" defaults to true and expects one initialise; the
        // unsupported row expects none.
        EXPECT_EQ(initialised, c.networks.value("video", json::object()).value("supported", true));
    }
}

TEST_F(AdFacade, RewardedVideosIgnoreTheSwitchAndBannersFollowTheBackupNetworkWhenTheDisplayOneFails) {
    rig();
    store({{"adspur", 1}});
    size_t m = mark();
    AddsCalling::Show_Ads();
    // With adspur at 1 an ordinary request does nothing, while the rewarded one below still plays
    // its video.
    EXPECT_TRUE(since(m).empty());
    AddsCalling::Show_Rewarded_Ads();
    EXPECT_EQ(since(m), kVideoShown);

    // POP is 1 now. With no display banner the backup one stands in, and goes at the next failure.
    ads::configure({{"display", {{"ready", false}}}});
    BackupNetworkAds& backup = *BackupNetworkAds::instance;
    m = mark();
    AddsCalling::Top_Banner();
    run(0.6);
    EXPECT_EQ(since(m), kBannerLoad + Requests{"backup.banner.show"});
    EXPECT_TRUE(backup.isBannerShowing);
    AddsCalling::Top_Banner();
    run(0.6);
    EXPECT_FALSE(backup.isBannerShowing);
    AddsCalling::Top_Banner();
    run(0.6);
    EXPECT_TRUE(backup.isBannerShowing);
    // Asks the network too, since isBannerShowing is only the adapter's own record.
    EXPECT_TRUE(ads::BackupNetwork::isBannerVisible(ph::ads::setting("BackupBannerId")));

    // A display banner that loads hides the stand-in; removing banners leaves none.
    ads::configure({{"display", {{"ready", true}}}});
    AddsCalling::Top_Banner();
    run(0.6);
    EXPECT_TRUE(DisplayBannerAds::instance->bannerVisible());
    EXPECT_FALSE(backup.isBannerShowing);
    // Brought back by hand so that both banners are up and Remove_Banner() has two to clear.
    backup.ShowBanner();
    m = mark();
    AddsCalling::Remove_Banner();
    EXPECT_EQ(since(m), (Requests{"display.banner.destroy", "backup.banner.hide"}));
    EXPECT_FALSE(DisplayBannerAds::instance->bannerVisible());
    EXPECT_FALSE(backup.isBannerShowing);
}

TEST_F(AdFacade, BackupInterstitialRetriesWaitLongerAfterEachFailure) {
    // Every load fails, and without a delay, so the gaps between requests are almost entirely the
    // retry waits.
    fresh({{"backup", {{"failEvery", 1}, {"loadDelay", 0}}}});
    GameObject& o = w->createObject("Backup");
    o.addComponent<BackupNetworkAds>();
    // The time of each load request, until the sixth consecutive failure is well behind.
    std::vector<double> at;
    // 26,000 ticks of 0.01 s make 260 s. The seven waits checked below add up to 2 + 4 + 8 + 16 +
    // 32 + 64 + 64 = 190 s, which leaves room for the eighth request.
    for (int i = 0; i < 100 * 260; ++i) {
        size_t before = mark();
        w->tick(0.01);
        // Reading the log after every tick dates each request to within one 0.01 s step, well
        // inside the 0.05 s tolerance.
        for (size_t k = before; k < mark(); ++k)
            if (ads::requests()[k] == "backup.interstitial.load") at.push_back(w->time().time);
    }
    // Seven gaps need eight times. The assertion stops the test before the loop below could read
    // past the end.
    ASSERT_GE(at.size(), 8u);
    // The wait doubles with each failure and stops growing at 64 s: 2 to the power 6 is reached at
    // the sixth, and the seventh repeats it.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(at[i + 1] - at[i], expected[i], 0.05) << "retry " << i + 1;

    // A load that succeeds starts the count again.
    ads::configure({{"backup", {{"failEvery", 0}}}});
    // Longer than the 64 s cap, so the pending retry falls inside this run whatever part of its
    // wait is left.
    run(70);
    EXPECT_EQ(BackupNetworkAds::instance->retryAttempt, 0);
    EXPECT_TRUE(BackupNetworkAds::instance->interstitialReady());

    // A shown interstitial that closes, or one that fails to display, asks for the next at once.
    for (bool displayFails : {false, true}) {
        SCOPED_TRACE(displayFails ? "display fails" : "closed");
        ads::configure({{"backup", {{"displayFails", displayFails}}}});
        // Loads still have no delay here, so a few ticks are enough for an interstitial to be
        // ready again in either pass.
        run(0.1);
        ASSERT_TRUE(BackupNetworkAds::instance->interstitialReady());
        size_t m = mark();
        BackupNetworkAds::instance->ShowInterstitial();
        // Three ticks: time for the close or the display failure to come back and trigger the next
        // load, but far less than the shortest retry wait of 2 s.
        run(0.03);
        EXPECT_EQ(since(m), (Requests{"backup.interstitial.show", "backup.interstitial.load"}));
    }
}

TEST_F(AdFacade, TestAdsOnlyInADevelopmentBuild) {
    // The shipped settings say this is not a development build.
    ASSERT_FALSE(App::isDevelopmentBuild());
    GameObject& o = w->createObject("Video");
    // Test mode is requested, but the log must show the plain initialise because this is not a
    // development build.
    o.addComponent<VideoNetworkAds>().testMode = true;
    run(0.02);
    EXPECT_EQ(ads::requests(), Requests{"video.initialize"});
    // A second adapter finds the network initialised and leaves it alone.
    w->createObject("Again").addComponent<VideoNetworkAds>();
    run(0.02);
    // The whole log is compared, so a second initialise from the new adapter would show up here.
    EXPECT_EQ(ads::requests(), Requests{"video.initialize"});
}

TEST_F(AdFacade, AddsRegistersOnceAndSurvivesSceneLoads) {
    SceneManager::get().mapScene("First", kFixtures + "first.json");
    SceneManager::get().mapScene("Second", kFixtures + "second.json");
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::loadNow(*w, kFixtures + "first.json", errors)) << (errors.empty() ? "" : errors[0]);
    run(0.1);
    // Kept as a plain pointer to compare identity after each load; the instance is expected to
    // outlive the scenes.
    Adds* first = Adds::instance.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(Prefs::getInt("banner"), 1);
    EXPECT_TRUE(App::screenNeverSleep());
    // Both values are set to 1 so that the loads can be told apart by their effect: Show_Ads must
    // drop back to 0 while POP stays.
    Prefs::setInt("Show_Ads", 1);  // rotating
    Prefs::setInt("POP", 1);

    // Going to the second scene and back also covers returning to the scene that the live instance
    // came from.
    for (const char* next : {"Second", "First"}) {
        SCOPED_TRACE(next);
        SceneManager::get().loadSceneAsync(next);
        for (int i = 0; i < 5; ++i) {
            // Completes the file read before the tick, so the outcome does not hang on how fast
            // the disk is.
            SceneManager::get().finishReading();
            w->tick(0.01);
        }
        ASSERT_EQ(w->activeScene().name(), next);
        // The scene's own copy was created (a fresh start) and then gave way to the live one.
        EXPECT_EQ(Adds::instance.get(), first);
        EXPECT_EQ(Prefs::getInt("Show_Ads"), 0);
        // The banner value comes from the copy in the scene just loaded, even though that copy
        // gives way: 2 after Second, 1 after First.
        EXPECT_EQ(Prefs::getInt("banner"), std::string(next) == "Second" ? 2 : 1);
        EXPECT_EQ(Prefs::getInt("POP"), 1);  // never reset
        // Counts the objects that carry an Adds, each adding 0 or 1, to prove that the duplicate
        // is gone and not merely unregistered.
        int live = 0;
        w->forEachObject([&](GameObject& o) { live += o.getComponent<Adds>() != nullptr; });
        EXPECT_EQ(live, 1);
        // Set again so that the next pass has a value to see reset.
        Prefs::setInt("Show_Ads", 1);
    }
}

TEST_F(AdFacade, NativeAdsControllerAsksWhenItsPanelOpensAndRefreshesTheBannerWhenItCloses) {
    rig(/*smartBanner=*/true);
    GameObject& panel = w->createObject("Panel");
    // Inactive before the controller is added, so its first opening happens inside the loop, after
    // a mark.
    panel.setActive(false);
    panel.addComponent<NativeAdsController>();
    // The requests expected when the panel is switched on and when it is switched off.
    struct Case { int adspur, pop; Requests opened, closed; };
    const Case cases[] = {
        {0, 0, {}, {}},
        {1, 1, {}, {}},
        {0, 1, Requests{"display.interstitial.show"} + kBannerLoad, Requests{"display.banner.destroy"} + kBannerLoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "adspur " << c.adspur << " POP " << c.pop);
        // Show_Ads is 1 in every row, which selects the display network; adspur and POP alone
        // decide whether anything is asked for.
        store({{"adspur", c.adspur}, {"POP", c.pop}, {"Show_Ads", 1}});
        size_t m = mark();
        panel.setActive(true);
        EXPECT_EQ(since(m), c.opened);
        m = mark();
        panel.setActive(false);
        EXPECT_EQ(since(m), c.closed);
        // Lets the loads that were started finish, so the next row begins with nothing under way.
        run(0.6);
    }
}

TEST_F(AdFacade, StoreLinksAndMoreGames) {
    test::LogCapture capture;
    const std::string id = App::identifier();
    // Each row names the stored store choice, the operation to call and the setting whose link
    // must be opened.
    struct Case { int amazon; void (*op)(); const char* prefixSetting; };
    const Case cases[] = {
        {0, &AddsCalling::Show_Rating, "GooglePlayLink"},
        {1, &AddsCalling::Show_Rating, "AmazonStoreLink"},
        {1, &AddsCalling::More_Games, "AmazonStoreLink"},
        {2, &AddsCalling::More_Games, "GooglePlayLink"},  // non-zero goes to the rating, which asks for 1
    };
    for (const Case& c : cases) {
        store({{"AmazonAds", c.amazon}});
        c.op();
        // The opened address is the store's prefix with the application identifier appended
        // directly.
        EXPECT_EQ(App::lastURL(), ads::setting(c.prefixSetting) + id) << c.prefixSetting;
    }
    // MoreGamesURL is empty by default: nothing opens, one line says so.
    store({{"AmazonAds", 0}});
    const std::string before = App::lastURL();
    capture.clear();
    AddsCalling::More_Games();
    EXPECT_EQ(App::lastURL(), before);
    EXPECT_EQ(capture.lines().size(), 1u);
    // The environment variable supplies the setting for this one call and is removed again, so
    // later reads get the default back.
    setenv("PRANKHOUSE_AD_MoreGamesURL", "https://example.com/developer", 1);
    AddsCalling::More_Games();
    unsetenv("PRANKHOUSE_AD_MoreGamesURL");
    EXPECT_EQ(App::lastURL(), "https://example.com/developer");
}

TEST_F(AdFacade, ABrokenNetworkNeverEscapesTheGuard) {
    // Created before the networks are set up, so it also catches the warnings from the adapters'
    // start.
    test::LogCapture capture;
    fresh({{"video", {{"throws", true}}}, {"display", {{"throws", true}}}});
    rig();  // starting the adapters leaves warnings, nothing more
    // Two networks throw, so at least two warnings are due.
    EXPECT_GE(capture.count("failed; the game goes on"), 2);
    // Shows that the unguarded call really does throw; without this, the guarded checks below
    // could pass with nothing to catch.
    EXPECT_THROW(AddsCalling::Show_Ads(), std::runtime_error);
    EXPECT_NO_THROW(AddsCalling::Guarded(&AddsCalling::Show_Ads));
    EXPECT_NO_THROW(AddsCalling::Guarded(&AddsCalling::Show_Rewarded_Ads));
    // An int is not a std::exception, so the guard has to catch any thrown type.
    EXPECT_NO_THROW(AddsCalling::Guarded([] { throw 42; }));
}

// rig() is not called, so the front end finds no adapter instance and each operation has to cope
// with that.
TEST_F(AdFacade, WithoutAdaptersThereIsSimplyNoAd) {
    store({{"POP", 1}, {"banner", 1}, {"Show_Ads", 1}});
    size_t m = mark();
    // Both selections are tried, so the video path at 0 and the display path at 1 each run without
    // an adapter.
    for (int s : {0, 1}) {
        store({{"Show_Ads", s}});
        AddsCalling::Show_Ads();
        AddsCalling::Show_Rewarded_Ads();
        AddsCalling::Top_Banner();
        AddsCalling::Remove_Banner();
    }
    EXPECT_TRUE(since(m).empty());
}

}  // namespace
