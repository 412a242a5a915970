// Scenario steps that act as the player's fingers do:
//   {"do": "walk", "target": "#spear", "within": 0.5, "timeout": 20}
//       pushes the virtual stick along a navigation path until the player stands within
//       `within` metres (horizontally) of the target, frame by frame; fails when the timeout
//       (seconds of scenario time) runs out first, at once when the navigation mesh has no way
//       there, and when the player or the target goes away during the walk (a scene load, a
//       restart). The stick is let go at the end, and the step lasts one frame more, in which
//       the player comes to a stop.
//   {"do": "walk", "to": [x, y, z], ...}
//       the same toward a point instead of an object.
//   "optional": true
//       a walk that cannot arrive (no way, the time runs out, the player goes away) ends there
//       and prints why instead of failing: a random player's walk may be cut short by the game.
//   {"do": "look", "target": "#spear"}
//       drags the look field so that the player's body turns and the camera pitches toward the
//       target; the look-at probe sees it from the next frame on. "optional": true as for a walk.
// Both act on the active player (the active object tagged "Player" with an input controller),
// or on the one named by "player": "#id".
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Probes.h"
#include "platform/gfx/Camera.h"
#include "platform/input/Input.h"
#include "platform/motor/FirstPersonController.h"
#include "platform/motor/ThirdPersonCharacter.h"
#include "platform/motor/UserControl.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/scenario/Steering.h"

namespace ph {

namespace {

std::string describe(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

GameObject* activePlayer(StepContext& ctx) {
    const auto& s = ctx.step;
    if (s.contains("player")) {
        if (!s["player"].is_string()) {
            ctx.error = "\"player\": expected a target \"#id\"";
            return nullptr;
        }
        GameObject* p = ctx.object(s["player"].get<std::string>());
        if (!p || !p->activeInHierarchy()) {
            ctx.error = "no active player " + s["player"].get<std::string>();
            return nullptr;
        }
        if (!p->getComponent<UserControl>()) {
            ctx.error = s["player"].get<std::string>() + " has no UserControl to steer it";
            return nullptr;
        }
        return p;
    }
    for (GameObject* o : ctx.world.findGameObjectsWithTag("Player"))
        if (o->getComponent<UserControl>()) return o;
    ctx.error = "no active object tagged \"Player\" with a UserControl";
    return nullptr;
}

GameObject* stepTarget(StepContext& ctx) {
    if (!ctx.step.contains("target") || !ctx.step["target"].is_string()) {
        ctx.error = "expected \"target\": \"#id\"";
        return nullptr;
    }
    std::string t = ctx.step["target"].get<std::string>();
    GameObject* o = ctx.object(t);
    if (!o) ctx.error = "no object " + t;
    return o;
}

// A number of the step, or `fallback`; false (with the error set) when it is not a number > 0.
bool positiveNumber(StepContext& ctx, const char* key, double fallback, double& out) {
    out = fallback;
    if (!ctx.step.contains(key)) return true;
    const auto& v = ctx.step[key];
    if (!v.is_number() || !(v.get<double>() > 0) || !std::isfinite(v.get<double>())) {
        ctx.error = std::string("\"") + key + "\" must be a number above 0";
        return false;
    }
    out = v.get<double>();
    return true;
}

// The stick deflection that moves the player along `dir` (horizontal, unit length): the
// first-person motor walks relative to the body, the third-person one to its camera.
Vec2 stickFor(GameObject& player, Vec3 dir) {
    Vec3 fwd = Vec3::forward();
    if (player.getComponent<FirstPersonController>()) {
        fwd = player.transform().forward();
    } else if (auto* uc = player.getComponent<UserControl>(); uc && uc->cameraTransform) {
        fwd = uc->cameraTransform->forward();
    }
    fwd.y = 0;
    fwd = fwd.normalized();
    Vec3 right{fwd.z, 0, -fwd.x};
    return {dot(dir, right), dot(dir, fwd)};
}

// The next point of the path that is not under the player's feet.
Vec3 nextCorner(const std::vector<Vec3>& path, Vec3 from) {
    for (const Vec3& p : path)
        if (horizontalDistance(p, from) > 0.05f) return p;
    return path.empty() ? from : path.back();
}

// Whether the mesh leads from `at` to within `within` of `goal`: the corners in `path`, or false
// when the goal is cut off (a partial path that stops short of it) or off the mesh altogether.
bool planWalk(const NavMesh& mesh, Vec3 at, Vec3 goal, double within, std::vector<Vec3>& path) {
    path.clear();
    bool partial = false;
    if (!mesh.findPath(at, goal, path, &partial) || path.empty()) return false;
    return !partial || horizontalDistance(path.back(), goal) <= within;
}

// What became of the scene while a walk ran, for the line that says why its player went away.
struct SceneWatch {
    const Scene* scene = nullptr;
    std::string name;
    std::string change;  // "scene GamePlay reloaded at 31.2 s", once one happened

    explicit SceneWatch(World& w) : scene(&w.activeScene()), name(w.activeScene().name()) {}
    void after(World& w, double clock) {
        if (&w.activeScene() == scene) return;
        const std::string now = w.activeScene().name();
        char at[32];
        std::snprintf(at, sizeof at, " at %.1f s", clock);
        change = "scene " + now + (now == name ? " reloaded" : " loaded") + at;
        scene = &w.activeScene();
        name = now;
    }
};

bool readPoint(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return out.isFinite();
}

// The keys of a walk or a look that are checked before anything runs.
std::string checkPlayerStep(const nlohmann::json& step) {
    if (step.contains("optional") && !step["optional"].is_boolean()) return "\"optional\": expected true or false";
    Vec3 point;
    if (step.contains("to") && !readPoint(step["to"], point)) return "\"to\": expected a point [x, y, z]";
    return {};
}

// An optional step that cannot be done ends there: the line says why, and the step passes.
bool endedShort(StepContext& ctx, const char* kind, const std::string& why) {
    if (ctx.run) ctx.run->print(std::string(kind) + " ended short: " + why);
    ctx.error.clear();
    return true;
}

// The stick that takes `player` along `path` (the first corner not under its feet).
Vec2 stickAlong(GameObject& player, const std::vector<Vec3>& path) {
    const Vec3 at = player.transform().position();
    Vec3 dir = nextCorner(path, at) - at;
    dir.y = 0;
    if (dir.sqrLength() < 1e-8f) return {0, 0};
    return stickFor(player, dir.normalized());
}

}  // namespace

Vec2 stickToward(World& world, GameObject& player, Vec3 goal, float& distance) {
    const Vec3 at = player.transform().position();
    distance = horizontalDistance(at, goal);
    auto* nav = world.findSystem<NavigationSystem>();
    const NavMesh* mesh = nav ? nav->mesh() : nullptr;
    // Without a navigation mesh (or a way on it) the player walks straight at the target.
    std::vector<Vec3> path;
    if (!mesh || !mesh->findPath(at, goal, path) || path.empty()) path.assign(1, goal);
    return stickAlong(player, path);
}

namespace {

bool walkStep(StepContext& ctx) {
    const bool optional = ctx.step.value("optional", false);
    // An optional walk with nobody to walk, or nothing to walk to any more, ends at once.
    auto missing = [&] { return optional && endedShort(ctx, "walk", ctx.error); };
    GameObject* playerObject = activePlayer(ctx);
    if (!playerObject) return missing();
    const bool toPoint = ctx.step.contains("to");
    Vec3 point;
    if (toPoint) readPoint(ctx.step["to"], point);
    GameObject* targetObject = toPoint ? nullptr : stepTarget(ctx);
    if (!toPoint && !targetObject) return missing();
    double within, timeout;
    if (!positiveNumber(ctx, "within", 0.5, within) || !positiveNumber(ctx, "timeout", 20, timeout)) return false;
    if (timeout > kMaxScenarioSeconds) {
        ctx.error = "\"timeout\" must be at most 86400 s (24 h, the longest a scenario runs)";
        return false;
    }
    const std::string name = toPoint ? describe(point) : ctx.step["target"].get<std::string>();
    // Frames run inside the walk: a scene load or a restart may destroy either, so both are held
    // through handles that read empty once their object is gone.
    Ref<GameObject> player(playerObject), target(targetObject);
    const std::string playerName = scenarioName(*playerObject);
    SceneWatch watch(ctx.world);
    // The walk ends short: a failure, or for an optional walk a line that says why.
    auto stop = [&](const std::string& why) {
        Input::setMoveAxis({0, 0});
        if (optional) return endedShort(ctx, "walk", why);
        ctx.error = why;
        return false;
    };
    auto gone = [&](const std::string& who) {
        return stop(who + " was destroyed during the walk" + (watch.change.empty() ? "" : " (" + watch.change + ")"));
    };

    const double started = ctx.clock();
    std::vector<Vec3> path;
    for (;;) {
        if (!player) return gone(playerName);
        if (!toPoint && !target) return gone(name);
        Vec3 at = player->transform().position();
        Vec3 goal = toPoint ? point : target->transform().position();
        if (horizontalDistance(at, goal) <= within) break;
        if (ctx.clock() - started >= timeout) {
            char buf[160];
            std::snprintf(buf, sizeof buf, " within %.2f m in %.1f s: still %.2f m away, at ", within, timeout,
                          horizontalDistance(at, goal));
            return stop(player->name() + " did not reach " + name + buf + describe(at));
        }
        // The mesh is looked up each frame: a scene load brings its own. Without one the player
        // walks straight at the target.
        auto* nav = ctx.world.findSystem<NavigationSystem>();
        const NavMesh* mesh = nav ? nav->mesh() : nullptr;
        if (!mesh) {
            path.assign(1, goal);
        } else if (!planWalk(*mesh, at, goal, within, path)) {
            return stop("no path from " + describe(at) + " to " + name);
        }
        Input::setMoveAxis(stickAlong(*player, path));
        ctx.runFrame();
        watch.after(ctx.world, ctx.clock());
    }
    // Let go, and give the motor the frame it takes to stop: later steps find the player still.
    Input::setMoveAxis({0, 0});
    ctx.runFrame();
    return true;
}

Transform* eyeOf(GameObject& player, FirstPersonController& fp) {
    for (Transform* child : player.transform().children())
        if (Camera* c = child->gameObject().getComponentInChildren<Camera>()) return &c->transform();
    return fp.camera.get();
}

// Where to look on the target: the middle of its first collider, else its pivot.
Vec3 aimPoint(GameObject& target) {
    if (Collider* c = target.getComponent<Collider>()) return target.transform().transformPoint(c->center());
    return target.transform().position();
}

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

bool lookToward(StepContext& ctx) {
    GameObject* player = activePlayer(ctx);
    if (!player) return false;
    GameObject* target = stepTarget(ctx);
    if (!target) return false;
    const std::string name = ctx.step["target"].get<std::string>();
    auto* fp = player->getComponent<FirstPersonController>();
    if (!fp) {
        ctx.error = player->name() + " has no FirstPersonController to look with";
        return false;
    }
    auto* control = player->getComponent<UserControl>();
    if (!control || !control->isActiveAndEnabled()) {
        ctx.error = player->name() + "'s input controller is off: a drag on the look field does nothing";
        return false;
    }
    if (!fp->canMove()) {
        ctx.error = player->name() + " cannot turn while its body is kinematic";
        return false;
    }
    Transform* eye = eyeOf(*player, *fp);
    if (!eye) {
        ctx.error = player->name() + " has no camera to look through";
        return false;
    }
    const float sensitivity = fp->lookSensitivity;
    if (!(std::fabs(sensitivity) > 1e-6f)) {
        ctx.error = player->name() + "'s lookSensitivity is 0: a drag turns nothing";
        return false;
    }
    Vec3 aim = aimPoint(*target);
    // The body turns first (it carries the camera), then the camera pitches from where it is.
    Vec3 flat = aim - player->transform().position();
    Vec3 facing = player->transform().forward();
    if (std::hypot(flat.x, flat.z) > 1e-4f) {
        float want = std::atan2(flat.x, flat.z) * kRad2Deg;
        float have = std::atan2(facing.x, facing.z) * kRad2Deg;
        fp->look({wrapDegrees(want - have) / sensitivity, 0});
    }
    Vec3 toAim = aim - eye->position();
    float pitch = -std::atan2(toAim.y, std::hypot(toAim.x, toAim.z)) * kRad2Deg;  // looking up is negative
    if (float drag = (fp->pitch() - pitch) / sensitivity; std::fabs(drag) > 1e-6f) fp->look({0, drag});

    // The pitch limits, or a camera the motor does not pitch, leave the view off the target.
    Vec3 view = eye->forward().normalized(), wanted = (aim - eye->position()).normalized();
    float off = std::acos(clampf(dot(view, wanted), -1, 1)) * kRad2Deg;
    if (off > 1.0f) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f", off);
        ctx.error = player->name() + "'s view ends " + buf + " degrees off " + name +
                    " (beyond the pitch limits, or the FirstPersonController pitches another camera)";
        return false;
    }
    return true;
}

// "optional": true, as for a walk: a look that cannot be made ends there and prints why.
bool lookStep(StepContext& ctx) {
    if (lookToward(ctx)) return true;
    return ctx.step.value("optional", false) && endedShort(ctx, "look", ctx.error);
}

const bool registered = (ScenarioSteps::add("walk", walkStep, checkPlayerStep), ScenarioSteps::add("look", lookStep, checkPlayerStep), true);

}  // namespace

}  // namespace ph
