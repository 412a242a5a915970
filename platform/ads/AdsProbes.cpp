// What scenarios see of the ad networks' stand-ins: every request made so far ("ads.requests"),
// whether a full-screen ad covers the game ("ads.covering"), and the step that reconfigures them mid-run:
//   {"do": "adNetworks", "video": {"ready": false}, "backup": {"failEvery": 2}}
#include "platform/ads/AdNetworks.h"
#include "platform/core/Probes.h"

namespace ph::ads {

namespace {

using nlohmann::json;

const bool registered = [] {
    Probes::addGlobal("ads.requests", [](World&, std::string_view) -> ProbeResult { return json(requests()); });
    Probes::addGlobal("ads.covering", [](World&, std::string_view) -> ProbeResult { return json(fullScreenShowing()); });
    ScenarioSteps::add("adNetworks", [](StepContext& ctx) {
        json cfg = json::object();
        for (auto& [k, v] : ctx.step.items())
            if (k != "do" && k != "at" && k != "frame") cfg[k] = v;
        if (std::string e = checkConfiguration(cfg); !e.empty()) {
            ctx.error = e;
            return false;
        }
        configure(cfg);
        return true;
    });
    return true;
}();

}  // namespace

}  // namespace ph::ads
