// The web page's test hook: what a browser test may ask the running game. A probe as scenario
// files read it, where a widget lies on the canvas, and which way the on-screen stick takes the
// player toward a target. The test then acts through the page's own touch events, as a finger
// would; nothing here changes the game. Only the web build has it.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/scenario/Runner.h"
#include "platform/scenario/Steering.h"
#include "platform/scenario/Targets.h"
#include "platform/ui/UISystem.h"

using nlohmann::json;
using namespace ph;

namespace {

// The answer lives until the next call; the page copies it at once.
const char* answer(const json& j) {
    static std::string text;
    text = j.dump();
    return text.c_str();
}

const char* failure(const std::string& why) { return answer({{"error", why}}); }

}  // namespace

extern "C" {

// {"value": ...} as a scenario's "expect" reads the probe, or {"error": ...}.
EMSCRIPTEN_KEEPALIVE const char* ph_probe(const char* probe) {
    World* w = World::currentOrNull();
    if (!w) return failure("no world");
    std::string error;
    auto v = evaluateProbe(*w, probe, error);
    if (!v) return failure(error);
    return answer({{"value", *v}});
}

// Where a widget is, as fractions of the canvas from its top-left corner:
// {"left", "top", "right", "bottom", "active"}.
EMSCRIPTEN_KEEPALIVE const char* ph_rect(const char* target) {
    World* w = World::currentOrNull();
    if (!w) return failure("no world");
    GameObject* o = findTarget(*w, target);
    if (!o) return failure(std::string("no object ") + target);
    const ScreenRect r = UISystem::screenRectOf(*o);
    const Vec2 screen = Input::screenSize();
    if (screen.x <= 0 || screen.y <= 0) return failure("no screen yet");
    return answer({{"left", r.min.x / screen.x},
                   {"top", 1 - r.max.y / screen.y},
                   {"right", r.max.x / screen.x},
                   {"bottom", 1 - r.min.y / screen.y},
                   {"active", o->activeInHierarchy()}});
}

// {"stick": [x, y], "distance": metres} for `player` ("#boy") walking to `target`.
EMSCRIPTEN_KEEPALIVE const char* ph_steer(const char* player, const char* target) {
    World* w = World::currentOrNull();
    if (!w) return failure("no world");
    GameObject* p = findTarget(*w, player);
    GameObject* t = findTarget(*w, target);
    if (!p || !t) return failure(std::string("no object ") + (p ? target : player));
    float distance = 0;
    const Vec2 stick = stickToward(*w, *p, t->transform().position(), distance);
    return answer({{"stick", {stick.x, stick.y}}, {"distance", distance}});
}

}  // extern "C"

#endif
