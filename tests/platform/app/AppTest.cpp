/*
 * Checks the static App calls against a live World: which addresses openURL accepts, what the
 * external opener is handed, how network reachability is overridden and when a quit request is
 * dropped. App is used without an instance, so a test that changes headless mode, the PATH or the
 * network override puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "tests/support/LogCapture.h"

using namespace ph;
namespace fs = std::filesystem;

namespace {

TEST(App, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    World w;
    struct Case { const char* url; bool accepted; };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.prankhouse.game", true},
        {"http://prankhouse.example.com/privacy", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://example.com:8080/a/b#top", true},
        {"https://example.com/search?q=a+b%20c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"ftp://example.com/file", false},
        {"https://example.com/a b", false},
        {"https://example.com/$(reboot)", false},
        {"https://example.com/`id`", false},
        {"https://example.com/;rm", false},
        {"https://example.com/a|b", false},
        {"https://example.com/?a=1&b=2", false},
        {"https://example.com/\nsecond", false},
        {"https://exämple.com", false},
        {"", false},
    };
    test::LogCapture capture;
    std::string last;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(App::openURL(c.url), c.accepted);
        if (c.accepted) last = c.url;
        EXPECT_EQ(App::lastURL(), last);
    }
    int refused = 0;
    for (const Case& c : cases) refused += !c.accepted;
    EXPECT_EQ(capture.count("refused to open"), refused);
}

TEST(App, TheOpenerGetsTheAddressAsItsOneArgument) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("ph_opener_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // First on the PATH, so this script is found ahead of an installed xdg-open.
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
    App::setHeadless(false);

    World w;
    const std::string url = "https://example.com/a?id=com.prankhouse.game#x";
    EXPECT_TRUE(App::openURL(url));
    // openURL may return before the script has run, so this polls for up to 200 x 10 ms, about two
    // seconds. If the file never comes, both reads give empty strings and the expectations fail.
    for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);

    App::setHeadless(true);
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(dir);
}

TEST(App, NetworkReachabilityCanBeOverridden) {
    World w;
    App::setNetworkOverride(false);
    EXPECT_FALSE(App::networkReachable());
    App::setNetworkOverride(true);
    EXPECT_TRUE(App::networkReachable());
    // With the override gone, the environment variable decides.
    App::setNetworkOverride(std::nullopt);
    setenv("PRANKHOUSE_OFFLINE", "1", 1);
    EXPECT_FALSE(App::networkReachable());
    unsetenv("PRANKHOUSE_OFFLINE");
}

TEST(App, SettingsAndQuit) {
    World w;
    EXPECT_EQ(App::identifier(), "com.prankhouse.game");
    // rfind with position 0 is a "starts with" test. An unknown link name gives an empty string.
    EXPECT_EQ(App::link("privacyPolicy").rfind("https://", 0), 0u);
    EXPECT_EQ(App::link("noSuchLink"), "");
    EXPECT_TRUE(App::screenNeverSleep());
    EXPECT_FALSE(App::quitRequested());
    App::quit();
    EXPECT_TRUE(App::quitRequested());
    World fresh;  // a new run starts without a quit pending
    EXPECT_FALSE(App::quitRequested());
}

}  // namespace
