#include "platform/app/App.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

// POSIX leaves this declaration to the program. startOpener passes it on so that the opener
// inherits this process's environment.
extern char** environ;

namespace ph {

namespace {

// An empty optional means that code has not decided, so the settings or the probe are asked
// instead.
struct State {
    std::string lastURL;
    bool headless = true;
    bool quit = false;
    std::optional<bool> networkOverride;
    std::optional<bool> neverSleep;
    // getifaddrs is not free and the offline panel asks every frame.
    std::chrono::steady_clock::time_point checkedAt{};
    bool lastReachable = false;
    bool checked = false;
};

// Built on first use, so code running during static initialisation can reach it whatever the order
// of the translation units.
State& s() {
    static State st;
    return st;
}

const nlohmann::json& section(const char* name) {
    ProjectSettings::get().ensureLoaded();
    return ProjectSettings::get().section(name);
}

#ifdef __EMSCRIPTEN__

// In a web page the browser knows whether it is online, and a link opens in a new tab.
bool interfacesUp() { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }

bool startOpener(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}

#else

// The list has an entry per address, and ifa_addr may be null. Link-layer entries do not count,
// and a failed query reads as no network. The loop ends through `up` rather than a return, so the
// list is still freed.
bool interfacesUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        int fam = i->ifa_addr->sa_family;
        up = fam == AF_INET || fam == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

bool startOpener(const std::string& url) {
#ifdef __APPLE__
    const char* program = "open";
#else
    const char* program = "xdg-open";
#endif
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::warning("cannot start ", program, " to open a link: ", std::strerror(rc));
        return false;
    }
    // The opener hands the address to the browser and exits; someone has to reap it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

#endif

// What the log shows of an address: a query or fragment can carry tokens or identifiers, so
// only the part before them is written.
std::string loggable(const std::string& url) {
    // Without a ? or #, cut is npos and the minimum becomes 200: an address of 250 characters
    // shows its first 200 and then dots.
    size_t cut = url.find_first_of("?#");
    std::string shown = url.substr(0, std::min<size_t>(cut, 200));
    return cut == std::string::npos && url.size() <= 200 ? shown : shown + "...";
}

}  // namespace

std::string App::checkURL(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > 2048) return "the address is too long";
    // Only the address is folded to lower case, so p must be given in lower case.
    auto startsWith = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    size_t hostStart;
    if (startsWith("https://"))
        hostStart = 8;
    else if (startsWith("http://"))
        hostStart = 7;
    else
        return "only http and https addresses are opened";
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        // Refusing control characters first also keeps a zero byte away from strchr below, which
        // would match its own terminator.
        if (u <= 0x20 || u >= 0x7f) return "the address contains spaces or characters outside plain URL text";
        // Nothing here goes through a shell, but an address with shell characters is never
        // one of ours: refusing them keeps copy-pasted commands out of the opener.
        if (std::strchr("`$;|&<>\\\"'(){}*!^", c)) return std::string("the address contains the character '") + c + "'";
    }
    // When nothing follows the host, hostEnd is npos and the rest of the address is the host. A
    // slash straight after the scheme makes hostEnd equal hostStart, and the empty host is
    // refused.
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string_view host = url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - hostStart);
    if (host.empty() || host[0] == '.' || host[0] == '-' || host[0] == ':') return "the address has no host";
    return {};
}

bool App::openURL(const std::string& url) {
    std::string why = checkURL(url);
    if (!why.empty()) {
        Log::warning("refused to open the address \"", loggable(url), "\": ", why);
        return false;
    }
    // Recorded before the opener starts, so lastURL() keeps the address even when the spawn fails
    // and this returns false.
    s().lastURL = url;
    if (s().headless) {
        Log::info("open link ", loggable(url));
        return true;
    }
    return startOpener(url);
}

const std::string& App::lastURL() { return s().lastURL; }
void App::setHeadless(bool h) { s().headless = h; }
bool App::headless() { return s().headless; }
void App::quit() {
    if (!s().quit) Log::info("quit requested");
    s().quit = true;
}
bool App::quitRequested() { return s().quit; }

std::string App::identifier() {
    const auto& app = section("app");
    auto it = app.find("identifier");
    return it != app.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string App::link(std::string_view name) {
    const auto& links = section("links");
    auto it = links.find(std::string(name));
    return it != links.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool App::networkReachable() {
    if (s().networkOverride) return *s().networkOverride;
    if (const char* off = std::getenv("PRANKHOUSE_OFFLINE"); off && std::strcmp(off, "1") == 0) return false;
    const auto& app = section("app");
    if (auto it = app.find("offline"); it != app.end() && it->is_boolean() && it->get<bool>()) return false;
    auto now = std::chrono::steady_clock::now();
    // An answer is reused for up to one second. `checked` marks that there is one at all, whatever
    // the clock reads on the first call.
    if (!s().checked || now - s().checkedAt > std::chrono::seconds(1)) {
        s().lastReachable = interfacesUp();
        s().checkedAt = now;
        s().checked = true;
    }
    return s().lastReachable;
}

void App::setNetworkOverride(std::optional<bool> r) { s().networkOverride = r; }

void App::setScreenNeverSleep(bool n) { s().neverSleep = n; }
bool App::screenNeverSleep() {
    if (s().neverSleep) return *s().neverSleep;
    const auto& app = section("app");
    auto it = app.find("neverSleep");
    return it != app.end() && it->is_boolean() && it->get<bool>();
}

bool App::isDevelopmentBuild() {
    const auto& app = section("app");
    if (auto it = app.find("developmentBuild"); it != app.end() && it->is_boolean()) return it->get<bool>();
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

// Headless is carried over because a fresh State has it on, which would stop a windowed run from
// opening links. The cached probe is dropped, so the next query asks the interfaces again.
void App::reset() {
    bool headless = s().headless;
    s() = State{};
    s().headless = headless;
}

namespace {

// Each world starts as a fresh application would: no link opened, no quit asked, the real
// network state.
class AppSystem final : public System {
public:
    // Clears only these three fields; the headless flag, the never-sleep choice and the cached
    // probe carry over.
    AppSystem() {
        s().lastURL.clear();
        s().quit = false;
        s().networkOverride.reset();
    }
};
PH_AUTO_SYSTEM(AppSystem);

// Every link the game opens must be one it would open: the check runs with `prankhouse check`
// and at load. Messages name the setting, never the address (links can carry tokens).
void checkLinks(const nlohmann::json& links, const std::string& file, std::vector<std::string>& errors) {
    if (!links.is_object()) {
        errors.push_back(file + ":/links: expected an object of link name to address");
        return;
    }
    for (auto& [name, v] : links.items()) {
        // An empty address passes here although checkURL refuses it, so a link may be left blank
        // in the settings; openURL still turns it down.
        std::string at = file + ":/links/" + name;
        if (!v.is_string()) errors.push_back(at + ": expected an address (a string)");
        else if (std::string why = App::checkURL(v.get<std::string>()); !v.get<std::string>().empty() && !why.empty())
            errors.push_back(at + ": not a link the game opens: " + why);
    }
}

// The identifier is appended to store links, so it must be a plain package name.
void checkApp(const nlohmann::json& app, const std::string& file, std::vector<std::string>& errors) {
    if (!app.is_object()) {
        errors.push_back(file + ":/app: expected an object");
        return;
    }
    auto it = app.find("identifier");
    // Leaving the identifier out is allowed, and App::identifier() then returns an empty string.
    // One that is present must be a non-empty string.
    if (it == app.end()) return;
    bool ok = it->is_string() && !it->get<std::string>().empty();
    if (ok)
        for (char c : it->get<std::string>()) ok &= std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
    if (!ok) errors.push_back(file + ":/app/identifier: expected a package name (letters, digits, dots and underscores)");
}

const bool registered = [] {
    ProjectSettings::addSectionCheck("links", checkLinks);
    ProjectSettings::addSectionCheck("app", checkApp);
    return true;
}();
}  // namespace

}  // namespace ph
