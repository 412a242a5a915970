// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace ph {

class Scene;

using ComponentList = std::vector<std::unique_ptr<Component>, pool::Allocator<std::unique_ptr<Component>>>;

class GameObject final : public Object {
public:
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer & 31; }
    std::string displayName() const override { return m_name; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    Transform& transform() const { return *m_transform; }
    // False while a loader is still building the object (no lifecycle runs yet).
    bool live() const { return m_live; }
    Scene* scene() const { return m_scene; }
    World& world() const;

    // Survives scene loads (only for root objects; a child is moved to the root first).
    bool dontDestroyOnLoad() const { return m_dontDestroyOnLoad; }

    const ComponentList& components() const { return m_components; }

    template <class T> T* getComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    // By registered type (or a registered base type).
    Component* getComponent(const TypeInfo& type) const;

    template <class T, class... A> T& addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c), findTypeInfo(typeid(T)), hookMaskOf<T>());
        return ref;
    }
    // Null (with an error logged) when the type cannot be made.
    Component* addComponent(const TypeInfo& type);

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    GameObject() = default;
    static const TypeInfo* findTypeInfo(const std::type_info& t);
    void attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // becomes true when the world brings the object to life
    bool m_live = false;               // lifecycle runs for this object (false while loading)
    bool m_dontDestroyOnLoad = false;
    bool m_doomed = false;             // in the tree being destroyed right now
    Scene* m_scene = nullptr;
    int m_sceneSlot = -1;              // place in the scene's object list
    Transform* m_transform = nullptr;
    ComponentList m_components;
};

template <class T> T* Component::getComponent() const { return m_owner->getComponent<T>(); }

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy && m_live) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* c : m_transform->children())
        if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const GameObject& o) -> void {
        if (!includeInactive && !o.m_activeInHierarchy && o.m_live) return;
        for (auto& c : o.m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : o.m_transform->children()) self(self, ch->gameObject());
    };
    walk(walk, *this);
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

}  // namespace ph
