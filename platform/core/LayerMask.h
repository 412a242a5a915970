// Layer masks: which of the 32 layers a cast, a query or a camera looks at. In files, a number
// or a list of layer names (from the project settings) and numbers.
#pragma once

#include <cstdint>

#include "platform/core/FieldCodecs.h"

namespace ph {

struct LayerMask {
    uint32_t bits = ~0u;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};
template <> struct CodecFor<LayerMask> : SimpleCodec<LayerMask> {
    std::string expected() const override { return "a layer mask (a number or a list of layer names)"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override { return static_cast<const LayerMask*>(s)->bits; }
};

}  // namespace ph
