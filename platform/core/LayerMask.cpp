#include "platform/core/LayerMask.h"

#include "platform/core/Settings.h"

namespace ph {

bool CodecFor<LayerMask>::check(const json& j, CheckContext& c) const {
    if (isWholeNumber(j)) return true;
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            const json& e = j[i];
            bool ok = (isWholeNumber(e) && e.get<double>() >= 0 && e.get<double>() < 32) ||
                      (e.is_string() && ProjectSettings::get().layerIndex(e.get<std::string>()) >= 0);
            if (!ok) {
                c.at(std::to_string(i), [&] {
                    c.expected("a layer name from the project settings or a layer number 0..31", e);
                    return false;
                });
                return false;
            }
        }
        return true;
    }
    c.expected(expected(), j);
    return false;
}

void CodecFor<LayerMask>::read(const json& j, void* d, ReadContext&) const {
    LayerMask m{0};
    if (j.is_number()) {
        m.bits = uint32_t(int64_t(j.get<double>()));
    } else if (j.is_array()) {
        for (auto& e : j) {
            int layer = e.is_number() ? int(e.get<double>()) : (e.is_string() ? ProjectSettings::get().layerIndex(e.get<std::string>()) : -1);
            if (layer >= 0 && layer < 32) m.bits |= 1u << layer;
        }
    }
    *static_cast<LayerMask*>(d) = m;
}

}  // namespace ph
