/*
 * Validates and reads layer masks from JSON, given as a 32-bit number or a list of names and
 * numbers. check reports what is wrong, while read reports nothing and skips list entries it
 * cannot resolve. Both accept plain numbers through fitsMask.
 */
#include "platform/core/LayerMask.h"

#include "platform/core/Settings.h"

namespace ph {

// A mask as a number holds 32 bits, written as a signed (-1: every layer) or an unsigned value.
static bool fitsMask(const json& j) {
    return isWholeNumber(j) && j.get<double>() >= -2147483648.0 && j.get<double>() <= 4294967295.0;
}

bool CodecFor<LayerMask>::check(const json& j, CheckContext& c) const {
    if (fitsMask(j)) return true;
    if (isWholeNumber(j)) {
        c.expected("a layer mask of 32 bits (-2147483648..4294967295)", j);
        return false;
    }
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
    // Starts empty, not at the struct's default of all layers, so an empty list selects none.
    LayerMask m{0};
    if (fitsMask(j)) {
        // Going through int64_t makes -1 and 4294967295 both 0xffffffff; converting a negative
        // double straight to unsigned is undefined.
        m.bits = uint32_t(int64_t(j.get<double>()));
    } else if (j.is_array()) {
        for (auto& e : j) {
            int layer = fitsInt(e) ? int(e.get<double>()) : (e.is_string() ? ProjectSettings::get().layerIndex(e.get<std::string>()) : -1);
            if (layer >= 0 && layer < 32) m.bits |= 1u << layer;
        }
    }
    *static_cast<LayerMask*>(d) = m;
}

}  // namespace ph
