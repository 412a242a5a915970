// Scenario steps that act as the player's finger on widgets: click, press, release. A press
// holds the mouse pointer down on the widget's centre whatever lies above it; moving the mouse
// (an input step's "mouse" position) drags it; the release lets go where the mouse is. With the
// taps played by keys (`run --keys`) they strike the widget's key instead, a frame each way: a
// click is the key down for a frame and up in the next, where the tap lands; a press holds it,
// a release lets go. The key reaches the widget only where a finger could.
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

bool clickStep(StepContext& ctx) {
    GameObject* o = targetObject(ctx);
    if (!o) return false;
    if (scenarioTapsByKeys()) {
        Key k = shortcutKey(ctx, *o);
        if (k == Key::Count) return false;
        strike(ctx, k, true);
        strike(ctx, k, false);
        return true;
    }
    Button* b = o->getComponent<Button>();
    if (!b) {
        ctx.error = "\"" + o->name() + "\" has no Button";
        return false;
    }
    std::string why = unreachable(*o, true);
    if (why.empty() && !b->enabled()) why = "its Button is disabled";
    if (why.empty() && !b->interactable) why = "its Button is not interactable";
    if (!why.empty()) {
        // A tap on it does nothing, as it would for a player; the log says why.
        Log::info("click on ", o->name(), " does nothing: ", why);
        return true;
    }
    b->click();
    return true;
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
    ScenarioSteps::add("click", clickStep);
    ScenarioSteps::add("press", [](StepContext& c) { return pointerStep(c, true); });
    ScenarioSteps::add("release", [](StepContext& c) { return pointerStep(c, false); });
    return true;
}();

}  // namespace

}  // namespace ph
