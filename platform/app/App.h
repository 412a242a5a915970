// Application services: outward links, quitting, the application identifier, whether the
// network can be reached, the screen-sleep setting and the development-build flag.
// Settings come from the "app" and "links" sections of content/settings/project.json.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ph {

class App {
public:
    // Opens a web address with the desktop's opener, started as a program with the address as
    // its one argument (no shell). Only http and https addresses of plain URL characters are
    // accepted; anything else is refused with a warning and nothing starts. Headless runs only
    // record the address. Returns whether it was accepted.
    static bool openURL(const std::string& url);
    // Why an address would be refused; empty when it is acceptable.
    static std::string checkURL(std::string_view url);
    // The last address accepted, empty when none ("url.last").
    static const std::string& lastURL();

    // Headless runs (tests, scenarios, --headless) never start programs. On by default; the
    // windowed client switches it off.
    static void setHeadless(bool headless);
    static bool headless();

    // Asks the main loop to end after the current frame.
    static void quit();
    static bool quitRequested();

    // The application's identifier ("app"/"identifier"), as store links append it.
    static std::string identifier();
    // A link address from the "links" section; empty when the setting is missing.
    static std::string link(std::string_view name);

    // Whether any network interface other than loopback is up. PRANKHOUSE_OFFLINE=1 or the
    // setting "app"/"offline" says no; tests override it.
    static bool networkReachable();
    static void setNetworkOverride(std::optional<bool> reachable);

    // The screen never dims or sleeps while the game runs ("app"/"neverSleep" to start with).
    static void setScreenNeverSleep(bool neverSleep);
    static bool screenNeverSleep();

    // "app"/"developmentBuild" when set, else whether this is a debug build.
    static bool isDevelopmentBuild();

    // Back to the state of a fresh start (tests, scenario runs).
    static void reset();
};

}  // namespace ph
