// Scenario steps that act as the player's finger on widgets: click, press, release.
//   {"do": "click", "target": "#playButton"}
//       a finger's tap at the centre of the widget on the screen as it is now: down in one
//       frame, up in the next, routed and hit-tested as the window client's touches are. It
//       fails, naming what caught the tap, when the finger would not reach the widget (covered,
//       hidden, scaled to nothing, off the screen). A widget that is not active is not on the
//       screen at all: the tap lands on what lies there and does nothing (the log says so), as
//       a tap on an offer that has gone away does for a player. A widget the finger reaches but
//       that cannot act (a greyed-out button) takes the tap and does nothing; the log says why.
//   {"do": "click", "target": "#playButton", "direct": true}
//       calls the button itself, without a finger: for tests of what a button does, not of
//       whether a player can reach it.
// A press holds the mouse pointer down on the widget's centre whatever lies above it; moving
// the mouse (an input step's "mouse" position) drags it; the release lets go where the mouse
// is. With the taps played by keys (`run --keys`) they strike the widget's key instead, a frame
// each way: a click is the key down for a frame and up in the next, where the tap lands; a press
// holds it, a release lets go. The key reaches the widget only where a finger could.
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/core/Probes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {

GameObject* targetObject(StepContext& ctx) {
    const auto& step = ctx.step;
    if (!step.contains("target") || !step["target"].is_string()) {
        ctx.error = "expected a \"target\" (\"#id\" or \"/Parent/Child\")";
        return nullptr;
    }
    std::string target = step["target"].get<std::string>();
    GameObject* o = ctx.object ? ctx.object(target) : nullptr;
    if (!o && ctx.component)
        if (Component* c = ctx.component(target)) o = &c->gameObject();
    if (!o) ctx.error = "no object " + target;
    return o;
}

// Why a player's finger cannot reach the object, or empty when it can.
std::string unreachable(const GameObject& o, bool needInteraction) {
    if (!o.activeInHierarchy()) return "it is not active";
    if (!UISystem::reachable(o)) return "a group above it is invisible to the pointer";
    if (needInteraction && !UISystem::groupsAllowInteraction(o)) return "a group above it is not interactable";
    return {};
}

// The key that taps `o` for a keyboard player; Key::Count (and the step's error) when none does.
Key shortcutKey(StepContext& ctx, const GameObject& o) {
    auto* k = o.getComponent<KeyShortcut>();
    Key key = k ? k->currentKey() : Key::Count;
    if (key == Key::Count) ctx.error = "\"" + o.name() + "\" has no key: a keyboard player cannot tap it";
    return key;
}

// The key goes down (or up) and a frame runs, in which the shortcut presses (or lets go of)
// its widget: the steps after it see what the tap did, as they would after a finger's.
void strike(StepContext& ctx, Key k, bool down) {
    Input::setKey(k, down);
    if (ctx.runFrame) ctx.runFrame();
}

std::string pixel(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d, %d)", int(std::lround(p.x)), int(std::lround(p.y)));
    return buf;
}

// The lowest finger id not down now, as a phone numbers a new finger.
int freeFingerId() {
    int id = 0;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const Touch& t : Input::touches()) taken |= t.id == id;
        if (!taken) return id;
    }
    return id;
}

// Why a tap that reaches the button does nothing, or empty when it acts.
std::string inert(const GameObject& o) {
    const Button* b = o.getComponent<Button>();
    if (!b) return {};
    if (!UISystem::groupsAllowInteraction(o)) return "a group above it is not interactable";
    if (!b->enabled()) return "its Button is disabled";
    if (!b->interactable) return "its Button is not interactable";
    return {};
}

bool directClick(StepContext& ctx, GameObject& o) {
    Button* b = o.getComponent<Button>();
    if (!b) {
        ctx.error = "\"" + o.name() + "\" has no Button";
        return false;
    }
    std::string why = unreachable(o, true);
    if (why.empty()) why = inert(o);
    if (!why.empty()) {
        Log::info("click on ", o.name(), " does nothing: ", why);
        return true;
    }
    b->click();
    return true;
}

bool fingerTap(StepContext& ctx, GameObject& o) {
    if (!ctx.runFrame) {
        ctx.error = "a finger's tap takes two frames, and this step runs outside a scenario";
        return false;
    }
    if (!o.activeInHierarchy()) {
        // A button that is not on offer is not on the screen: the player's tap where it would
        // be lands on the view and does nothing, which is what a scenario tapping an offer that
        // has gone away should see. Only a widget that is there but out of the finger's reach
        // is the scenario's fault.
        Log::info("click on ", o.name(), " does nothing: it is not shown");
        ctx.runFrame();
        ctx.runFrame();
        return true;
    }
    const UISystem::Reach reach = ctx.world.system<UISystem>().fingerReach(o);
    if (!reach.reaches) {
        ctx.error = scenarioName(o) + (reach.caught ? " is covered by " + scenarioName(*reach.caught) + " at " + pixel(reach.at)
                                                    : " cannot be tapped at " + pixel(reach.at) + ": " + reach.why);
        return false;
    }
    GameObject* handler = UISystem::handlerObject(&o);
    if (std::string why = inert(*handler); !why.empty()) Log::info("click on ", handler->name(), " does nothing: ", why);
    const int finger = freeFingerId();
    Input::touchBegan(finger, reach.at);
    ctx.runFrame();
    Input::touchEnded(finger, reach.at);
    ctx.runFrame();
    return true;
}

bool clickStep(StepContext& ctx) {
    GameObject* o = targetObject(ctx);
    if (!o) return false;
    // A direct call is no player's hand, so it stays one when the taps are played by keys.
    if (ctx.step.value("direct", false)) return directClick(ctx, *o);
    if (scenarioTapsByKeys()) {
        Key k = shortcutKey(ctx, *o);
        if (k == Key::Count) return false;
        strike(ctx, k, true);
        strike(ctx, k, false);
        return true;
    }
    return fingerTap(ctx, *o);
}

std::string checkClick(const nlohmann::json& step) {
    if (step.contains("direct") && !step["direct"].is_boolean()) return "\"direct\": expected true or false";
    return {};
}

bool pointerStep(StepContext& ctx, bool down) {
    GameObject* o = targetObject(ctx);
    if (!o) return false;
    if (scenarioTapsByKeys()) {
        Key k = shortcutKey(ctx, *o);
        if (k == Key::Count) return false;
        strike(ctx, k, down);
        return true;
    }
    GameObject* target = UISystem::handlerObject(o);
    if (target != o) {
        ctx.error = "\"" + o->name() + "\" has no PointerEvents or other pointer handler";
        return false;
    }
    auto& ui = ctx.world.system<UISystem>();
    ScreenRect r = UISystem::screenRectOf(*o);
    PointerEvent e{down ? PointerEvent::Type::Down : PointerEvent::Type::Up, kMousePointerId, r.center()};
    if (down) {
        std::string why = unreachable(*o, true);
        if (!why.empty()) {
            Log::info("press on ", o->name(), " does nothing: ", why);
            return true;
        }
        // The mouse rests where it pressed, so drag fields read no movement until it moves.
        Input::setMousePosition(e.position);
        ui.press(*o, e);
    } else {
        if (!o->activeInHierarchy()) {
            Log::info("release on ", o->name(), " does nothing: it is not active");
            return true;
        }
        // Where the mouse is now: a press, a move of the mouse and a release is a drag.
        e.position = Input::mousePosition();
        ui.handle(e);
    }
    return true;
}

const bool registered = [] {
    ScenarioSteps::add("click", clickStep, checkClick);
    ScenarioSteps::add("press", [](StepContext& c) { return pointerStep(c, true); });
    ScenarioSteps::add("release", [](StepContext& c) { return pointerStep(c, false); });
    return true;
}();

}  // namespace

}  // namespace ph
