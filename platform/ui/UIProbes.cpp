// Scenario steps that act as the player's finger on widgets: click, press, release.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/core/Probes.h"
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

bool clickStep(StepContext& ctx) {
    GameObject* o = targetObject(ctx);
    if (!o) return false;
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
    PointerEvents* pe = o->getComponent<PointerEvents>();
    if (!pe) {
        ctx.error = "\"" + o->name() + "\" has no PointerEvents";
        return false;
    }
    ScreenRect r = UISystem::screenRectOf(*o);
    PointerEventData e{kMousePointerId, r.center()};
    if (down) {
        std::string why = unreachable(*o, true);
        if (why.empty() && !pe->enabled()) why = "its PointerEvents is disabled";
        if (!why.empty()) {
            Log::info("press on ", o->name(), " does nothing: ", why);
            return true;
        }
        // The mouse rests where it pressed, so drag fields read no movement.
        Input::setMousePosition(e.position);
        pe->pointerDown(e);
    } else {
        if (!pe->isActiveAndEnabled()) {
            Log::info("release on ", o->name(), " does nothing: it is not active");
            return true;
        }
        pe->pointerUp(e);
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
