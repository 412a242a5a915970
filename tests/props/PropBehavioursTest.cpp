/*
 * Drives small scene behaviours through one table of cases and checks what a player would see at
 * chosen moments. A row holds a scene as JSON, a look function that boils the scene down to a
 * short string, and a list of timed steps. For a row the test loads the scene into a fresh World,
 * ticks it frame by frame up to a step's moment, lets the step act, optionally runs frames at time
 * scale 0, and compares the look with the expected text. Prefs, the random generator and
 * ArrowLookAt::Instance outlive a World, so they are set again before each scene loads.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Widgets.h"
#include "props/ArrowLookAt.h"
#include "props/ClearShot.h"
#include "props/ParticlesManager.h"
#include "props/Rotator.h"
#include "props/SPAWNER.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

// Counts how often the scene's event list completed the task.
class TaskCounter : public Behaviour {
public:
    // Public so that paintLook can read it straight from the component; 0 means the event list has
    // not run yet.
    int done = 0;
    void Count() { ++done; }
};

}  // namespace

// The quoted names are what scene JSON uses: the PaintController row creates a "TestTaskCounter"
// and its TaskDoneEvent calls "Count". Renaming either string means changing that row too.
PH_REGISTER_TYPE(TaskCounter, "TestTaskCounter", ph::Behaviour) { t.op("Count", &TaskCounter::Count); }

namespace {

// Writes only the start of a PNG: the 8-byte signature, then the IHDR chunk's length (13), its
// name, and a width and height of 4 each. There is no pixel data, so these files serve code that
// needs a path or a size, not code that decodes the picture.
void writePng(const std::string& dir, const std::string& path) {
    auto full = std::filesystem::path(dir) / path;
    // An ofstream does not create folders, so "sprites/" and "textures/" must exist before the
    // open; calling this again for a folder that is already there does no harm.
    std::filesystem::create_directories(full.parent_path());
    const unsigned char b[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 4};
    // Binary mode keeps the newline bytes in the signature from being translated on platforms that
    // do so. The stream is a temporary, so the file is flushed and closed by the end of this
    // statement.
    std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(b), sizeof b);
}

// The materials, pictures and animator controllers the props below are made of.
class PropContent {
public:
    PropContent() {
        // File name and material name are kept equal, so a look that prints drawnMaterial(0)->name
        // shows directly which file was used: "on B" means materials/B.json.
        for (const char* m : {"A", "B", "C", "X"})
            content.write(std::string("materials/") + m + ".json", json{{"material", m}});
        // The one material here with a texture. Two objects in the TextureChanger row use it,
        // which shows whether a change to one of them leaks into the other.
        content.write("materials/plain.json", json{{"material", "Plain"}, {"textures", {{"_MainTex", "textures/plain.png"}}}});
        for (const char* p : {"sprites/s0.png", "sprites/s1.png", "sprites/s2.png", "sprites/s3.png", "textures/plain.png",
                              "textures/paint.png"})
            writePng(content.dir(), p);
        // Builds a controller with a single looping state and a bool "Dance". The three made from
        // it differ only in name, since the rows care about which controller an Animator holds or
        // whether "Dance" is set, not about the motion. json::array spells out the lists because
        // nlohmann otherwise guesses between array and object from the shape of the braces.
        auto walk = [](const char* name) {
            return json{{"controller", name}, {"parameters", json::array({{{"name", "Dance"}, {"type", "bool"}}})},
                        {"layers", json::array({{{"name", "Base"}, {"default", "Walk"},
                                                 {"states", json::array({{{"name", "Walk"}, {"loop", true}}})}}})}};
        };
        content.write("controllers/walk_f.json", walk("WalkF"));
        content.write("controllers/walk_m.json", walk("WalkM"));
        content.write("controllers/own.json", walk("Own"));
        // Made for the LayerWeight row. "Arms" is layer 1 and starts at weight 0, and only the
        // "Carrying" state has the LayerWeight behaviour, so a weight of 1.0 after the "Carry"
        // trigger shows that entering the state did it. "Drop" leads back to "Idle", which has no
        // behaviour, so the weight is expected to stay at 1.0.
        content.write("controllers/carry.json", json::parse(R"({"controller": "Carry",
            "parameters": [{"name": "Carry", "type": "trigger"}, {"name": "Drop", "type": "trigger"}],
            "layers": [
              {"name": "Base", "default": "Idle", "states": [
                {"name": "Idle", "loop": true, "transitions": [{"to": "Carrying", "conditions": [{"param": "Carry"}]}]},
                {"name": "Carrying", "loop": true, "behaviours": [{"type": "LayerWeight"}],
                 "transitions": [{"to": "Idle", "conditions": [{"param": "Drop"}]}]}]},
              {"name": "Arms", "weight": 0, "default": "Hold", "states": [{"name": "Hold", "loop": true}]}]})"));
    }
    // One content folder serves the whole table. The test creates its PropContent ahead of the
    // loop, so the folder's owner outlives every World that loads from it.
    ph::test::TempContent content;
};

// What looks and acts get to work with: lookups by id in the running world, and a way to fire
// events. It holds a reference, so it must not outlive the World it was made from; the test makes
// one per case, just after that World.
struct Stage {
    World& w;
    // Throws on an unknown id instead of handing back null, so a mistyped id in a row ends the
    // test with the id in the message rather than a crash. For an object that is expected to
    // vanish, count by name with liveCopiesNamed instead.
    GameObject& obj(const std::string& id) {
        GameObject* o = w.activeScene().findById(id);
        if (!o) throw std::runtime_error("no object #" + id);
        return *o;
    }
    // Goes through obj(), so an unknown id and an object without the component give different
    // messages.
    template <class T> T& get(const std::string& id) {
        T* c = obj(id).getComponent<T>();
        if (!c) throw std::runtime_error("no component on #" + id);
        return *c;
    }
    // Fires an event list written as content writes one.
    void fire(const json& calls) {
        // Ties the ids in the JSON to objects of the scene that is active at the time of the call.
        // An id that is not found is passed on as whatever findById returns, without a throw here.
        struct Resolver final : RefResolver {
            Scene& s;
            explicit Resolver(Scene& sc) : s(sc) {}
            GameObject* object(std::string_view id) const override { return s.findById(id); }
        } resolver(w.activeScene());
        std::vector<std::string> errors;
        // The check and the caller share the errors vector through this pointer, so it has to be
        // filled in before check() runs.
        CheckContext check;
        check.file = "event";
        check.errors = &errors;
        // Validation comes before reading, so a malformed list throws its first message here and
        // none of its calls run. The fallback text covers a refusal that left no message, where
        // errors[0] would be out of range.
        if (!codecOf<EventList>().check(calls, check)) throw std::runtime_error(errors.empty() ? "bad event list" : errors[0]);
        EventList list;
        ReadContext rc{&resolver};
        codecOf<EventList>().read(calls, &list, rc);
        // Runs the calls before fire() returns. A step that fires and looks in one go therefore
        // sees their direct effect, with no frame in between.
        list.invoke();
    }
};

// One moment of a case. The order is fixed by the test loop: tick up to `at`, run act, run the
// paused frames, then look.
struct Step {
    // Steps must be in rising order, as the world is only ticked forwards. Two steps may share a
    // moment: the second then gets no ordinary frames, which is how a row looks, pauses at 0.5 s
    // and looks again at 0.5 s.
    double at;            // seconds of game time
    std::string expect;   // what a player sees then; empty: nothing to look at
    std::function<void(Stage&)> act = {};  // done at that moment, before looking
    // Counted in frames because game time does not move during them. At 60 fps, 600 frames are ten
    // seconds of waiting for the player and none for the scene.
    int pausedFrames = 0;  // frames run at time scale 0 before looking
};

// A row of the table. behaviour and trigger only label failures; what is really tested comes from
// objects, look and steps.
struct Case {
    const char* behaviour;
    const char* trigger;
    const char* objects;  // the scene's objects, as a content file writes them
    // Returns everything the row cares about as one string, so a single comparison covers several
    // facts and a failure prints the whole state.
    std::function<std::string(Stage&)> look;
    std::vector<Step> steps;
    // Sets the length of a tick. It matters to behaviours that step per frame: Rotator at speed 3
    // reaches yaw 90 in half a second at 60 fps, but 45 at 30 fps.
    int fps = 60;
    // Runs after Prefs has been reset and before the scene loads, so a component can find a stored
    // value when it starts. It follows fps in the struct, which is why a row that sets it must
    // also write out 60.
    std::function<void()> before = {};
};

// The format must take exactly one double. Output longer than 63 characters is cut off, not
// overrun.
std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string vec(Vec3 v) {
    auto tidy = [](float f) { return std::abs(f) < 0.05f ? 0.0 : double(f); };  // no "-0.0"
    char b[96];
    std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", tidy(v.x), tidy(v.y), tidy(v.z));
    return b;
}

// Compares by distance instead of equality, because directions derived from rotations carry
// rounding errors.
bool same(Vec3 a, Vec3 b) { return (a - b).length() < 1e-3f; }

// Leaves alpha out, since Trails dims and lights sprites through it: a dimmed red marker is still
// "red". A colour that is not clearly one of the three, such as white, gives "?".
std::string colourName(Color c) {
    if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f) return "red";
    if (c.g > 0.9f && c.r < 0.1f && c.b < 0.1f) return "green";
    if (c.b > 0.9f && c.r < 0.1f && c.g < 0.1f) return "blue";
    return "?";
}

// A chain of three markers whose front sprites start red, green and blue.
const char* kChain = R"([{"id": "chain", "components": [{"type": "Trails", "time": 0.3}], "children": [
    {"name": "m0", "children": [{"components": [{"type": "SpriteRenderer", "color": [1, 0, 0, 1]}]},
                               {"components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 1]}]}]},
    {"name": "m1", "children": [{"components": [{"type": "SpriteRenderer", "color": [0, 1, 0, 1]}]},
                               {"components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 1]}]}]},
    {"name": "m2", "children": [{"components": [{"type": "SpriteRenderer", "color": [0, 0, 1, 1]}]},
                               {"components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 1]}]}]}]}])";

// "F1 | red red blue": the lit sprite(s), then every marker's front colour; "!" marks a sprite
// that is neither lit (alpha 1) nor dimmed (alpha 0.6).
std::string trailsLook(Stage& s) {
    // Relies on the shape of kChain: child i is a marker, its child 0 the front sprite and its
    // child 1 the back. The light visits F0, B0, F1, B1, F2, B2 for 0.3 s each, so a round takes
    // 1.8 s and the step at 1.81 s expects F0 again.
    Transform& chain = s.obj("chain").transform();
    std::string lit, fronts;
    for (int i = 0; i < chain.childCount(); ++i)
        for (int side = 0; side < 2; ++side) {
            Color c = chain.child(i)->child(side)->gameObject().getComponent<SpriteRenderer>()->color;
            // Collects each sprite at full alpha instead of stopping at the first, so two lit at
            // once would read "F0 B0" and fail the comparison.
            if (std::abs(c.a - 1.0f) < 1e-4f) lit += (lit.empty() ? "" : " ") + std::string(side ? "B" : "F") + std::to_string(i);
            else if (std::abs(c.a - 0.6f) > 1e-4f) lit += "!";
            if (side == 0) fronts += " " + colourName(c);
        }
    return lit + " |" + fronts;
}

double angleBetween(Vec3 a, Vec3 b) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN;
    // the clamp keeps nearly parallel vectors at 0 degrees.
    return std::acos(clampf(dot(a.normalized(), b.normalized()), -1, 1)) * kRad2Deg;
}

// Measures from the object's current position to the target's, so it stays right after either has
// moved. It says nothing about roll, only where forward points.
std::string facing(Stage& s, const char* who, const char* target) {
    Transform& t = s.obj(who).transform();
    Vec3 to = s.obj(target).transform().position() - t.position();
    return angleBetween(t.forward(), to) < 0.05 ? "facing" : "not facing";
}

void setFill(Stage& s, float f) { s.get<Image>("picture").setFillAmount(f); }

// The listener count is there to catch a behaviour that subscribes again on each frame: several
// frames run between the fill of 0.61 at 0.2 s and the look at 0.25 s, and one listener is
// expected.
std::string paintLook(Stage& s) {
    GameObject& b = s.obj("done");
    return std::string("button ") + (b.activeSelf() ? "on" : "off") + ", listeners " +
           std::to_string(b.getComponent<Button>()->listenerCount()) + ", done " +
           std::to_string(s.get<TaskCounter>("counter").done);
}

// Cuts the folder and the extension off the path: in "controllers/walk_f.json" the slash is at 11
// and the dot at 18, so 6 characters from 12 remain, "walk_f".
std::string controllerName(Stage& s, const std::string& id) {
    std::string p = s.get<Animator>(id).controller.path();
    return p.substr(p.rfind('/') + 1, p.rfind('.') - p.rfind('/') - 1);
}

// Matches the exact name and skips whatever is inactive in the hierarchy. An inactive template is
// thus not counted, while an active copy that keeps the template's name is.
int liveCopiesNamed(Stage& s, const std::string& name) {
    int n = 0;
    s.w.forEachObject([&](GameObject& o) {
        if (o.name() == name && o.activeInHierarchy()) ++n;
    });
    return n;
}

}  // namespace

// Every prop: what sets it off, when, and what a player sees; each timed one across a pause.
TEST(PropBehaviours, Table) {
    PropContent assets;
    // The RandomRotate look needs the rotation from its previous call. std::function copies its
    // lambda, so the memory lives behind a shared pointer that the copies have in common.
    auto deviceRotation = std::make_shared<Quat>();
    // Timed rows look just before and just after a change: with a time of 0.5, ChangeMaterial
    // still shows X at 0.45 s and shows A at 0.51 s. Pauses sit between two changes, so a
    // behaviour that counted paused frames would be caught at the next look. The steps at 0.45 s
    // in the Trails row add 60 such frames and still expect the change at 0.6 s.
    const Case cases[] = {
        {"Trails", "each activation; every `time` s", kChain, trailsLook,
         {{0.01, "F0 | red green blue"},
          {0.31, "B0 | red green blue"},
          {0.45, "B0 | red green blue", {}, 60},
          {0.61, "F1 | red red blue"},  // the lit colour travels with the light
          {0.91, "B1 | red red blue"},
          {1.21, "F2 | red red red"},
          {1.51, "B2 | red red red"},
          {1.81, "F0 | red red red"},  // and wraps round
          {2.11, "B0 | red red red"},
          {2.2, "", [](Stage& s) { s.obj("chain").setActive(false); }},
          {2.3, "F0 | red red red", [](Stage& s) { s.obj("chain").setActive(true); }},  // starts over
          {2.55, "F0 | red red red"},
          {2.61, "B0 | red red red"}}},
        {"ChangeMaterial", "when it starts; every `time` s",
         R"([{"id": "sign", "components": [{"type": "MeshRenderer", "enabled": false, "material": "materials/X.json"},
              {"type": "ChangeMaterial", "time": 0.5, "material": ["materials/A.json", "materials/B.json", "materials/C.json"]}]}])",
         [](Stage& s) {
             // The scene file has this renderer disabled, so "on" in the first step shows that the
             // behaviour switched it on, while X shows that it has not yet replaced the material.
             Renderer& r = s.get<MeshRenderer>("sign");
             return std::string(r.enabled() ? "on " : "off ") + r.drawnMaterial(0)->name;
         },
         {{0.01, "on X"},
          {0.45, "on X"},
          {0.51, "on A"},
          {0.8, "on A", {}, 60},
          {1.01, "on B"},
          {1.51, "on C"},
          {1.99, "on C"},  // one frame's wait after the last entry, then 0.5 s again
          {2.05, "on A"},
          {2.1, "", [](Stage& s) { s.obj("sign").setActive(false); }},
          {3.5, "on A", [](Stage& s) { s.obj("sign").setActive(true); }}}},  // it started once, at the start
        {"TextureChanger", "AddTexture(texture) from an event list",
         R"([{"id": "wardrobe", "components": [{"type": "SkinnedMeshRenderer", "materials": ["materials/X.json", "materials/plain.json"]},
                                            {"type": "TextureChanger", "MaterialIndex": 1}]},
             {"id": "other", "components": [{"type": "MeshRenderer", "material": "materials/plain.json"}]}])",
         [](Stage& s) {
             // Reads slot 1 because MaterialIndex is 1. The second object draws with the same
             // material file and must keep its old texture, so the new one may reach the
             // wardrobe's renderer only.
             return s.get<SkinnedMeshRenderer>("wardrobe").drawnMaterial(1)->mainTexture() + " / " +
                    s.get<MeshRenderer>("other").drawnMaterial(0)->mainTexture();
         },
         {{0.05, "textures/plain.png / textures/plain.png"},
          {0.1, "textures/paint.png / textures/plain.png", [](Stage& s) {
               s.fire(json::parse(R"([{"target": "#wardrobe", "component": "TextureChanger", "call": "AddTexture",
                                       "arg": {"texture": "textures/paint.png"}}])"));
           }}}},
        {"GifAnimation", "per frame, 10 pictures a second of game time",
         R"([{"id": "picture", "components": [{"type": "Image"}]},
             {"id": "gif", "components": [{"type": "GifAnimation", "animateImageObj": "#picture",
               "animatedImages": ["sprites/s0.png", "sprites/s1.png", "sprites/s2.png", "sprites/s3.png"]}]}])",
         [](Stage& s) { return s.get<Image>("picture").sprite.path(); },
         {{0.05, "sprites/s0.png"},
          {0.15, "sprites/s1.png"},
          {0.35, "sprites/s3.png"},
          {0.45, "sprites/s0.png"},
          {1.25, "sprites/s0.png"},  // 12 mod 4
          {1.35, "sprites/s1.png"},
          {1.37, "sprites/s1.png", {}, 60}}},
        {"PaintController", "per frame until done; the button's tap",
         R"([{"id": "picture", "components": [{"type": "Image", "fillAmount": 0}]},
             {"id": "done", "active": false, "components": [{"type": "Button"}]},
             {"id": "counter", "components": [{"type": "TestTaskCounter"}]},
             {"id": "paint", "components": [{"type": "PaintController", "image": "#picture", "button": "#done",
               "TaskDoneEvent": [{"target": "#counter", "component": "TestTaskCounter", "call": "Count"}]}]}])",
         paintLook,
         {{0.1, "", [](Stage& s) { setFill(s, 0.6f); }},
          {0.15, "button off, listeners 0, done 0"},  // 0.6 is not enough
          {0.2, "", [](Stage& s) { setFill(s, 0.61f); }},
          {0.25, "button on, listeners 1, done 0"},
          {0.3, "", [](Stage& s) {
               // The fill is already past the threshold and the listener in place since the step
               // at 0.25 s, so the click is heard at once. The click at 0.4 s finds the listener
               // still there, yet the count must stay at 1.
               setFill(s, 1.0f);
               s.get<Button>("done").click();
           }},
          {0.35, "button on, listeners 1, done 1"},
          {0.4, "button on, listeners 1, done 1", [](Stage& s) { s.get<Button>("done").click(); }}}},
        {"Rotator", "per frame, a step per frame (60 fps)",
         R"([{"id": "fan", "rotation": [10, 0, 5], "components": [{"type": "Rotator", "curve": [[0, 1]], "speed": 3}]}])",
         [](Stage& s) {
             Vec3 e = s.obj("fan").transform().eulerAngles();
             // remainder() maps angles to the range around 0, so 359.995 counts as level just as
             // 0.005 does. The fan starts tilted by 10 and 5 degrees, which the behaviour is
             // expected to clear.
             bool level = std::abs(std::remainder(e.x, 360.0)) < 0.01 && std::abs(std::remainder(e.z, 360.0)) < 0.01;
             // Yaw and clock are shown together because they part company in a pause: 30 frames of
             // 3 degrees take yaw from 90 to 180 while time stays at 0.50.
             return fmt("yaw %.0f", e.y) + (level ? " level" : " tilted") +
                    fmt(" time %.2f", s.get<Rotator>("fan").time);
         },
         {{0.5, "yaw 90 level time 0.50"},
          {0.5, "yaw 180 level time 0.50", {}, 30},  // the clock stands still, the step goes on
          {1.0, "yaw 270 level time 1.00"}}},
        {"Rotator", "per frame, a rising curve (60 fps)",
         R"([{"id": "fan", "components": [{"type": "Rotator", "curve": [[0, 0], [1, 60]], "speed": 1}]}])",
         [](Stage& s) { return fmt("yaw %.0f", s.obj("fan").transform().eulerAngles().y); },
         // Frame i steps by curve(i/60) = i degrees: 1 + 2 + ... + 30 = 465 after half a second;
         // paused, the curve stays at 0.5 and each frame still steps by 30; then frames 31 to 60.
         {{0.5, "yaw 105"}, {0.5, "yaw 285", {}, 30}, {1.0, "yaw 210"}}},
        {"Rotator", "per frame, a step per frame (30 fps)",
         R"([{"id": "fan", "components": [{"type": "Rotator", "curve": [[0, 1]], "speed": 3}]}])",
         [](Stage& s) { return fmt("yaw %.0f", s.obj("fan").transform().eulerAngles().y); },
         {{0.5, "yaw 45"}},
         30},
        {"RandomRotate", "per frame",
         R"([{"id": "jelly", "components": [{"type": "RandomRotate"}]}, {"id": "still", "components": [{"type": "RandomRotate", "range": 0}]}])",
         [deviceRotation](Stage& s) {
             Quat now = s.obj("jelly").transform().rotation();
             // Compares with the pose of the previous look and then replaces it, so this look has
             // a side effect and must be called once per step, as the test loop does.
             bool moved = angle(now, *deviceRotation) > 1e-3f;
             *deviceRotation = now;
             // This object starts unrotated, so with a range of 0 it must still be at the
             // identity, not merely unchanged since the last look.
             bool stillMoved = angle(s.obj("still").transform().rotation(), Quat::identity()) > 1e-3f;
             return std::string(moved ? "wobbles" : "holds") + (stillMoved ? ", range 0 wobbles" : ", range 0 holds");
         },
         {{0.1, "wobbles, range 0 holds"}, {0.2, "wobbles, range 0 holds", {}, 10}}},
        {"BaloonLookAt", "per frame from 6 s of game time",
         R"([{"id": "balloon", "components": [{"type": "BaloonLookAt", "target": "#kid"}]}, {"id": "kid", "position": [10, 0, 0]}])",
         [](Stage& s) { return facing(s, "balloon", "kid"); },
         {{3.0, "not facing", {}, 600},  // ten seconds of pause do not count
          {5.9, "not facing"},
          {6.02, "facing"},
          {6.5, "", [](Stage& s) { s.obj("kid").transform().setPosition({0, 3, -10}); }},
          {6.55, "facing"}}},
        {"BaloonLookAt", "TargetPlayer()",
         R"([{"id": "balloon", "components": [{"type": "BaloonLookAt", "target": "#kid"}]}, {"id": "kid", "position": [-4, 2, 1]}])",
         [](Stage& s) { return facing(s, "balloon", "kid"); },
         {{0.5, "not facing"},
          {0.5, "facing", [](Stage& s) {
               // The look follows with no frame in between, at 0.5 s and far short of the 6 s from
               // which the behaviour turns by itself, so the turn has to come from this call.
               s.fire(json::parse(R"([{"target": "#balloon", "component": "BaloonLookAt", "call": "TargetPlayer"}])"));
           }}}},
        {"Baloons", "when it starts (nothing stored)",
         R"([{"id": "b", "components": [{"type": "Baloons", "Baloon": ["#set0", "#set1"]}]},
             {"id": "set0", "active": false}, {"id": "set1", "active": false}])",
         [](Stage& s) {
             // Both sets are inactive in the scene file, so a name in the output means the
             // behaviour activated that set, and "-" that it left it alone.
             return std::string(s.obj("set0").activeSelf() ? "set0" : "-") + " " + (s.obj("set1").activeSelf() ? "set1" : "-");
         },
         {{0.05, "set0 -"}}},
        {"Baloons", "when it starts (CurentLevel 1 stored)",
         R"([{"id": "b", "components": [{"type": "Baloons", "Baloon": ["#set0", "#set1"]}]},
             {"id": "set0", "active": false}, {"id": "set1", "active": false}])",
         [](Stage& s) {
             return std::string(s.obj("set0").activeSelf() ? "set0" : "-") + " " + (s.obj("set1").activeSelf() ? "set1" : "-");
         },
         {{0.05, "- set1"}},
         60,
         [] { Prefs::setInt("CurentLevel", 1); }},
        {"ArrowLookAt", "when it starts; per frame",
         R"([{"id": "arrow", "components": [{"type": "ArrowLookAt", "Target": "#goal"}]}, {"id": "goal", "position": [3, 1, 4]}])",
         [](Stage& s) {
             // Compares addresses, so it must be this scene's component that registered itself.
             // The test loop clears Instance before loading, which keeps an earlier scene's arrow
             // from answering.
             bool registered = ArrowLookAt::Instance.get() == &s.get<ArrowLookAt>("arrow");
             return std::string(registered ? "registered, " : "unregistered, ") + facing(s, "arrow", "goal");
         },
         {{0.05, "registered, facing"},
          {0.1, "", [](Stage& s) { s.obj("goal").transform().setPosition({-5, 0, -2}); }},
          {0.15, "registered, facing"}}},
        {"FaceToCamera", "per frame",
         R"([{"id": "cam", "tag": "MainCamera", "rotation": [20, 45, 0], "components": [{"type": "Camera"}]},
             {"id": "sign", "position": [3, 0, 3], "components": [{"type": "FaceToCamera"}]}])",
         [](Stage& s) {
             Transform& c = s.obj("cam").transform();
             Transform& t = s.obj("sign").transform();
             // Forward alone would miss roll, and the second camera pose has 15 degrees of it. The
             // sign must take over the camera's orientation, not turn towards its position.
             return same(t.forward(), c.forward()) && same(t.up(), c.up()) ? "square to the camera" : "askew";
         },
         {{0.05, "square to the camera"},
          {0.1, "", [](Stage& s) { s.obj("cam").transform().setEulerAngles({-10, 200, 15}); }},
          {0.15, "square to the camera"}}},
        {"ParticlesManager", "ParticleInstantiate(template, position[, direction, offset])",
         R"([{"id": "fx", "components": [{"type": "ParticlesManager"}]},
             {"id": "sparks", "name": "Sparks", "active": false, "rotation": [0, 30, 0], "components": [{"type": "ParticleSystem"}]},
             {"id": "spot", "position": [1, 2, 3], "rotation": [0, 90, 0]}])",
         [](Stage& s) {
             // Ends up as the last matching object visited, so the second step relies on the newer
             // copy being visited after the older one. With no copy it stays null and the position
             // reads "-".
             GameObject* last = nullptr;
             s.w.forEachObject([&](GameObject& o) {
                 if (o.name() == "Sparks" && o.activeSelf()) last = &o;
             });
             std::string where = last ? vec(last->transform().position()) : "-";
             // The template is turned by 30 degrees and the spot by 90, so an identity rotation
             // shows that the copy took over neither.
             bool unrotated = last && angle(last->transform().rotation(), Quat::identity()) < 1e-3f;
             return std::to_string(liveCopiesNamed(s, "Sparks")) + " at " + where + (unrotated ? " unrotated" : "");
         },
         {{0.05, "0 at -"},
          {0.1, "1 at (1.0, 2.0, 3.0) unrotated",
           [](Stage& s) { s.get<ParticlesManager>("fx").ParticleInstantiate(&s.obj("sparks"), &s.obj("spot").transform()); }},
          {0.2, "2 at (1.0, 4.0, 3.0) unrotated", [](Stage& s) {
               // The offset is applied along the direction: (1, 2, 3) + 2 × (0, 1, 0) = (1, 4, 3).
               s.get<ParticlesManager>("fx").ParticleInstantiate(&s.obj("sparks"), &s.obj("spot").transform(), {0, 1, 0}, 2);
           }}}},
        {"ModelsAnimator", "its operations from event lists",
         R"([{"id": "hooks", "components": [{"type": "ModelsAnimator", "model": "#doll"}]},
             {"id": "shelf", "name": "Shelf", "position": [0, 1, 0], "children": [
               {"id": "doll", "position": [0, 0.5, 0], "components": [{"type": "Animator", "controller": "controllers/own.json"}]}]},
             {"id": "chair", "position": [2, 0, 5], "rotation": [0, 90, 0]},
             {"id": "bed", "position": [-3, 0.4, 1], "rotation": [0, 180, 0], "scale": [2, 2, 2]}])",
         [](Stage& s) {
             // Position and yaw are read in world space but scale is local. The doll therefore
             // starts at 1.5, its own 0.5 on a shelf at 1, and the parent's name tells whether an
             // operation left it in place in the hierarchy.
             Transform& d = s.obj("doll").transform();
             return std::string("Dance ") + (s.get<Animator>("doll").getBool("Dance") ? "on" : "off") + " at " +
                    vec(d.position()) + fmt(" yaw %.0f", d.eulerAngles().y) + " under " +
                    (d.parent() ? d.parent()->gameObject().name() : "none") + " scale " + vec(d.localScale());
         },
         {{0.05, "Dance off at (0.0, 1.5, 0.0) yaw 0 under Shelf scale (1.0, 1.0, 1.0)"},
          {0.1, "Dance on at (0.0, 1.5, 0.0) yaw 0 under Shelf scale (1.0, 1.0, 1.0)", [](Stage& s) {
               s.fire(json::parse(R"([{"target": "#hooks", "component": "ModelsAnimator", "call": "Animationtrue", "arg": "Dance"}])"));
           }},
          {0.2, "Dance off at (2.0, 0.0, 5.0) yaw 90 under Shelf scale (1.0, 1.0, 1.0)", [](Stage& s) {
               // Two calls in one list, so one look covers both. The doll must take over the
               // chair's pose but stay under the shelf at its own scale.
               s.fire(json::parse(R"([{"target": "#hooks", "component": "ModelsAnimator", "call": "Animationfalse", "arg": "Dance"},
                                      {"target": "#hooks", "component": "ModelsAnimator", "call": "ModelPositionAndRotation", "arg": "#chair"}])"));
           }},
          {0.3, "Dance off at (-3.0, 0.4, 1.0) yaw 180 under none scale (2.0, 2.0, 2.0)", [](Stage& s) {
               // Unlike the call without the 1, this one is expected to detach the doll and also
               // to take over the bed's scale of 2.
               s.fire(json::parse(R"([{"target": "#hooks", "component": "ModelsAnimator", "call": "ModelPositionAndRotation1", "arg": "#bed"}])"));
           }}}},
        {"LayerWeight", "its animation state is entered",
         R"([{"id": "kid", "components": [{"type": "Animator", "controller": "controllers/carry.json"}]}])",
         [](Stage& s) { return fmt("arms %.1f", s.get<Animator>("kid").getLayerWeight(1)); },
         {{0.05, "arms 0.0"},
          {0.1, "", [](Stage& s) { s.get<Animator>("kid").setTrigger("Carry"); }},
          {0.15, "arms 1.0"},
          {0.2, "", [](Stage& s) { s.get<Animator>("kid").setTrigger("Drop"); }},
          {0.25, "arms 1.0"}}},  // leaving the state changes nothing
        {"cameraMove", "after every other per-frame step",
         R"([{"id": "cam", "components": [{"type": "cameraMove", "trasitionSpeed": 2, "currentview": "#window"}]},
             {"id": "window", "position": [10, 0, 0]}])",
         [](Stage& s) {
             Transform& c = s.obj("cam").transform();
             // The camera starts 90 degrees away from the window. By 1.0 s there have been 60
             // unpaused frames, and 90 × (29/30)^60 leaves about 11.8, shown as 12; the 60 paused
             // frames must not add to the turn.
             return fmt("%.0f degrees off", angleBetween(c.forward(), s.obj("window").transform().position() - c.position()));
         },
         // Each frame turns 2/60 of what is left: 90 × (1 − 1/30)^30 after half a second.
         {{0.5, "33 degrees off"}, {0.5, "33 degrees off", {}, 60}, {1.0, "12 degrees off"}}},
        {"DESTROYER", "anything enters its trigger volume",
         R"([{"id": "exit", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 2]},
                                                                {"type": "DESTROYER"}]},
             {"id": "walker", "name": "Walker", "components": [{"type": "SphereCollider", "radius": 0.4},
                                                             {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
             {"id": "crate", "name": "Crate", "position": [5, 0, 20], "components": [{"type": "BoxCollider"}]}])",
         [](Stage& s) {
             // Counts by name so that a destroyed walker reads as 0. The crate is the control: it
             // stands at x = 5 while the trigger volume spans -2 to 2, so it has to survive.
             return std::to_string(liveCopiesNamed(s, "Walker")) + " walker, " + std::to_string(liveCopiesNamed(s, "Crate")) + " crate";
         },
         {{0.1, "1 walker, 1 crate"},
          {0.2, "1 walker, 1 crate", [](Stage& s) { s.obj("walker").transform().setPosition({0, 0, 20}); }, 30},  // no contacts in a pause
          {0.3, "0 walker, 1 crate"}}},
        {"SPAWNER", "when it starts; per frame every randomTime s",
         R"([{"id": "street", "components": [{"type": "SPAWNER", "characters": ["#c0", "#c1", "#c2", "#c3", "#c4"],
               "F_anim": "controllers/walk_f.json", "M_anim": "controllers/walk_m.json", "randomTime": 0.5, "deviation": 20}]},
             {"id": "c0", "name": "Walker0", "active": false, "components": [{"type": "Animator", "controller": "controllers/own.json"}]},
             {"id": "c1", "name": "Walker1", "active": false, "components": [{"type": "Animator", "controller": "controllers/own.json"}]},
             {"id": "c2", "name": "Walker2", "active": false, "components": [{"type": "Animator", "controller": "controllers/own.json"}]},
             {"id": "c3", "name": "Walker3", "active": false, "components": [{"type": "Animator", "controller": "controllers/own.json"}]},
             {"id": "c4", "name": "Walker4", "active": false, "components": [{"type": "Animator", "controller": "controllers/own.json"}]}])",
         [](Stage& s) {
             // All five characters start with own.json, so "own" marks the ones the behaviour did
             // not touch, and walk_f or walk_m the ones it gave a new controller.
             std::string out;
             for (const char* c : {"c0", "c1", "c2", "c3", "c4"}) out += controllerName(s, c) + " ";
             return out + std::to_string(s.get<SPAWNER>("street").liveCopies()) + " out";
         },
         {{0.05, "walk_f walk_f own walk_m own 0 out"},
          {0.49, "walk_f walk_f own walk_m own 0 out"},
          {0.53, "walk_f walk_f own walk_m own 1 out"},
          {0.6, "walk_f walk_f own walk_m own 1 out", {}, 600}}},
        {"ClearShot", "each time its object is switched on, in that frame's late step",
         R"([{"id": "subject", "position": [0, 1, 0]},
             {"id": "east", "position": [3, 1, 0]}, {"id": "west", "position": [-3, 1, 0]}, {"id": "above", "position": [0, 6, -1]},
             {"id": "wallE", "position": [1.5, 1, 0], "components": [{"type": "BoxCollider", "size": [0.2, 3, 3]}]},
             {"id": "wallW", "active": false, "position": [-3.15, 1, 0], "components": [{"type": "BoxCollider", "size": [0.2, 3, 3]}]},
             {"id": "cam", "components": [{"type": "Camera"},
               {"type": "ClearShot", "subject": "#subject", "shots": ["#east", "#west", "#above"]}]}])",
         [](Stage& s) {
             // The east wall spans x 1.4 to 1.6, between the subject at 0 and the shot at 3. The
             // west wall spans -3.25 to -3.05, only 0.05 behind the shot at -3, so it does not
             // block the line to the subject and is there to test the space around the lens.
             Transform& c = s.obj("cam").transform();
             return "shot " + std::to_string(s.get<ClearShot>("cam").chosen) + " at " + vec(c.position()) + ", " +
                    facing(s, "cam", "subject");
         },
         {{0.02, "shot 1 at (-3.0, 1.0, 0.0), facing"},  // the wall hides the subject from the east
          // A wall just behind the lens counts too: the camera would see its inside.
          {0.1, "", [](Stage& s) { s.obj("wallW").setActive(true); s.obj("cam").setActive(false); s.obj("cam").setActive(true); }},
          {0.12, "shot 2 at (0.0, 6.0, -1.0), facing"},
          // Clearing the walls changes nothing until the camera comes on again.
          {0.2, "", [](Stage& s) { s.obj("wallE").setActive(false); s.obj("wallW").setActive(false); }},
          {0.3, "shot 2 at (0.0, 6.0, -1.0), facing"},
          {0.4, "", [](Stage& s) { s.obj("cam").setActive(false); s.obj("cam").setActive(true); }},
          {0.42, "shot 0 at (3.0, 1.0, 0.0), facing"}}},
        {"Move", "per frame, 10 units a second of game time",
         R"([{"id": "car", "rotation": [0, 90, 0], "components": [{"type": "Move"}]}])",
         [](Stage& s) { return vec(s.obj("car").transform().position()); },
         {{0.5, "(5.0, 0.0, 0.0)"}, {0.5, "(5.0, 0.0, 0.0)", {}, 60}, {1.0, "(10.0, 0.0, 0.0)"}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.behaviour) + " — " + c.trigger);
        // Must come before before(), which may store a value for the scene to find.
        Prefs::useMemoryBackend();
        // Seeding for each case makes its random draws independent of how many earlier rows made,
        // so rows can be added or moved without changing the results of others.
        Random::seed(7);
        ArrowLookAt::Instance = nullptr;
        if (c.before) c.before();
        World w;
        std::vector<std::string> errors;
        auto doc = std::make_shared<json>(json{{"scene", "Props"}, {"objects", json::parse(c.objects)}});
        // An assert, because there is nothing to look at without a scene: it leaves the whole
        // test, and the remaining rows do not run. The message is only evaluated on failure.
        ASSERT_TRUE(SceneLoader::loadNow(w, doc, "props.json", errors)) << errors[0];
        Stage stage{w};
        const double frame = 1.0 / c.fps;
        // The loop below allows 1e-9 s for rounding in the summed frame times. Thirty frames of
        // 1/60 may add up to just under 0.5; without the margin a 31st would run, and Rotator
        // would read 93 instead of 90.
        for (const Step& step : c.steps) {
            while (w.time().time + 1e-9 < step.at) w.tick(frame);
            // Runs after the ticks, so an expectation in the same step sees only what the act did
            // directly. Effects that need a frame are checked by a later step, often 0.05 s on.
            if (step.act) step.act(stage);
            if (step.pausedFrames) {
                // Ticks still get the full frame length; only the scale stops game time. Per-frame
                // code can go on running, which is what tells Rotator apart from the behaviours
                // that follow the clock.
                w.time().timeScale = 0;
                for (int i = 0; i < step.pausedFrames; ++i) w.tick(frame);
                // Without this, game time would stay put and the while loop of the next later step
                // would never end.
                w.time().timeScale = 1;
            }
            if (!step.expect.empty()) {
                // EXPECT rather than ASSERT, so a wrong look is reported with its moment and the
                // rest of the steps and rows still run.
                EXPECT_EQ(c.look(stage), step.expect) << "at " << step.at << " s";
            }
        }
    }
}
