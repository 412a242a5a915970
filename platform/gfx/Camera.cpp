#include "platform/gfx/Camera.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

PH_ENUM(ph::CameraClearFlags, {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4});

namespace ph {

// [x, y, width, height], each a fraction of the screen.
template <> struct CodecFor<ViewportRect> : SimpleCodec<ViewportRect> {
    std::string expected() const override { return "a viewport rectangle [x, y, width, height] in 0..1"; }
    bool check(const json& j, CheckContext& c) const override {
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
        if (j.is_array() && j.size() == 4) r = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
    json write(const void* s) const override {
        auto& r = *static_cast<const ViewportRect*>(s);
        return json::array({r.x, r.y, r.width, r.height});
    }
};

Mat4 Camera::projection(float aspect) const {
    float n = std::max(nearClipPlane, 1e-3f);
    float f = std::max(farClipPlane, n * 2.0f);
    return Mat4::perspective(clampf(fov, 1.0f, 179.0f), aspect > 0 ? aspect : 1.0f, n, f);
}

Mat4 Camera::view() const {
    const Transform& t = gameObject().transform();
    return Mat4::view(t.position(), t.rotation());
}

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
