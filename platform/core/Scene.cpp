#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/World.h"

namespace ph {

Scene::~Scene() {
    // The world destroys live objects properly before a scene goes; whatever remains here
    // is dormant and goes without notifications. Children first, so no parent dangles.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) it->reset();
}

GameObject& Scene::createDormant(std::string name, Transform* parent) {
    auto o = std::unique_ptr<GameObject>(new GameObject());
    GameObject& go = *o;
    go.m_name = std::move(name);
    go.m_scene = this;
    auto t = std::make_unique<Transform>();
    go.m_transform = t.get();
    go.attach(std::move(t), GameObject::findTypeInfo(typeid(Transform)), 0);
    m_objects.push_back(std::move(o));
    if (parent) {
        go.m_transform->m_parent = parent;
        parent->m_children.push_back(go.m_transform);
        go.m_transform->markDirty();
    } else {
        m_roots.push_back(go.m_transform);
    }
    return go;
}

GameObject* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* r : m_roots) {
        if (r->gameObject().name() != first) continue;
        if (slash == std::string_view::npos) return &r->gameObject();
        if (Transform* t = r->find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::findById(std::string_view id) const {
    auto it = m_ids.find(std::string(id));
    return it == m_ids.end() ? nullptr : it->second.get();
}

void Scene::addRoot(Transform* t, int index) {
    if (std::find(m_roots.begin(), m_roots.end(), t) != m_roots.end()) return;
    if (index < 0 || index >= int(m_roots.size()))
        m_roots.push_back(t);
    else
        m_roots.insert(m_roots.begin() + index, t);
}

void Scene::removeRoot(Transform* t) { m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), t), m_roots.end()); }

std::unique_ptr<GameObject> Scene::take(GameObject& o) {
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](auto& p) { return p.get() == &o; });
    if (it == m_objects.end()) return nullptr;
    auto owned = std::move(*it);
    m_objects.erase(it);
    return owned;
}

void Scene::moveSubtree(GameObject& o, Scene& to) {
    Scene* from = o.m_scene;
    if (!from || from == &to) return;
    if (auto owned = from->take(o)) to.m_objects.push_back(std::move(owned));
    o.m_scene = &to;
    // The object keeps the id its scene file gave it, so "#id" still finds it where it went.
    for (auto it = from->m_ids.begin(); it != from->m_ids.end();) {
        if (it->second.get() == &o) {
            to.m_ids[it->first] = it->second;
            it = from->m_ids.erase(it);
        } else {
            ++it;
        }
    }
    for (Transform* c : o.m_transform->children()) moveSubtree(c->gameObject(), to);
}

}  // namespace ph
