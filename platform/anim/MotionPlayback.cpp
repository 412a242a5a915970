/*
 * Poses a transform from sampled curves, finds the object a curve path names, and turns a timed
 * event into operation calls on a game object's components. Posing reads the current local pose,
 * changes the driven channels and writes them back, so successive calls on one transform layer
 * over each other. Nothing is kept between calls: the caller supplies time, weight and target.
 */
#include "platform/anim/MotionPlayback.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

namespace ph {

void applyTransformCurve(const TransformCurve& tc, Transform& t, float time, float w) {
    if (w <= 0) return;
    Vec3 pos = t.localPosition(), rot = t.localEulerAngles(), scl = t.localScale();
    Vec3* groups[3] = {&pos, &rot, &scl};
    for (int c = 0; c < 9; ++c) {
        if (!(tc.present & (1u << c))) continue;
        float v = tc.channel[c].evaluate(time);
        float& dst = (*groups[c / 3])[c % 3];
        // Only partial weights need the wrap: going from 350 to 10, fmod gives 200, so d is 20 and
        // not -340. At full weight the curve's angle is taken as it is.
        if (c / 3 == 1 && w < 1) {
            // Blend angles the short way round.
            float d = std::fmod(v - dst + 540.0f, 360.0f) - 180.0f;
            dst = dst + d * w;
        } else {
            dst = w >= 1 ? v : lerpf(dst, v, w);
        }
    }
    // Each mask covers the three bits of one group, so a group the curve does not drive is not
    // written back.
    if (tc.present & 0x007) t.setLocalPosition(pos);
    if (tc.present & 0x038) t.setLocalRotation(Quat::euler(rot));
    if (tc.present & 0x1c0) t.setLocalScale(scl);
}

bool callAnimationEvent(GameObject& go, const Component* self, const AnimationEvent& e, std::string& error) {
    std::vector<Value> args;
    if (e.hasArg) {
        const nlohmann::json& a = e.arg;
        if (a.is_boolean()) args.push_back(Value(a.get<bool>()));
        else if (a.is_number_integer()) args.push_back(Value(a.get<int>()));
        else if (a.is_number()) args.push_back(Value(a.get<float>()));
        else if (a.is_string()) args.push_back(Value(a.get<std::string>()));
    }
    const TypeInfo* want = e.component.empty() ? nullptr : types().find(e.component);
    // Refs: a called operation may add or destroy components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : go.components()) receivers.push_back(Ref<Component>(c.get()));
    bool called = false;
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c || c == self || !c->typeInfo()) continue;
        if (want && !c->typeInfo()->isA(*want)) continue;
        if (c->typeInfo()->findOps(e.call).empty()) continue;
        std::string why;
        const OpInfo* op = resolveOp(*c->typeInfo(), e.call, args, &why);
        if (!op) {
            // A refusal here does not end the search. The error text stays set even if a later
            // component takes the call, so the return value decides.
            error = why;
            continue;
        }
        op->call(*c, args);
        called = true;
    }
    if (!called && error.empty()) error = "no behaviour on " + go.name() + " offers " + e.call;
    return called;
}

Transform* findCurveTarget(Transform& root, const std::string& path) {
    if (path.empty() || path == ".") return &root;
    return root.find(path);
}

}  // namespace ph
