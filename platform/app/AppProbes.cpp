// What scenarios see of the application (the last link opened, a quit request, the network)
// and the step that takes the device's network away.
#include "platform/app/App.h"
#include "platform/core/Probes.h"

namespace ph {

namespace {

// {"do": "network", "reachable": false}: the device loses (or regains) its network.
bool networkStep(StepContext& ctx) {
    if (!ctx.step.contains("reachable") || !ctx.step["reachable"].is_boolean()) {
        ctx.error = "expected \"reachable\": true or false";
        return false;
    }
    App::setNetworkOverride(ctx.step["reachable"].get<bool>());
    return true;
}

const bool registered = [] {
    ScenarioSteps::add("network", networkStep);
    Probes::addGlobal("url.last", [](World&, std::string_view) -> ProbeResult {
        return App::lastURL().empty() ? nlohmann::json(nullptr) : nlohmann::json(App::lastURL());
    });
    Probes::addGlobal("app.quitRequested", [](World&, std::string_view) -> ProbeResult { return nlohmann::json(App::quitRequested()); });
    Probes::addGlobal("app.networkReachable", [](World&, std::string_view) -> ProbeResult {
        return nlohmann::json(App::networkReachable());
    });
    return true;
}();
}  // namespace

}  // namespace ph
