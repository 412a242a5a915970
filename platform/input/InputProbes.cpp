// The scenario step that holds the player's controls: {"do": "input", "move": [x, y],
// "look": [x, y], "keys": {"Space": true}, "mouse": {"position": [x, y], "down": true},
// "touch": {"id": 0, "position": [x, y], "down": true}}. Every value holds until a later input
// step changes it. The mouse and the touches go through the UI's routing as a player's do, so
// they press, drag and release the HUD's widgets; "move" and "look" are the keys' stick and a
// held drag, which no widget sees.
#include <string>

#include "platform/input/Input.h"
#include "platform/core/Probes.h"

namespace ph {

namespace {

bool readVec2(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return out.isFinite();
}

bool inputStep(StepContext& ctx) {
    const auto& s = ctx.step;
    bool any = false;
    Vec2 v;
    if (s.contains("move")) {
        if (!readVec2(s["move"], v)) {
            ctx.error = "\"move\": expected an array of 2 numbers";
            return false;
        }
        Input::setMoveAxis({clampf(v.x, -1, 1), clampf(v.y, -1, 1)});
        any = true;
    }
    if (s.contains("look")) {
        if (!readVec2(s["look"], v)) {
            ctx.error = "\"look\": expected an array of 2 numbers";
            return false;
        }
        Input::setLookDelta(v);
        any = true;
    }
    if (s.contains("keys")) {
        if (!s["keys"].is_object()) {
            ctx.error = "\"keys\": expected an object of key name to true/false";
            return false;
        }
        for (auto& [name, down] : s["keys"].items()) {
            Key k = keyFromName(name);
            if (k == Key::Count || !down.is_boolean()) {
                ctx.error = "\"keys\": unknown key \"" + name + "\" or a value that is not true/false";
                return false;
            }
            Input::setKey(k, down.get<bool>());
        }
        any = true;
    }
    if (s.contains("mouse")) {
        const auto& m = s["mouse"];
        if (!m.is_object()) {
            ctx.error = "\"mouse\": expected {\"position\": [x, y], \"down\": true|false}";
            return false;
        }
        if (m.contains("position")) {
            if (!readVec2(m["position"], v)) {
                ctx.error = "\"mouse\": \"position\" expects an array of 2 numbers";
                return false;
            }
            Input::setMousePosition(v);
        }
        if (m.contains("down")) {
            if (!m["down"].is_boolean()) {
                ctx.error = "\"mouse\": \"down\" expects true or false";
                return false;
            }
            Input::setMouse(Input::mousePosition(), 0, m["down"].get<bool>());
        }
        any = true;
    }
    if (s.contains("touch")) {
        // "down": true puts a finger down, false lifts it, and without "down" it moves.
        const auto& t = s["touch"];
        const char* form = "\"touch\": expected {\"id\": 0 or more, \"position\": [x, y], \"down\": true|false}";
        if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer() || t["id"].get<int>() < 0 ||
            !t.contains("position") || !readVec2(t["position"], v) || (t.contains("down") && !t["down"].is_boolean())) {
            ctx.error = form;
            return false;
        }
        const int id = t["id"].get<int>();
        if (!t.contains("down"))
            Input::touchMoved(id, v);
        else if (t["down"].get<bool>())
            Input::touchBegan(id, v);
        else
            Input::touchEnded(id, v);
        any = true;
    }
    if (!any) {
        ctx.error = "an input step needs \"move\", \"look\", \"keys\", \"mouse\" or \"touch\"";
        return false;
    }
    return true;
}

const bool registered = (ScenarioSteps::add("input", inputStep), true);

}  // namespace

}  // namespace ph
