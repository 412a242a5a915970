// What `prankhouse check` (and every scene load) refuses in the wiring of set pieces: a push
// sequence without its barrier, target, button or animator, activators that could never act,
// delays and count-downs that are negative or not numbers at all. Each would only show in play,
// as a set piece that silently does nothing or a level that fails at once.
#include <string>

#include "antagonist/FollowAi.h"
#include "cutscenes/Activators.h"
#include "cutscenes/TriggerEvent.h"
#include "frontend/MyTimer.h"
#include "interaction/PushController.h"
#include "platform/anim/Animator.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/SceneRules.h"
#include "platform/nav/NavMeshAgent.h"

using namespace ph;
using namespace ph::rules;

namespace {

class Checker {
public:
    Checker(const PreparedScene& scene, std::vector<std::string>& errors) : m_scene(scene), m_errors(errors) {}

    void run() {
        forEachObject(m_scene, [this](const ObjectDesc& o, const std::string& pointer) { visit(o, pointer); });
    }

private:
    void fail(const std::string& pointer, const std::string& what) { m_errors.push_back(m_scene.file + ":" + pointer + ": " + what); }

    void visit(const ObjectDesc& o, const std::string& pointer) {
        for (size_t k = 0; k < o.components.size(); ++k) {
            const ComponentDesc& c = o.components[k];
            const std::string at = pointer + "/components/" + std::to_string(k);
            if (is<MyTimer>(c)) seconds(c, at, "levelTime", "the count-down");
            if (is<TriggerEvent>(c)) seconds(c, at, "time", "the delayed list's wait");
            if (is<MyTimer>(c)) required(c, at, "timerText", "the count-down has no label to show the time on");
            if (is<PushController>(c)) push(o, c, at);
            if (is<AnimTrue>(c)) {
                if (!has<NavMeshAgent>(o)) fail(at, "AnimTrue needs a NavMeshAgent on its own object to set going");
                if (!has<FollowAi>(o)) fail(at, "AnimTrue needs a FollowAi on its own object to set going");
            }
            if (is<EnvActivator>(c)) required(c, at, "Env", "there is no environment to switch on");
            if (is<PlayerActivation>(c)) perCharacter(c, at, "Players");
            if (is<DummyPlayerActivator>(c)) perCharacter(c, at, "DummyPlayers");
        }
    }

    void seconds(const ComponentDesc& c, const std::string& at, const char* field, const char* what) {
        const json* v = valueOf(c, field);
        // The field's own check refuses what is not a finite number.
        if (!v || !v->is_number()) return;
        if (v->get<double>() < 0)
            fail(at + "/" + field, std::string("expected 0 or more seconds for ") + what + ", got " + v->dump());
    }

    void required(const ComponentDesc& c, const std::string& at, const char* field, const char* why) {
        if (!isSet(c, field)) fail(at + "/" + field, std::string("not set: ") + why);
    }

    void push(const ObjectDesc& o, const ComponentDesc& c, const std::string& at) {
        if (!has<Animator>(o)) fail(at, "PushController needs the pushing character's Animator on its own object");
        required(c, at, "Barier", "there is nothing to push");
        required(c, at, "ParkingTarget", "the push has nowhere to end");
        required(c, at, "PushButton", "the player has no button to push with");
    }

    void perCharacter(const ComponentDesc& c, const std::string& at, const char* field) {
        const json* v = valueOf(c, field);
        size_t n = v && v->is_array() ? v->size() : 0;
        for (size_t i = 0; i < 2; ++i)
            if (i >= n || (*v)[i].is_null())
                fail(at + "/" + field + (i < n ? "/" + std::to_string(i) : ""),
                     std::string("needs an entry for ") + (i == 0 ? "the boy (0)" : "the girl (1)"));
    }

    const PreparedScene& m_scene;
    std::vector<std::string>& m_errors;
};

const bool g_rule = (SceneLoader::addSceneRule([](const PreparedScene& scene, std::vector<std::string>& errors) {
                         Checker(scene, errors).run();
                     }),
                     true);

}  // namespace
