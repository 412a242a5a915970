// How scenario steps and probes name scene objects: "#id" (the active scene, then the
// persistent one), "/Parent/Child", and either followed by "/Type" for a component.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Registry.h"

namespace ph {

class World;

GameObject* findTarget(World& w, const std::string& target);

// The object, and the component when a type is named; false with `error` set when either is
// missing.
bool resolveTarget(World& w, const std::string& target, GameObject*& obj, Component*& comp, std::string& error);

// Resolves "#id" references in values a step writes into a component.
class SceneRefs final : public RefResolver {
public:
    explicit SceneRefs(World& w) : m_w(w) {}
    GameObject* object(std::string_view id) const override { return findTarget(m_w, "#" + std::string(id)); }
private:
    World& m_w;
};

}  // namespace ph
