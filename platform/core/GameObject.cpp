/*
 * Changes an object's active flag and component list, and tells the world about it only once the
 * object is live. Both ways of adding a component by type end in attach, which hands ownership to
 * the object.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace ph {

World& GameObject::world() const { return m_scene->world(); }

void GameObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (m_live) world().objectActiveChanged(*this);
}

const TypeInfo* GameObject::findTypeInfo(const std::type_info& t) { return types().find(std::type_index(t)); }

void GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks) {
    // Taken before the move below, which leaves c null.
    Component& ref = *c;
    ref.m_owner = this;
    ref.m_type = type;
    if (auto* b = dynamic_cast<Behaviour*>(&ref)) {
        b->m_hooks = hooks;
        ref.m_behaviour = b;
    }
    m_components.push_back(std::move(c));
    // Comes last, so the world sees a component with its owner, type and hooks already set and
    // already in the list.
    if (m_live) world().componentAdded(ref);
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    // The first match in attachment order wins; a component with null type info is skipped.
    for (auto& c : m_components)
        if (c->typeInfo() && c->typeInfo()->isA(type)) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.factory) {
        Log::error("cannot add ", type.name, " to ", m_name, ": the type is abstract");
        return nullptr;
    }
    auto c = type.factory();
    Component* ref = c.get();
    attach(std::move(c), &type, type.hooks);
    return ref;
}

}  // namespace ph
