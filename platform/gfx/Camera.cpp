/*
 * Works out which cameras of a world a frame draws, in which order, and gives each one its
 * matrices. camerasDrawn gathers the candidates, sorts them by depth and drops the leading ones
 * that firstDrawnCamera, by way of paintsOver, finds hidden. Both global probes read that same
 * list, so they cannot disagree with it. The codec at the top carries the viewport rectangle
 * between JSON and the field registered at the end.
 */
#include "platform/gfx/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Probes.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

PH_ENUM(ph::CameraClearFlags, {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4});

namespace ph {

// [x, y, width, height], each a fraction of the screen.
template <> struct CodecFor<ViewportRect> : SimpleCodec<ViewportRect> {
    std::string expected() const override { return "a viewport rectangle [x, y, width, height] in 0..1"; }
    // Width and height must be above 0 while x and y may be 0, so [0.75, 0.75, 0.25, 0.25] passes
    // and [0, 0, 0, 1] does not.
    bool check(const json& j, CheckContext& c) const override {
        // This has to come first: get<float> below throws on a value such as a string, and runs
        // only once all four are known to be numbers.
        bool ok = j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); });
        if (ok) {
            float w = j[2].get<float>(), h = j[3].get<float>();
            ok = w > 0 && h > 0 && std::all_of(j.begin(), j.end(), [](const json& v) {
                float f = v.get<float>();
                return f >= 0 && f <= 1;
            });
        }
        if (!ok) c.expected(expected(), j);
        return ok;
    }
    void read(const json& j, void* d, ReadContext&) const override {
        auto& r = *static_cast<ViewportRect*>(d);
        // Any other shape leaves the rectangle as it was.
        if (j.is_array() && j.size() == 4) r = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
    json write(const void* s) const override {
        auto& r = *static_cast<const ViewportRect*>(s);
        return json::array({r.x, r.y, r.width, r.height});
    }
};

Mat4 Camera::projection(float aspect) const {
    float n = std::max(nearClipPlane, 1e-3f);
    // Far is kept at twice near or more, so the depth range cannot collapse: near 0 and far 0
    // become 0.001 and 0.002.
    float f = std::max(farClipPlane, n * 2.0f);
    return Mat4::perspective(clampf(fov, 1.0f, 179.0f), aspect > 0 ? aspect : 1.0f, n, f);
}

Mat4 Camera::view() const {
    const Transform& t = gameObject().transform();
    return Mat4::view(t.position(), t.rotation());
}

bool Camera::paintsOver() const {
    // Depth and Nothing keep the colours already on the screen, so such a camera hides nothing
    // even at full size.
    return rect.coversScreen() && (clearFlags == CameraClearFlags::Skybox || clearFlags == CameraClearFlags::SolidColor);
}

size_t firstDrawnCamera(const std::vector<const Camera*>& byDepth) {
    size_t first = 0;
    // The scan runs to the end because a later match wins: with full-screen Skybox, small
    // SolidColor, full-screen SolidColor and full-screen Depth cameras it returns 2.
    for (size_t i = 0; i < byDepth.size(); ++i)
        if (byDepth[i]->paintsOver()) first = i;
    return first;
}

std::vector<const Camera*> camerasDrawn(World& world) {
    // These point at components the world's objects own, so the list must not outlive them.
    std::vector<const Camera*> cameras;
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) cameras.push_back(cam);
    });
    // A stable sort keeps cameras of equal depth in the order the world visits them, so their
    // drawing order does not flicker between frames.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    cameras.erase(cameras.begin(), cameras.begin() + std::ptrdiff_t(firstDrawnCamera(cameras)));
    return cameras;
}

namespace {

// "camera.view": the object of the camera that fills the screen (none between cameras);
// "cameras.drawn": the objects of every camera drawn, a picture in picture after the view.
const bool probesRegistered = [] {
    Probes::addGlobal("camera.view", [](World& world, std::string_view) -> ProbeResult {
        std::vector<const Camera*> drawn = camerasDrawn(world);
        // The front camera has the lowest depth left after the hidden ones are dropped; if even
        // that one is only a partial rectangle, the answer is null.
        if (drawn.empty() || !drawn.front()->rect.coversScreen()) return nlohmann::json(nullptr);
        return nlohmann::json(drawn.front()->gameObject().name());
    });
    Probes::addGlobal("cameras.drawn", [](World& world, std::string_view) -> ProbeResult {
        nlohmann::json names = nlohmann::json::array();
        for (const Camera* cam : camerasDrawn(world)) names.push_back(cam->gameObject().name());
        return names;
    });
    return true;
}();

}  // namespace

PH_REGISTER_TYPE(Camera, "Camera", Behaviour) {
    t.field("fov", &Camera::fov);
    t.field("depth", &Camera::depth);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("rect", &Camera::rect);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("cullingMask", &Camera::cullingMask);
}

}  // namespace ph
