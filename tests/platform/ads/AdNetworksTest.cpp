/*
 * Drives the video, display and backup ad networks through a World and checks what they report and
 * in which order. A test sets the networks' behaviour with ads::configure, ticks the world in
 * steps of 0.01 s and compares the callbacks it collected with an expected list. Loads and
 * callbacks advance with the world's frames, so a result can be read only after enough ticks have
 * run. ads::requests() keeps a second record, of the calls made to the networks, which some tests
 * compare as well. The last test leaves headless mode and checks the objects that an ad and a
 * banner put into the world.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ads/AdNetworks.h"
#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "platform/core/Probes.h"
#include "platform/ui/Widgets.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

using namespace ph;
using nlohmann::json;

namespace {

class AdsTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the world already exists when the settings go in. The
    // waiting times in the tests are chosen around these numbers: 0.5 s for a load and 0.2 s for
    // the backup network's start.
    void SetUp() override {
        // Every network ready, half a second to load, unless a test says otherwise.
        ads::configure({{"video", {{"ready", true}, {"loadDelay", 0.5}, {"failEvery", 0}, {"result", "finished"}}},
                        {"display", {{"ready", true}, {"loadDelay", 0.5}, {"failEvery", 0}}},
                        {"backup", {{"ready", true}, {"loadDelay", 0.5}, {"failEvery", 0}, {"initDelay", 0.2}, {"displayFails", false}}}});
    }
    void run(double seconds) { test::runFor(w, seconds, 0.01); }
    // The returned callback keeps this and the bare pointer, not a copy of the text, so pass
    // string literals and do not let the callback run after the fixture is gone.
    std::function<void()> note(const char* what) {
        return [this, what] { events.push_back(what); };
    }
    World w;
    std::vector<std::string> events;
};

TEST_F(AdsTest, VideoNetworkReadyShowsAndReloads) {
    ads::VideoNetwork::initialize("game", false);
    EXPECT_FALSE(ads::VideoNetwork::isReady("video"));
    w.time().timeScale = 0;  // loads wait in game time
    run(1);
    EXPECT_FALSE(ads::VideoNetwork::isReady("video"));
    w.time().timeScale = 1;
    // One 0.01 s step more than the 0.5 s load delay. The second spent at time scale 0 must not
    // count towards it.
    run(0.51);
    EXPECT_TRUE(ads::VideoNetwork::isReady("video"));
    ads::VideoNetwork::show("video", [this](ads::ShowResult r) { events.push_back(ads::showResultName(r)); });
    // The ad is used up by the call itself, before its result has been reported.
    EXPECT_FALSE(ads::VideoNetwork::isReady("video"));
    EXPECT_TRUE(events.empty());  // reports come in a later frame
    run(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"finished"}));
    // Nobody asks for another load here: the network starts one itself after a show, and 0.6 s
    // covers its 0.5 s delay. The request list below therefore holds just the two calls made by
    // the test.
    run(0.6);
    EXPECT_TRUE(ads::VideoNetwork::isReady("video"));
    EXPECT_EQ(ads::requests(), (std::vector<std::string>{"video.initialize", "video.show video"}));
}

TEST_F(AdsTest, VideoNetworkSequences) {
    struct Case {
        const char* name;
        json config;
        std::vector<std::string> expected;
    };
    // Each config names only what differs from the ready setup in the loop. A null config stands
    // for a network without a section, and its show must report a failure as well.
    const Case cases[] = {
        {"not ready", {{"ready", false}}, {"failed"}},
        {"missing section", nullptr, {"failed"}},
        {"skipped", {{"result", "skipped"}}, {"skipped"}},
        {"every load fails", {{"failEvery", 1}}, {"failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World fresh;
        ads::configure({{"video", {{"ready", true}, {"loadDelay", 0.5}}}});
        // Laid over the call above: the "skipped" case gives nothing but a result and still needs
        // a load that succeeds.
        ads::configure({{"video", c.config}});
        std::vector<std::string> got;
        ads::VideoNetwork::initialize("game", true);
        // 60 ticks of 0.01 s make 0.6 s, enough for one 0.5 s load to finish or fail before the
        // show.
        for (int i = 0; i < 60; ++i) fresh.tick(0.01);
        ads::VideoNetwork::show("", [&](ads::ShowResult r) { got.push_back(ads::showResultName(r)); });
        for (int i = 0; i < 5; ++i) fresh.tick(0.01);
        EXPECT_EQ(got, c.expected);
        // The true passed to initialize appears in the record as "test"; with false the entry is
        // plain "video.initialize".
        EXPECT_EQ(ads::requests().front(), "video.initialize test");
    }
}

TEST_F(AdsTest, DisplayInterstitialLoadsFailsEveryNthAndShows) {
    // With failEvery at 2 the second of the three loads below fails, while the first and third
    // succeed.
    ads::configure({{"display", {{"failEvery", 2}}}});
    ads::DisplayNetwork::initialize();
    auto ad = ads::DisplayNetwork::createInterstitial(ads::setting("DisplayInterstitialId"));
    ad->onLoaded = note("loaded");
    ad->onFailedToLoad = [this](const std::string&) { events.push_back("failed"); };
    ad->onOpened = note("opened");
    ad->onClosed = note("closed");
    ad->onFailedToShow = [this](const std::string&) { events.push_back("show failed"); };
    // Each pass looks at 0.4 s, before its own load is done, and ends at 0.6 s, after it. Pass 1
    // gives "(waiting)", "loaded". Pass 2 gives "(loaded)", "failed", where "(loaded)" is still
    // the first ad. Pass 3 gives "(loaded)", "loaded", so a failed load does not take away an ad
    // that is already there.
    for (int i = 0; i < 3; ++i) {
        ad->load();
        run(0.4);
        events.push_back(ad->isLoaded() ? "(loaded)" : "(waiting)");
        run(0.2);
    }
    ad->show();
    // The ad counts as used at once, although opened and closed arrive in later frames.
    EXPECT_FALSE(ad->isLoaded());
    run(0.05);
    ad->show();  // nothing loaded any more
    run(0.05);
    EXPECT_EQ(events, (std::vector<std::string>{"(waiting)", "loaded", "(loaded)", "failed", "(loaded)", "loaded",
                                                "opened", "closed", "show failed"}));
}

TEST_F(AdsTest, DisplayRewardedAndDroppedAds) {
    ads::DisplayNetwork::initialize();
    auto rewarded = ads::DisplayNetwork::createRewarded("r");
    rewarded->onLoaded = note("loaded");
    rewarded->onRewarded = note("rewarded");
    rewarded->onClosed = note("closed");
    rewarded->load();
    auto dropped = ads::DisplayNetwork::createInterstitial("i");
    dropped->onLoaded = note("dropped ad loaded");
    dropped->load();
    // The handle goes away while its load is still running. Its callback must not fire afterwards,
    // so "dropped ad loaded" must be missing from the events below.
    dropped.reset();  // the adapter made a new one meanwhile
    run(0.6);
    rewarded->show();
    run(0.05);
    // The reward has to come before the close.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "rewarded", "closed"}));

    // Without initialising, loads fail at once.
    World other;
    // The initialize call above was made before this second world existed and does not carry over
    // to it. One tick is enough for the error, since a refused load does not wait out the 0.5 s
    // delay.
    auto ad = ads::DisplayNetwork::createInterstitial("i");
    std::string error;
    ad->onFailedToLoad = [&](const std::string& e) { error = e; };
    ad->load();
    other.tick(0.01);
    EXPECT_NE(error.find("not initialised"), std::string::npos);
}

TEST_F(AdsTest, DisplayBannerLoadsOrFails) {
    ads::DisplayNetwork::initialize();
    auto sizes = ads::DisplayNetwork::bannerSizes();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0].height, 50);
    auto banner = ads::DisplayNetwork::createBanner("b", sizes[0], ads::BannerPosition::Top);
    // Showing the banner from inside its own callback has to work. The callback refers to the
    // local variable, so that variable must still be there when the load finishes.
    banner->onLoaded = [&] {
        events.push_back("loaded");
        banner->show();
    };
    banner->onFailedToLoad = [this](const std::string&) { events.push_back("failed"); };
    banner->load();
    run(0.6);
    EXPECT_TRUE(banner->visible());
    banner->destroy();
    EXPECT_FALSE(banner->visible());

    // The network stays initialised and changes its behaviour for later loads. The request list is
    // kept too, so the final check covers both banners.
    ads::configure({{"display", {{"ready", false}}}});
    auto second = ads::DisplayNetwork::createBanner("b", sizes[0], ads::BannerPosition::Top);
    second->onFailedToLoad = [this](const std::string&) { events.push_back("failed"); };
    second->load();
    run(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "failed"}));
    EXPECT_EQ(ads::requests(), (std::vector<std::string>{"display.initialize", "display.banner.create", "display.banner.load",
                                                         "display.banner.show", "display.banner.destroy",
                                                         "display.banner.create", "display.banner.load"}));
}

TEST_F(AdsTest, BackupNetworkSequences) {
    struct Case {
        const char* name;
        json config;
        std::vector<std::string> expected;
    };
    // The last case gets as far as "loaded" only if the failEvery of the case before it is gone:
    // no setting may carry over from one pass to the next.
    const Case cases[] = {
        {"ready", json::object(), {"init", "loaded", "displayed", "closed"}},
        {"not ready", {{"ready", false}}, {"init", "load failed", "display failed"}},
        {"every load fails", {{"failEvery", 1}}, {"init", "load failed", "display failed"}},
        {"display fails", {{"displayFails", true}}, {"init", "loaded", "display failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World fresh;
        ads::configure({{"backup", {{"ready", true}, {"loadDelay", 0.5}, {"initDelay", 0.2}}}});
        ads::configure({{"backup", c.config}});
        std::vector<std::string> got;
        // The callbacks are matched by position: loaded, load failed, displayed, closed, display
        // failed. Swapping two with the same signature would still compile.
        ads::BackupNetwork::setInterstitialListener({
            [&](const std::string&) { got.push_back("loaded"); },
            [&](const std::string&, const std::string&) { got.push_back("load failed"); },
            [&](const std::string&) { got.push_back("displayed"); },
            [&](const std::string&) { got.push_back("closed"); },
            [&](const std::string&, const std::string&) { got.push_back("display failed"); },
        });
        // The load starts from the init callback, so the delays add up: 0.2 s to start and 0.5 s
        // to load make 0.7 s, inside the 0.8 s of the 80 ticks below.
        ads::BackupNetwork::initialize("key", [&] {
            got.push_back("init");
            ads::BackupNetwork::loadInterstitial("unit");
        });
        for (int i = 0; i < 80; ++i) fresh.tick(0.01);
        EXPECT_TRUE(ads::BackupNetwork::isInitialized());
        ads::BackupNetwork::showInterstitial("unit");
        for (int i = 0; i < 5; ++i) fresh.tick(0.01);
        EXPECT_EQ(got, c.expected);
        // Holds in all four cases: the ad was either shown, never loaded, or lost when its display
        // failed.
        EXPECT_FALSE(ads::BackupNetwork::isInterstitialReady("unit"));
    }
}

TEST_F(AdsTest, BackupBannerAndAMissingKey) {
    test::LogCapture capture;
    ads::BackupNetwork::initialize("", [this] { events.push_back("init"); });
    // Five times the start delay, so a start would have shown by now. The events check at the end
    // also proves that the init callback never ran.
    run(1);
    EXPECT_FALSE(ads::BackupNetwork::isInitialized());
    EXPECT_EQ(capture.count("no key"), 1);

    // An empty callback is allowed.
    ads::BackupNetwork::initialize("key", {});
    run(0.3);
    // Creating a banner does not show it. Showing and hiding take effect at once, with no tick in
    // between.
    ads::BackupNetwork::createBanner("banner", ads::BannerPosition::TopCenter, "#000000");
    EXPECT_FALSE(ads::BackupNetwork::isBannerVisible("banner"));
    ads::BackupNetwork::showBanner("banner");
    EXPECT_TRUE(ads::BackupNetwork::isBannerVisible("banner"));
    ads::BackupNetwork::hideBanner("banner");
    EXPECT_FALSE(ads::BackupNetwork::isBannerVisible("banner"));
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsTest, IdentifiersComeFromSettingsOrTheEnvironmentAndStayOutOfRecords) {
    EXPECT_EQ(ads::setting("NoSuchId"), "");
    EXPECT_FALSE(ads::setting("BackupSdkKey").empty());  // content/settings/ads.json
    // The variable is the prefix PRANKHOUSE_AD_ plus the setting's name, and it wins over the
    // settings file. The environment belongs to the whole process, so it is unset again once the
    // value is copied.
    setenv("PRANKHOUSE_AD_BackupSdkKey", "s3cret-key-123", 1);
    const std::string key = ads::setting("BackupSdkKey");
    EXPECT_EQ(key, "s3cret-key-123");
    unsetenv("PRANKHOUSE_AD_BackupSdkKey");

    test::LogCapture capture;
    // Both networks get the key, so a leak from either one would show in the probe's record or in
    // the captured log.
    ads::BackupNetwork::initialize(key, {});
    ads::VideoNetwork::initialize(key, false);
    run(1);
    std::string_view arg;
    auto* probe = Probes::findGlobal("ads.requests", arg);
    ASSERT_TRUE(probe);
    json recorded = (*probe)(w, arg).value();
    EXPECT_EQ(recorded, json({"backup.initialize", "video.initialize"}));
    EXPECT_EQ(recorded.dump().find(key), std::string::npos);
    EXPECT_EQ(capture.count(key), 0);
}

TEST_F(AdsTest, ScenarioStepReconfiguresANetwork) {
    const auto* step = ScenarioSteps::find("adNetworks");
    ASSERT_TRUE(step);
    // "do" and "at" belong to the step itself and must not be taken for network names. An unknown
    // network, as in bad, or a value of the wrong type, as in worse, makes the step return false.
    json s = {{"do", "adNetworks"}, {"at", 0}, {"video", {{"ready", false}}}};
    StepContext ctx{w, s, nullptr, nullptr, {}};
    EXPECT_TRUE((*step)(ctx)) << ctx.error;
    ads::VideoNetwork::initialize("game", false);
    run(1);
    EXPECT_FALSE(ads::VideoNetwork::isReady("video"));
    json bad = {{"do", "adNetworks"}, {"at", 0}, {"radio", {{"ready", true}}}};
    StepContext ctx2{w, bad, nullptr, nullptr, {}};
    EXPECT_FALSE((*step)(ctx2));
    json worse = {{"do", "adNetworks"}, {"at", 0}, {"video", {{"loadDelay", "soon"}}}};
    StepContext ctx3{w, worse, nullptr, nullptr, {}};
    EXPECT_FALSE((*step)(ctx3));
}

}  // namespace

namespace {

TEST_F(AdsTest, TheClientShowsAnAdvertisementPanelUntilItsCloseButton) {
    // Outside headless mode an ad waits for the player, while in the tests above it closed by
    // itself within 0.05 s.
    App::setHeadless(false);
    ads::DisplayNetwork::initialize();
    auto ad = ads::DisplayNetwork::createInterstitial("i");
    ad->onClosed = note("closed");
    ad->load();
    run(0.6);
    ad->show();
    run(1);
    GameObject* panel = w.find("/Advertisement/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(w.find("/Advertisement/Panel/Label")->getComponent<Text>()->text, "Advertisement");
    EXPECT_TRUE(events.empty());  // it stays until the player closes it
    // The close button sits in the top right corner, above everything else.
    Input::setMouse({Input::screenSize().x - 60, Input::screenSize().y - 60}, 0, true);
    w.tick(0.01);
    // A click needs two frames, one with the button down and one with it up.
    Input::setMouse({Input::screenSize().x - 60, Input::screenSize().y - 60}, 0, false);
    w.tick(0.01);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(w.find("/Advertisement"));

    auto banner = ads::DisplayNetwork::createBanner("b", {320, 50}, ads::BannerPosition::Top);
    banner->onLoaded = [&] { banner->show(); };
    banner->load();
    run(0.6);
    EXPECT_TRUE(w.find("/AdBanner/Strip"));
    banner->destroy();
    // Gives the world a frame to remove the banner's objects before the lookup.
    w.tick(0.01);
    EXPECT_FALSE(w.find("/AdBanner"));
    // Headless mode and input are static state, so they are put back for tests that run later in
    // the same process.
    App::setHeadless(true);
    Input::reset();
}

}  // namespace
