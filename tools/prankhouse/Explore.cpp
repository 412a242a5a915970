#include "tools/prankhouse/Explore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "antagonist/EnemySightNew.h"
#include "antagonist/HexmasterTasksController.h"
#include "core/GameManager.h"
#include "interaction/DoorOpenClose.h"
#include "interaction/PlayerTaskController.h"
#include "interaction/interactable.h"
#include "platform/core/Core.h"
#include "platform/core/Json.h"
#include "platform/core/Probes.h"
#include "platform/motor/UserControl.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/scenario/Runner.h"
#include "platform/scenario/Targets.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "tools/prankhouse/Play.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace ph {

namespace {

constexpr double kFps = 30;
// She may stand this long (seconds of game time) outside a routine task's own wait.
constexpr double kLongestStandStill = 30;
// How far (metres) she must move for it to count as moving, and how far beyond the walkable
// area the kid or an object may be before it has left the level.
constexpr float kMoved = 0.3f;
constexpr float kBoundsMargin = 1.5f;
constexpr float kBelowFloor = 1.0f;

std::string where(Vec3 v) {
    char buf[96];
    // Rounded first, and a negative zero made zero: no "-0.00" in the lines.
    auto r = [](float f) { return std::round(f * 100.0f) / 100.0f + 0.0f; };
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", r(v.x), r(v.y), r(v.z));
    return buf;
}

std::string seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", t);
    return buf;
}

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

GameObject* activePlayer(World& w) {
    for (GameObject* o : w.findGameObjectsWithTag("Player"))
        if (o->activeInHierarchy() && o->getComponent<UserControl>()) return o;
    return nullptr;
}

// The walkable area of a scene as its navigation surfaces lay it out: the box around every
// walkable triangle. Empty when the scene has none.
struct Bounds {
    bool valid = false;
    Vec3 min, max;
    bool holds(Vec3 p, float margin) const {
        return p.x >= min.x - margin && p.x <= max.x + margin && p.z >= min.z - margin && p.z <= max.z + margin &&
               p.y >= min.y - kBelowFloor;
    }
};

Bounds walkableBounds(Scene& scene) {
    NavGeometry g = NavigationSystem::gather(scene);
    Bounds b;
    for (size_t t = 0; t < g.areas.size(); ++t) {
        if (g.areas[t] != NavArea::Walkable) continue;
        for (int k = 0; k < 3; ++k) {
            Vec3 v = g.vertices[size_t(g.triangles[t * 3 + size_t(k)])];
            if (!b.valid) {
                b.min = b.max = v;
                b.valid = true;
            }
            b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
            b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
        }
    }
    return b;
}

// ---- The rules -------------------------------------------------------------------------------

// The rules every level keeps, checked at the end of every frame once a scenario's "watch" step
// has started them:
//   one outcome:  no win after a capture began, no capture after the win;
//   she moves:    she never stands still for more than 30 s of game time, except while one of
//                 her routine tasks runs its own wait or a timeline plays her;
//   nothing falls: no body falls below the lowest walkable floor;
//   in bounds:    the kid stays within the walkable area (and a margin around it);
//   no error:     nothing is logged at error level.
// Each rule fails once, with a line that says where and when; the explorer stops at the first.
class LevelWatch final : public System {
public:
    int order() const override { return 100000; }  // after every other system of the frame

    void start(ScenarioRun* run) { m_run = run; }
    bool failed() const { return m_failures > 0; }
    int64_t failedFrame() const { return m_failedFrame; }
    const std::string& firstFailure() const { return m_first; }

    void frameUpdate(World& w, float) override {
        if (!m_run) return;
        ++m_frame;
        checkErrors();
        if (&w.activeScene() != m_scene) sceneChanged(w);
        GameManager* gm = GameManager::Instance.get();
        EnemySightNew* her = m_her.get();
        if (!gm || !her) return;
        const double now = w.time().time;
        if (now >= m_nextRefresh) refresh(w, now);
        const bool won = gm->LevelCompletePanel && gm->LevelCompletePanel->activeInHierarchy();
        const bool lost = gm->LevelFailPanel && gm->LevelFailPanel->activeInHierarchy();
        checkOutcome(her, won, now);
        if (!won && !lost) checkStandStill(*her, now);
        checkFalls();
        checkBounds(w);
    }

private:
    void fail(const std::string& rule, const std::string& text) {
        if (std::find(m_broken.begin(), m_broken.end(), rule) != m_broken.end()) return;
        m_broken.push_back(rule);
        m_run->report(false, "watch " + rule + ": " + text);
        if (!m_failures++) {
            m_first = "watch " + rule + ": " + text;
            m_failedFrame = m_frame;
        }
    }

    void checkErrors() {
        std::string error;
        ProbeResult n = m_run->probe("log.count:error", error);
        int count = n && n->is_number_integer() ? n->get<int>() : 0;
        if (count > m_errors) fail("no error", "an error was logged (the log line above)");
        m_errors = count;
    }

    void sceneChanged(World& w) {
        m_scene = &w.activeScene();
        m_her = nullptr;
        m_captureAt = m_wonAt = -1;
        m_stillSince = -1;
        m_bounds = walkableBounds(w.activeScene());
        m_nextRefresh = -1;
        w.forEachObject([&](GameObject& o) {
            if (auto* e = o.getComponent<EnemySightNew>(); e && !m_her) m_her = Ref<EnemySightNew>(e);
        });
    }

    // The bodies, tasks and timelines of the scene; objects made later join at the next look.
    void refresh(World& w, double now) {
        m_bodies.clear();
        m_tasks.clear();
        m_directors.clear();
        w.forEachObject([&](GameObject& o) {
            if (auto* r = o.getComponent<Rigidbody>()) m_bodies.emplace_back(r);
            for (auto* t : o.getComponents<HexmasterTasksController>()) m_tasks.emplace_back(t);
            if (auto* d = o.getComponent<PlayableDirector>()) m_directors.emplace_back(d);
        });
        m_nextRefresh = now + 2.0;
    }

    void checkOutcome(EnemySightNew* her, bool won, double now) {
        if (her->state == states::ATTACK && m_captureAt < 0) m_captureAt = now;
        if (won && m_wonAt < 0) m_wonAt = now;
        if (m_wonAt >= 0 && m_captureAt >= 0 && m_captureAt < m_wonAt)
            fail("one outcome", "the level was won at game time " + seconds(m_wonAt) + " after a capture began at " + seconds(m_captureAt));
        if (m_wonAt >= 0 && m_captureAt >= 0 && m_captureAt >= m_wonAt && her->state == states::ATTACK)
            fail("one outcome", "a capture began at game time " + seconds(m_captureAt) + " after the level was won at " + seconds(m_wonAt));
    }

    // Her routine's own waits: a task's routine running, or a timeline playing her (a cutscene,
    // the treadmill).
    bool inOwnWait() const {
        for (auto& t : m_tasks)
            if (t && t->runningRoutines("PerformingTask") > 0) return true;
        for (auto& d : m_directors)
            if (d && d->isPlaying()) return true;
        return false;
    }

    void checkStandStill(EnemySightNew& her, double now) {
        const Vec3 at = her.transform().position();
        if (!her.alive || !her.gameObject().activeInHierarchy() || inOwnWait() || m_stillSince < 0 ||
            flatDistance(at, m_stillAt) > kMoved) {
            m_stillSince = now;
            m_stillAt = at;
            return;
        }
        if (now - m_stillSince > kLongestStandStill)
            fail("she moves", "she has stood still at " + where(at) + " since game time " + seconds(m_stillSince) + " (state " +
                                  std::string(enumName(her.state)) + ", no routine task waiting)");
    }

    void checkFalls() {
        if (!m_bounds.valid) return;
        for (auto& r : m_bodies) {
            Rigidbody* b = r.get();
            if (!b || !b->gameObject().activeInHierarchy()) continue;
            Vec3 p = b->transform().position();
            if (p.y < m_bounds.min.y - kBelowFloor)
                fail("nothing falls", scenarioName(b->gameObject()) + " fell below the floor: at " + where(p) +
                                          ", below the lowest walkable floor (y " + floorY() + ")");
        }
    }

    void checkBounds(World& w) {
        if (!m_bounds.valid) return;
        GameObject* kid = activePlayer(w);
        if (!kid) return;
        Vec3 p = kid->transform().position();
        if (!m_bounds.holds(p, kBoundsMargin))
            fail("in bounds", scenarioName(*kid) + " left the level at " + where(p) + ": the walkable area spans " +
                                  where(m_bounds.min) + " to " + where(m_bounds.max));
    }

    std::string floorY() const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "= %.2f", m_bounds.min.y + 0.0f);
        return buf;
    }

    static const char* enumName(states s) {
        switch (s) {
            case states::PATROL: return "PATROL";
            case states::CHASE: return "CHASE";
            case states::ATTACK: return "ATTACK";
            case states::TaskPerforming: return "TaskPerforming";
            case states::INVESTIGATE: return "INVESTIGATE";
            case states::Trapped: return "Trapped";
            case states::EShock: return "EShock";
            case states::Idle: return "Idle";
        }
        return "?";
    }

    ScenarioRun* m_run = nullptr;
    const Scene* m_scene = nullptr;
    Ref<EnemySightNew> m_her;
    Bounds m_bounds;
    std::vector<Ref<Rigidbody>> m_bodies;
    std::vector<Ref<HexmasterTasksController>> m_tasks;
    std::vector<Ref<PlayableDirector>> m_directors;
    double m_nextRefresh = -1;
    double m_captureAt = -1, m_wonAt = -1;
    double m_stillSince = -1;
    Vec3 m_stillAt;
    int m_errors = 0;
    int m_failures = 0;
    int64_t m_frame = 0, m_failedFrame = -1;
    std::string m_first;
    std::vector<std::string> m_broken;
};

// {"frame": 0, "do": "watch"}: the rules hold from this frame to the end of the scenario.
const bool g_watchStep = (ScenarioSteps::add("watch", [](StepContext& c) {
                              if (!c.run) {
                                  c.error = "the rules report through a scenario run, and this step runs outside one";
                                  return false;
                              }
                              c.world.system<LevelWatch>().start(c.run);
                              return true;
                          }),
                          true);

// ---- The random player -----------------------------------------------------------------------

// Plays as a new player might: after a pause (mostly short, now and then an idle spell) it walks
// to a reachable place (anywhere on the floor, up to something it can pick, use or open, which
// it then looks at and taps what is offered, or up to her), looks about, or taps one of the
// buttons a finger can reach. Every choice is a scenario step, decided from what the world shows
// at that frame; the steps are kept, so the run can be written out and replayed.
class RandomPlayer {
public:
    // `route`: the player's steps of a known way through the level (its winning scenario's
    // walks, taps and looks, each at its time), which the player follows with detours of its
    // own; empty for a player that only wanders.
    RandomPlayer(int level, uint32_t seed, double seconds, json route)
        : m_rng(uint32_t(level) * 1000003u ^ seed * 2654435761u), m_until(int64_t(seconds * kFps)), m_route(std::move(route)) {
        // Some players hardly leave the route, others wander off it often.
        m_detours = uniform(0.1, 0.5);
    }

    const json& steps() const { return m_steps; }
    // Why the player stopped: "time", "won", "lost" or "left for MainMenu"; empty while it plays.
    const std::string& end() const { return m_end; }

    std::optional<json> next(World& w, int64_t frame) {
        // The run plays the levels of the scene it began in (a restart, a skip or the next
        // level load it again); a tap that leaves it for the menus ends the run.
        if (!m_end.empty()) return std::nullopt;
        if (m_sceneName.empty()) m_sceneName = w.activeScene().name();
        if (frame >= m_until) m_end = "time";
        else if (w.activeScene().name() != m_sceneName) m_end = "left for " + w.activeScene().name();
        if (!m_end.empty()) return std::nullopt;
        // Once the level's complete or fail panel is up the player's part is over: it taps
        // nothing more and watches for three seconds (a second outcome would show there).
        if (GameManager* gm = GameManager::Instance.get()) {
            const bool won = gm->LevelCompletePanel && gm->LevelCompletePanel->activeInHierarchy();
            const bool lost = gm->LevelFailPanel && gm->LevelFailPanel->activeInHierarchy();
            if (won || lost) {
                json wait = {{"frame", frame + int64_t(3 * kFps)}, {"do", "input"}, {"move", {0, 0}}, {"look", {0, 0}}};
                m_steps.push_back(wait);
                m_end = won ? "won" : "lost";
                return wait;
            }
        }
        json step = m_acting ? act(w, frame) : pause(frame);
        m_acting = !m_acting;
        m_steps.push_back(step);
        return step;
    }

private:
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_rng); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // Lets go of the stick and the look drag, and waits.
    json pause(int64_t frame) {
        double wait = uniform(0, 1) < 0.12 ? uniform(3, 15) : uniform(0.2, 1.5);
        return {{"frame", frame + std::max<int64_t>(1, int64_t(wait * kFps))}, {"do", "input"}, {"move", {0, 0}}, {"look", {0, 0}}};
    }

    json act(World& w, int64_t frame) {
        // Having walked up to something and looked at it, the player looks at it, then taps
        // what it offers.
        if (!m_lookAt.empty()) {
            json look = {{"frame", frame}, {"do", "look"}, {"target", m_lookAt}, {"optional", true}};
            m_lookAt.clear();
            m_tapNext = true;
            return look;
        }
        if (m_next < m_route.size() && uniform(0, 1) >= m_detours)
            if (auto s = followRoute(w, frame)) return *s;
        double roll = uniform(0, 1);
        // With the game stopped (a panel, the pause) only the buttons do anything.
        if (m_tapNext || roll < 0.25 || w.time().timeScale <= 0) {
            m_tapNext = false;
            if (auto s = tap(w, frame)) return *s;
        }
        if (roll < 0.33)
            if (auto s = meetHer(w, frame)) return *s;
        if (roll < 0.55)
            if (auto s = approach(w, frame)) return *s;
        if (roll < 0.75)
            if (auto s = walk(w, frame)) return *s;
        if (roll < 0.88) return {{"frame", frame}, {"do", "input"}, {"look", {uniform(-12, 12), uniform(-3, 3)}}};
        return pause(frame);
    }

    // The route's next step, at its own time or, when detours made the player late, at once:
    // her routine keeps its own clock, so the route's times still say when a way is clear. Its
    // walks and looks may fall short after a detour; a tap on a button a finger cannot reach now
    // waits for a later turn, and after a few turns is given up.
    std::optional<json> followRoute(World& w, int64_t frame) {
        json step = m_route[m_next];
        const std::string kind = step["do"].get<std::string>();
        const double at = step.value("at", 0.0);
        const int64_t due = int64_t(std::ceil(at * kFps - 1e-6));
        // Not yet: the player waits for it, and decides again then, from what it sees then.
        if (due > frame) return json{{"frame", due}, {"do", "input"}, {"move", {0, 0}}, {"look", {0, 0}}};
        if (kind == "click") {
            GameObject* b = findTarget(w, step["target"].get<std::string>());
            if (!b || !w.system<UISystem>().fingerReach(*b).reaches) {
                if (++m_routeTries >= 4) {
                    ++m_next;
                    m_routeTries = 0;
                }
                return std::nullopt;
            }
        }
        m_routeTries = 0;
        ++m_next;
        step.erase("at");
        step["frame"] = frame;
        if (kind == "walk" || kind == "look") step["optional"] = true;
        return step;
    }

    // A button that came on offer a moment ago (PICK by a pickable, the panel that just opened)
    // is what a player taps; one on offer all along (the pause, the task) only now and then.
    std::optional<json> tap(World& w, int64_t frame) {
        std::vector<std::pair<std::string, double>> offered;
        auto& ui = w.system<UISystem>();
        for (Canvas* c : ui.canvasesInDrawOrder()) collectButtons(w, ui, c->gameObject(), offered);
        std::map<std::string, int64_t> seen;
        for (auto& [name, weight] : offered) {
            auto it = m_offeredSince.find(name);
            seen[name] = it == m_offeredSince.end() ? frame : it->second;
            if (frame - seen[name] < int64_t(10 * kFps)) weight = 8;
        }
        m_offeredSince = std::move(seen);
        if (offered.empty()) return std::nullopt;
        std::vector<double> weights;
        for (auto& o : offered) weights.push_back(o.second);
        size_t i = std::discrete_distribution<size_t>(weights.begin(), weights.end())(m_rng);
        return json{{"frame", frame}, {"do", "click"}, {"target", offered[i].first}};
    }

    void collectButtons(World& w, UISystem& ui, GameObject& o, std::vector<std::pair<std::string, double>>& out) {
        if (!o.activeInHierarchy()) return;
        if (Button* b = o.getComponent<Button>(); b && b->isInteractable() && ui.fingerReach(o).reaches) {
            std::string name = scenarioName(o);
            // Only a name that finds this very button again is written down.
            if (findTarget(w, name) == &o) out.emplace_back(name, 1.0);
        }
        for (Transform* ch : o.transform().children()) collectButtons(w, ui, ch->gameObject(), out);
    }

    // Something a player can do something with: a thing to pick up, a spot to use or put
    // something at, a door. The walk ends beside it; the look and the tap follow.
    std::optional<json> approach(World& w, int64_t frame) {
        std::vector<GameObject*> things;
        w.forEachObject([&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (auto& c : o.components()) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (b && b->enabled() &&
                    (dynamic_cast<interactable*>(b) || dynamic_cast<PlayerTaskController*>(b) || dynamic_cast<DoorOpenClose*>(b))) {
                    things.push_back(&o);
                    return;
                }
            }
        });
        while (!things.empty()) {
            size_t i = size_t(pick(int(things.size())));
            GameObject* thing = things[i];
            things.erase(things.begin() + long(i));
            std::string name = scenarioName(*thing);
            if (findTarget(w, name) != thing) continue;
            if (auto s = walkTo(w, frame, thing->transform().position(), 1.0f)) {
                m_lookAt = name;
                return s;
            }
        }
        return std::nullopt;
    }

    // A new player walks into the teacher now and then: she sees the kid, chases, captures, and
    // whatever else is under way meets that.
    std::optional<json> meetHer(World& w, int64_t frame) {
        EnemySightNew* her = w.findObjectOfType<EnemySightNew>();
        if (!her || !her->gameObject().activeInHierarchy()) return std::nullopt;
        std::string name = scenarioName(her->gameObject());
        if (findTarget(w, name) != &her->gameObject()) return std::nullopt;
        return json{{"frame", frame}, {"do", "walk"}, {"target", name}, {"within", 2.0}, {"timeout", 10}, {"optional", true}};
    }

    // Anywhere on the walkable floor.
    std::optional<json> walk(World& w, int64_t frame) {
        if (&w.activeScene() != m_scene) {
            m_scene = &w.activeScene();
            m_bounds = walkableBounds(w.activeScene());
        }
        if (!m_bounds.valid) return std::nullopt;
        for (int attempt = 0; attempt < 8; ++attempt) {
            Vec3 p{float(uniform(m_bounds.min.x, m_bounds.max.x)), float(m_bounds.max.y), float(uniform(m_bounds.min.z, m_bounds.max.z))};
            if (auto s = walkTo(w, frame, p, 20.0f)) return s;
        }
        return std::nullopt;
    }

    // A walk to the floor nearest `p` (within `reach` metres up or down), when the kid can get
    // there from where it stands.
    std::optional<json> walkTo(World& w, int64_t frame, Vec3 p, float reach) {
        GameObject* kid = activePlayer(w);
        auto* nav = w.findSystem<NavigationSystem>();
        const NavMesh* mesh = nav ? nav->mesh() : nullptr;
        if (!kid || !mesh) return std::nullopt;
        std::optional<Vec3> goal = mesh->nearestPoint(p, {1.5f, reach, 1.5f});
        if (!goal) return std::nullopt;
        std::vector<Vec3> path;
        bool partial = false;
        if (!mesh->findPath(kid->transform().position(), *goal, path, &partial) || partial || path.empty()) return std::nullopt;
        auto round2 = [](float v) { return std::round(v * 100.0f) / 100.0f; };
        return json{{"frame", frame},
                    {"do", "walk"},
                    {"to", {round2(goal->x), round2(goal->y), round2(goal->z)}},
                    {"within", 0.6},
                    {"timeout", std::round(uniform(6, 20))},
                    {"optional", true}};
    }

    std::mt19937 m_rng;
    int64_t m_until;
    std::string m_end;
    bool m_acting = false;
    json m_steps = json::array();
    const Scene* m_scene = nullptr;
    std::string m_sceneName;
    Bounds m_bounds;
    std::map<std::string, int64_t> m_offeredSince;  // when each button on offer came on offer
    json m_route;
    double m_detours = 0.3;     // the share of turns spent off the route
    size_t m_next = 0;          // the route's next step
    int m_routeTries = 0;       // turns the route's next tap has waited for its button
    std::string m_lookAt;   // what the last walk went up to
    bool m_tapNext = false;
};

// ---- Runs ------------------------------------------------------------------------------------

const char* characterName(int c) { return c ? "girl" : "boy"; }

json header(int level, uint32_t seed, int character) {
    return {{"description", "A random player's run of level " + std::to_string(level) + " (the " + characterName(character) +
                                ", seed " + std::to_string(seed) + "), written by prankhouse explore: the rules every level keeps, "
                                "checked at every frame."},
            {"scene", "content/scenes/GamePlay.json"},
            {"prefs", {{"CurrentLevel", level - 1}, {"UnlockedLevel", level - 1}, {"CurrentCharacter", character}}},
            {"seed", seed},
            {"fps", kFps},
            {"steps", json::array({{{"frame", 0}, {"do", "watch"}}})}};
}

struct RunOutcome {
    bool failed = false;
    std::string failure;
    std::string file;
    std::string output;
    double seconds = 0;
    size_t steps = 0;
    std::string end;
    bool replayed = false;  // the written file, run again, fails the same way
};

// The player's own steps of the level's winning scenario (its checks left out), in order.
json winningRoute(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "/tests/scenarios/levels/level%02d_win.json", level);
    std::string error;
    std::optional<json> doc = loadJsonFile(std::string(PRANKHOUSE_SOURCE_DIR) + name, error);
    json route = json::array();
    if (!doc || !doc->contains("steps") || !(*doc)["steps"].is_array()) return route;
    for (const json& s : (*doc)["steps"]) {
        const std::string kind = s.value("do", "");
        if ((kind == "walk" || kind == "click" || kind == "look" || kind == "press" || kind == "release" || kind == "input") &&
            s.contains("at"))
            route.push_back(s);
    }
    return route;
}

// Two players in three follow the level's winning route with detours; the third only wanders.
bool followsRoute(uint32_t seed) { return seed % 3 != 0; }

RunOutcome runOne(int level, uint32_t seed, const ExploreOptions& o) {
    const int character = int(seed % 2);
    RandomPlayer player(level, seed, o.seconds, followsRoute(seed) ? winningRoute(level) : json::array());
    json sc = header(level, seed, character);
    std::ostringstream out;
    ScenarioRunner runner(out);
    int64_t frames = 0;
    int64_t failedFrame = -1;
    std::string firstFailure;
    // The run stops at the first broken rule: no more frames, no more steps.
    auto broken = [&](World& w) {
        auto* watch = w.findSystem<LevelWatch>();
        if (!watch || !watch->failed()) return false;
        failedFrame = watch->failedFrame();
        firstFailure = watch->firstFailure();
        return true;
    };
    runner.setFrameHook([&](World& w, double clock) {
        frames = int64_t(std::llround(clock * kFps));
        return !broken(w);
    });
    runner.setStepSource([&](World& w, int64_t frame) -> std::optional<json> {
        if (broken(w)) return std::nullopt;
        std::optional<json> s = player.next(w, frame);
        if (s && o.verbose) out << "step " << s->dump() << "\n";
        return s;
    });
    ScenarioResult r = runner.run(sc, PRANKHOUSE_SOURCE_DIR, "explore level " + std::to_string(level) + " seed " + std::to_string(seed));
    RunOutcome res;
    res.output = out.str();
    res.seconds = double(frames) / kFps;
    res.steps = player.steps().size();
    res.end = player.end();
    res.failed = r.failed > 0 || r.malformed || failedFrame >= 0;
    if (!res.failed) return res;
    res.failure = firstFailure;
    if (res.failure.empty()) {
        std::istringstream lines(res.output);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" FAIL ") != std::string::npos || line.rfind("error:", 0) == 0) {
                res.failure = line;
                break;
            }
    }
    // The scenario that repeats it: the same start, the player's steps, and a last look at the
    // frame the rule broke, so the replay runs up to it.
    json file = sc;
    for (auto& s : player.steps()) file["steps"].push_back(s);
    if (failedFrame >= 0) file["steps"].push_back({{"frame", failedFrame + 1}, {"do", "print"}, {"probe", "time.time"}});
    fs::path dir = o.out.empty() ? fs::path("explore") : fs::path(o.out);
    std::error_code ec;
    fs::create_directories(dir, ec);
    res.file = (dir / ("level" + std::to_string(level) + "-seed" + std::to_string(seed) + ".json")).string();
    {
        std::ofstream f(res.file);
        f << file.dump(1) << "\n";
        if (!f.good()) {
            res.failure += " (and its scenario could not be written to " + res.file + ")";
            res.file.clear();
            return res;
        }
    }
    // Played again from the file, the run must break the same rule: otherwise the file does not
    // show the fault and the explorer says so.
    std::ostringstream again;
    ScenarioRunner replay(again);
    replay.runFile(res.file);
    const std::string& text = firstFailure.empty() ? res.failure : firstFailure;
    res.replayed = !text.empty() && again.str().find(text) != std::string::npos;
    return res;
}

}  // namespace

bool parseExploreOptions(const std::vector<std::string>& args, ExploreOptions& o, std::string& error) {
    const auto whole = parseWholeNumber;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--level") {
            if (!value(v)) return false;
            if (!whole(v, 1, 10, n)) {
                error = "--level takes a level number from 1 to 10";
                return false;
            }
            o.levels.push_back(int(n));
        } else if (a == "--seeds") {
            if (!value(v)) return false;
            if (!whole(v, 1, 100000, n)) {
                error = "--seeds takes a number of runs per level from 1 to 100000";
                return false;
            }
            o.seeds = int(n);
        } else if (a == "--first-seed") {
            if (!value(v)) return false;
            if (!whole(v, 0, 999999999, n)) {
                error = "--first-seed takes a whole number from 0 to 999999999";
                return false;
            }
            o.firstSeed = uint32_t(n);
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!whole(v, 1, 86400, n)) {
                error = "--seconds takes the longest a run plays, 1 to 86400 seconds";
                return false;
            }
            o.seconds = double(n);
        } else if (a == "--out") {
            if (!value(o.out)) return false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--fail-status") {
            if (!value(v)) return false;
            if (!whole(v, 1, 125, n)) {
                error = "--fail-status takes an exit status from 1 to 125";
                return false;
            }
            o.failStatus = int(n);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

int explore(const ExploreOptions& o) {
    std::vector<int> levels = o.levels;
    if (levels.empty())
        for (int l = 1; l <= 10; ++l) levels.push_back(l);
    int passed = 0, failed = 0;
    std::vector<std::string> tallies;
    for (int level : levels) {
        int broke = 0;
        std::map<std::string, int> ends;
        for (int k = 0; k < o.seeds; ++k) {
            const uint32_t seed = o.firstSeed + uint32_t(k);
            RunOutcome r = runOne(level, seed, o);
            if (o.verbose) std::cout << r.output;
            char head[160];
            std::snprintf(head, sizeof head, "explore: level %d seed %u (%s, %s): ", level, seed, characterName(int(seed % 2)),
                          followsRoute(seed) ? "the route with detours" : "wandering");
            if (!r.failed) {
                ++passed;
                ++ends[r.end];
                std::printf("%sok, %.1f s, %zu steps, ended: %s\n", head, r.seconds, r.steps, r.end.c_str());
            } else {
                ++failed;
                ++broke;
                std::printf("%sFAIL at %.1f s: %s\n", head, r.seconds, printable(r.failure).c_str());
                if (!r.file.empty())
                    std::printf("  replay: prankhouse run %s%s\n", r.file.c_str(),
                                r.replayed ? "" : "  (the replay did not break the same rule: the run is not repeatable)");
            }
            std::fflush(stdout);
        }
        std::string tally = "explore: level " + std::to_string(level) + ": " + std::to_string(o.seeds) + " runs, " +
                            std::to_string(broke) + " broke a rule";
        for (auto& [end, n] : ends) tally += ", " + std::to_string(n) + " ended " + end;
        tallies.push_back(tally);
    }
    for (auto& t : tallies) std::printf("%s\n", t.c_str());
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? o.failStatus : 0;
}

}  // namespace ph
