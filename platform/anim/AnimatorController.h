// Animator controllers and animation clips: the content an animator plays.
//
// A controller file (content/controllers/door.json):
//   { "controller": "Door",
//     "parameters": [ {"name": "Open", "type": "bool", "default": false},
//                     {"name": "Pick", "type": "trigger"} ],
//     "layers": [ { "name": "Base", "weight": 1, "default": "Closed",
//       "anyState": [ {"to": "Closed", "conditions": [{"param": "Pick"}]} ],
//       "states": [
//         { "name": "Closed", "length": 1, "loop": false, "speed": 1,
//           "transitions": [ {"to": "Open", "conditions": [{"param": "Open", "op": "true"}],
//                             "exitTime": 0.5} ],
//           "curves": { "PushValue": [[0, 0], [1, 2]] },
//           "transforms": [ {"path": "Wing", "rotation": {"y": [[0, 0], [1, 90]]}} ],
//           "events": [ {"time": 0.5, "call": "ZombieAttack", "arg": 1} ],
//           "behaviours": [ {"type": "Punishement"} ] } ] } ] }
//
// A clip file for the legacy Animation component has the motion keys of a state:
//   { "animation": "Spin", "length": 2, "loop": true, "transforms": [...], "events": [...] }
//
// An any-state transition is not taken while its target plays (unless "canTransitionToSelf"),
// nor from the states listed in "notFrom".
//
// Condition ops: "true", "false" (bools), "greater", "less", "equals", "notEquals" with a
// "value" (ints and floats); a trigger condition names the trigger alone. An exit time is a
// fraction of the state's length (1 = the end of the first pass).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Assets.h"
#include "platform/core/Curve.h"

namespace ph {

class StateMachineBehaviour;

enum class AnimatorParamType { Bool, Int, Float, Trigger };

struct AnimatorParam {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Bool;
    // Defaults: bools and triggers use b, ints i, floats f.
    bool b = false;
    int i = 0;
    float f = 0;
};

struct AnimatorCondition {
    enum class Op { True, False, Greater, Less, Equals, NotEquals, Trigger };
    int param = -1;
    Op op = Op::True;
    float value = 0;
};

struct AnimatorTransition {
    int target = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;  // fraction of the source state's length
    bool canTransitionToSelf = false;  // any-state transitions only
    // Any-state transitions only: states it is never taken from (the states a punishment
    // moves on to while its flag stays set).
    std::vector<int> notFrom;
};

// A float curve that writes an animator parameter while its state plays ("PushValue").
struct ParamCurve {
    int param = -1;
    Curve curve;
};

// Local position, Euler rotation and scale channels of one object below the animator's.
struct TransformCurve {
    int path = -1;  // index into the owner's path table
    Curve channel[9];  // position xyz, rotation xyz (degrees), scale xyz
    uint16_t present = 0;  // bit per channel
};

struct AnimationEvent {
    float time = 0;
    std::string call;
    std::string component;  // empty: any behaviour on the object that offers the call
    nlohmann::json arg;
    bool hasArg = false;
};

struct Motion {
    float length = 1;
    bool loop = false;
    std::vector<ParamCurve> params;
    std::vector<TransformCurve> transforms;
    std::vector<AnimationEvent> events;  // sorted by time
};

struct StateBehaviourDef {
    const struct TypeInfo* type = nullptr;
    nlohmann::json fields;  // field values for the new instance
};

struct AnimatorState {
    std::string name;
    Motion motion;
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourDef> behaviours;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
    int findState(std::string_view name) const;
};

class AnimatorController {
public:
    std::string name;
    std::string file;
    std::vector<AnimatorParam> params;
    std::vector<AnimatorLayer> layers;
    std::vector<std::string> paths;  // child paths the transform curves drive

    int findParam(std::string_view name) const;

    // Reads a controller document; appends "file:/pointer: message" errors and returns null
    // on any error, so a bad file never half-loads.
    static std::shared_ptr<AnimatorController> parse(const nlohmann::json& doc, const std::string& file,
                                                     std::vector<std::string>& errors);

private:
    std::unordered_map<std::string, int> m_paramIndex;
};

class AnimationClip {
public:
    std::string name;
    std::string file;
    Motion motion;
    std::vector<std::string> paths;
    static std::shared_ptr<AnimationClip> parse(const nlohmann::json& doc, const std::string& file,
                                                std::vector<std::string>& errors);
};

template <> struct AssetTraits<AnimatorController> {
    static constexpr const char* kind = "controller";
    static std::shared_ptr<AnimatorController> load(const std::string& absPath, std::string& error);
};

template <> struct AssetTraits<AnimationClip> {
    static constexpr const char* kind = "animation";
    static std::shared_ptr<AnimationClip> load(const std::string& absPath, std::string& error);
};

}  // namespace ph
