// What `prankhouse check` (and every scene load) refuses in the wiring of a level's ending: a
// trigger whose event lists lead to the level's completion and that does not say in which of
// her states it goes off ("HerStates"). Without it the ending would go off at her whatever she
// was doing, and a chase or a capture would end in a win.
//
// "Leads to the completion" is followed through the content as the game would run it: a call
// that completes an activity (or wins through the level flow), a cutscene played from the
// registry, by a cutscene controller or on a timeline player of its own, whose signals do, an
// object switched on whose TimelineEvents do, another trigger's lists run by a call. What
// happens only through a later contact (a trigger switched on, a car driven into one) is that
// trigger's own business: it is checked where it stands.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "antagonist/DredaTrigger.h"
#include "antagonist/HexmasterTasks.h"
#include "antagonist/HexmasterTasksController.h"
#include "cutscenes/Cutscene.h"
#include "cutscenes/TimelineController.h"
#include "cutscenes/TimelineEvents.h"
#include "cutscenes/TimelineManager.h"
#include "cutscenes/TriggerEvent.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/SceneRules.h"
#include "platform/core/EventList.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineAsset.h"

using namespace ph;
using namespace ph::rules;

namespace {

const ObjectDesc* childNamed(const ObjectDesc& o, const std::string& name) {
    for (auto& c : o.children)
        if (c->name == name) return c.get();
    return nullptr;
}

// Follows "A/B/C" below `from`.
const ObjectDesc* below(const ObjectDesc* from, const std::string& path) {
    size_t at = 0;
    while (from && at < path.size()) {
        size_t slash = path.find('/', at);
        std::string name = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        from = childNamed(*from, name);
        at = slash == std::string::npos ? path.size() : slash + 1;
    }
    return from;
}

const ComponentDesc* componentOf(const ObjectDesc& o, const TypeInfo* type) {
    for (const ComponentDesc& c : o.components)
        if (c.type && type && c.type->isA(*type)) return &c;
    return nullptr;
}

template <class T> const ComponentDesc* componentOf(const ObjectDesc& o) { return componentOf(o, types().find<T>()); }

std::string stringOf(const json* v) { return v && v->is_string() ? v->get<std::string>() : std::string(); }

class EndingCheck {
public:
    EndingCheck(const PreparedScene& scene, std::vector<std::string>& errors) : m_scene(scene), m_errors(errors) {}

    void run() {
        forEachObject(m_scene, [this](const ObjectDesc& o, const std::string&) {
            if (const ComponentDesc* r = componentOf<TimelineManager>(o)) m_registry = r;
        });
        forEachObject(m_scene, [this](const ObjectDesc& o, const std::string& pointer) {
            for (size_t k = 0; k < o.components.size(); ++k)
                visit(o, o.components[k], pointer + "/components/" + std::to_string(k));
        });
    }

private:
    // The triggers that go off at a contact: hers, the player's, her car's, her routine tasks'.
    static bool isTrigger(const ComponentDesc& c) {
        return is<DredaTrigger>(c) || is<WaitTrigger>(c) || is<TriggerEvent>(c) || is<TeacherCarTrigger>(c) ||
               is<HexmasterTasksController>(c);
    }

    void visit(const ObjectDesc& o, const ComponentDesc& c, const std::string& at) {
        if (!isTrigger(c)) return;
        const json* said = valueOf(c, "HerStates");
        if (said && said->is_array() && !said->empty()) return;
        for (const FieldValue& f : c.values) {
            if (!f.field || f.field->codec != &codecOf<EventList>() || !f.value) continue;
            std::string why = listEnds(*f.value, f.scope);
            if (why.empty()) continue;
            m_errors.push_back(m_scene.file + ":" + at + "/HerStates: " + c.type->name + " ends the level (its " + f.field->name +
                               " " + why + "): say which of her states it goes off in, e.g. [\"PATROL\", \"INVESTIGATE\"]");
            return;
        }
    }

    // ---- Finding objects -------------------------------------------------------------------------

    const ObjectDesc* byRef(const std::string& ref, const IdScope* scope) const {
        if (ref.size() > 1 && ref[0] == '/') {
            size_t slash = ref.find('/', 1);
            std::string root = ref.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
            for (auto& r : m_scene.roots)
                if (r->name == root) return slash == std::string::npos ? r.get() : below(r.get(), ref.substr(slash + 1));
            return nullptr;
        }
        if (ref.size() < 2 || ref[0] != '#' || !scope) return nullptr;
        size_t slash = ref.find('/');
        auto it = scope->ids.find(ref.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
        if (it == scope->ids.end()) return nullptr;
        return slash == std::string::npos ? it->second : below(it->second, ref.substr(slash + 1));
    }

    // ---- Following the calls ---------------------------------------------------------------------
    // Each returns why the level ends ("plays cutscene 6 ..., which completes ..."), or "".

    // `scope`: the ids the list's references resolve among (none for a timeline's root paths).
    std::string listEnds(const json& list, const IdScope* scope) {
        if (!list.is_array()) return {};
        for (const json& call : list) {
            if (!call.is_object()) continue;
            std::string why = callEnds(stringOf(call.contains("target") ? &call["target"] : nullptr),
                                       stringOf(call.contains("component") ? &call["component"] : nullptr),
                                       stringOf(call.contains("call") ? &call["call"] : nullptr),
                                       call.contains("arg") ? call["arg"] : json(), scope);
            if (!why.empty()) return why;
        }
        return {};
    }

    std::string callEnds(const std::string& target, const std::string& component, const std::string& op, const json& arg,
                         const IdScope* scope) {
        if (component == "Activity" && op == "ActivityComplete") return "completes the activity " + target;
        if (component == "GameManager" && op == "ActivityCompleted") return "wins the level through " + target;
        if (component == "TimelineManager" && op == "PlayFromTimelines") {
            if (arg.is_number_integer()) return cutsceneEnds(arg.get<int>());
            auto named = arg.is_string() ? ph::EnumTraits<Cutscene>::info().valueOf(arg.get<std::string>()) : std::nullopt;
            return named ? cutsceneEnds(*named) : std::string();
        }
        const ObjectDesc* o = byRef(target, scope);
        if (!o) return {};
        if (component == "TimelineController" && op == "Play") return controllerEnds(*o);
        if (component == "TimelineController" && op == "PlayThisTimeline")
            return ownTimelineEnds(*o, types().find<TimelineController>(), "OverideThisTimeline");
        if (component == "PlayableDirector" && op == "play")
            return ownTimelineEnds(*o, types().find<PlayableDirector>(), "playableAsset");
        if (component == "GameObject" && op == "setActive" && arg.is_boolean()) return switchedEnds(*o, arg.get<bool>(), true);
        if ((component == "DredaTrigger" || component == "WaitTrigger") && op == "InvokeFunction")
            return listsEnd(*o, types().find(component), {"TriggerEvents", "WaitEvent"});
        if (component == "TriggerEvent" && op == "trigger") return listsEnd(*o, types().find<TriggerEvent>(), {"triggerEvent"});
        if (op == "PerformTask") return listsEnd(*o, types().find(component), {"PerformTaskEvent"});
        return {};
    }

    std::string listsEnd(const ObjectDesc& o, const TypeInfo* type, std::initializer_list<const char*> fields) {
        const ComponentDesc* c = componentOf(o, type);
        if (!c || !m_visiting.insert(c).second) return {};
        std::string why;
        for (const char* field : fields) {
            const FieldValue* f = fieldOf(*c, field);
            if (f && f->value && (why = listEnds(*f->value, f->scope)).size()) break;
        }
        m_visiting.erase(c);
        return why.empty() ? why : "runs " + o.name + "'s " + c->type->name + ", which " + why;
    }

    // Switching an object on (off) fires the TimelineEvents of it and of what stands switched on
    // below it.
    std::string switchedEnds(const ObjectDesc& o, bool on, bool top) {
        if (!top && !o.active) return {};
        if (const ComponentDesc* c = componentOf<TimelineEvents>(o); c && m_visiting.insert(c).second) {
            const char* field = on ? "OnTimelineStart" : "OnTimelineEnd";
            const FieldValue* f = fieldOf(*c, field);
            std::string why = f && f->value ? listEnds(*f->value, f->scope) : std::string();
            m_visiting.erase(c);
            if (!why.empty()) return std::string("switches ") + (on ? "on " : "off ") + o.name + ", whose " + field + " " + why;
        }
        for (auto& child : o.children)
            if (std::string why = switchedEnds(*child, on, false); !why.empty()) return why;
        return {};
    }

    // The registry's cutscene `value`: the runtime plays the last entry for one past the list.
    std::string cutsceneEnds(int value) {
        const json* list = m_registry ? valueOf(*m_registry, "Custscens") : nullptr;
        if (!list || !list->is_array() || list->empty() || value < 0) return {};
        const size_t index = std::min(size_t(value), list->size() - 1);
        std::string why = timelineEnds(stringOf(&(*list)[index]));
        if (why.empty()) return why;
        const std::string* name = ph::EnumTraits<Cutscene>::info().nameOf(int(index));
        return "plays cutscene " + std::to_string(index) + (name ? " (" + *name + ")" : std::string()) + ", which " + why;
    }

    // A cutscene controller plays its own value, or, beside her treadmill task, the one the task
    // picks as she steps on: running, or falling off once the player has oiled the belt.
    std::string controllerEnds(const ObjectDesc& o) {
        const ComponentDesc* c = componentOf<TimelineController>(o);
        if (!c) return {};
        std::vector<int> values;
        if (const json* v = valueOf(*c, "Cutscene")) {
            if (v->is_number_integer()) values.push_back(v->get<int>());
            else if (auto named = ph::EnumTraits<Cutscene>::info().valueOf(stringOf(v))) values.push_back(*named);
        }
        if (componentOf<TeacherRunningOnTreadmill>(o))
            values.insert(values.end(), {int(Cutscene::HexmasterTreadmillRunningTimeLine),
                                         int(Cutscene::UpdatedHexmasterTreadmillFallingTimeLine)});
        for (int value : values)
            if (std::string why = cutsceneEnds(value); !why.empty()) return why;
        return {};
    }

    std::string ownTimelineEnds(const ObjectDesc& o, const TypeInfo* type, const char* field) {
        const ComponentDesc* c = componentOf(o, type);
        std::string why = c ? timelineEnds(stringOf(valueOf(*c, field))) : std::string();
        return why.empty() ? why : "plays " + stringOf(valueOf(*c, field)) + " on " + o.name + ", which " + why;
    }

    // A timeline ends the level through its signals, or through what its activation tracks
    // switch on. Timelines name objects from the scene's root.
    std::string timelineEnds(const std::string& path) {
        if (path.empty() || !m_visitingTimelines.insert(path).second) return {};
        std::string why;
        std::string error;
        if (auto asset = AssetCache::load<TimelineAsset>(path, &error)) {
            for (const TimelineTrack& track : asset->tracks) {
                if (track.type == TimelineTrack::Type::Signal) {
                    for (const TimelineSignal& s : track.signals)
                        for (const TimelineCall& c : s.calls)
                            if (why.empty()) why = callEnds(c.target, c.component, c.call, c.hasArg ? c.arg : json(), nullptr);
                } else if (track.type == TimelineTrack::Type::Activation && why.empty()) {
                    if (const ObjectDesc* o = byRef(track.target, nullptr)) why = switchedEnds(*o, true, true);
                }
                if (!why.empty()) break;
            }
        }
        m_visitingTimelines.erase(path);
        return why;
    }

    const PreparedScene& m_scene;
    std::vector<std::string>& m_errors;
    const ComponentDesc* m_registry = nullptr;
    // What is being followed now: a list that leads back to itself ends nothing by that way.
    std::set<const ComponentDesc*> m_visiting;
    std::set<std::string> m_visitingTimelines;
};

const bool g_rule = (SceneLoader::addSceneRule([](const PreparedScene& scene, std::vector<std::string>& errors) {
                         EndingCheck(scene, errors).run();
                     }),
                     true);

}  // namespace
