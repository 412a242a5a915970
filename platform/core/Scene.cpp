/*
 * Owns a scene's objects and keeps its root transforms in order. Objects and roots store their own
 * index into the scene's arrays, so take and dropRoot can empty a slot at once and count a hole.
 * tidy later closes the holes and renumbers; addRoot and removeRoot run it first because they rely
 * on gap-free positions. Ids are lazy too: setId appends, and the next lookup sorts and drops
 * superseded entries.
 */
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
    // Holes count towards the size, so this is the index push_back fills even when no tidy has
    // run.
    go.m_sceneSlot = int(m_objects.size());
    m_objects.push_back(std::move(o));
    if (parent) {
        go.m_transform->m_parent = parent;
        parent->m_children.push_back(go.m_transform);
        go.m_transform->markDirty();
    } else {
        addRoot(go.m_transform);
    }
    return go;
}

// Root names may repeat: when the rest of the path is not found under one match, the next root of
// that name is tried.
GameObject* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* r : roots()) {
        if (r->gameObject().name() != first) continue;
        if (slash == std::string_view::npos) return &r->gameObject();
        if (Transform* t = r->find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void Scene::setId(std::string id, GameObject& o) {
    m_ids.push_back({std::move(id), Ref<GameObject>(&o)});
    m_idsSorted = false;
}

void Scene::sortIds() const {
    if (m_idsSorted) return;
    // Stability keeps equal ids in the order they were set, so the last of a run is the newest:
    // a=x, b=y, a=z sorts to a=x, a=z, b=y and leaves a=z, b=y.
    std::stable_sort(m_ids.begin(), m_ids.end(), [](const IdEntry& a, const IdEntry& b) { return a.id < b.id; });
    size_t w = 0;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (i + 1 < m_ids.size() && m_ids[i + 1].id == m_ids[i].id) continue;  // set again later
        if (w != i) m_ids[w] = std::move(m_ids[i]);
        ++w;
    }
    m_ids.resize(w);
    m_idsSorted = true;
}

GameObject* Scene::findById(std::string_view id) const {
    sortIds();
    auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id,
                               [](const IdEntry& e, std::string_view key) { return e.id < key; });
    return it != m_ids.end() && it->id == id ? it->object.get() : nullptr;
}

// A scan, since the list is sorted by id and not by object; an object with several ids answers
// with the first in sort order.
std::string Scene::idOf(const GameObject& o) const {
    sortIds();
    for (const IdEntry& e : m_ids)
        if (e.object.get() == &o) return e.id;
    return {};
}

void Scene::tidy() const {
    if (m_objectHoles) {
        size_t w = 0;
        for (auto& o : m_objects)
            if (o) {
                o->m_sceneSlot = int(w);
                m_objects[w++] = std::move(o);
            }
        m_objects.resize(w);
        m_objectHoles = 0;
    }
    if (m_rootHoles) {
        size_t w = 0;
        for (Transform* t : m_roots)
            if (t) m_roots[w++] = t;
        m_roots.resize(w);
        m_rootHoles = 0;
        renumberRoots(0);
    }
}

void Scene::renumberRoots(size_t from) const {
    for (size_t i = from; i < m_roots.size(); ++i) m_roots[i]->m_rootSlot = int(i);
}

void Scene::addRoot(Transform* t, int index) {
    if (t->m_rootSlot >= 0) return;
    tidy();
    if (index < 0 || index >= int(m_roots.size())) {
        t->m_rootSlot = int(m_roots.size());
        m_roots.push_back(t);
    } else {
        m_roots.insert(m_roots.begin() + index, t);
        renumberRoots(size_t(index));
    }
}

void Scene::removeRoot(Transform* t) {
    if (t->m_rootSlot < 0) return;
    tidy();
    // Read only after tidy, which may have renumbered the slot.
    const size_t i = size_t(t->m_rootSlot);
    m_roots.erase(m_roots.begin() + long(i));
    t->m_rootSlot = -1;
    renumberRoots(i);
}

int Scene::rootIndex(const Transform* t) const {
    tidy();
    return std::max(0, t->m_rootSlot);
}

// The index counts the roots without t: moving A to 2 in A, B, C gives B, C, A. Negative values
// mean the front here, whereas addRoot appends for them.
void Scene::moveRoot(Transform* t, int index) {
    if (t->m_rootSlot < 0) return;
    removeRoot(t);
    addRoot(t, std::clamp(index, 0, int(m_roots.size())));
}

void Scene::dropRoot(Transform* t) {
    if (t->m_rootSlot < 0) return;
    m_roots[size_t(t->m_rootSlot)] = nullptr;
    t->m_rootSlot = -1;
    ++m_rootHoles;
}

// Leaves m_scene as it was; moveSubtree sets it afterwards.
std::unique_ptr<GameObject> Scene::take(GameObject& o) {
    if (o.m_scene != this || o.m_sceneSlot < 0) return nullptr;
    auto owned = std::move(m_objects[size_t(o.m_sceneSlot)]);
    o.m_sceneSlot = -1;
    ++m_objectHoles;
    return owned;
}

void Scene::moveSubtree(GameObject& o, Scene& to) {
    Scene* from = o.m_scene;
    if (!from || from == &to) return;
    auto move = [&](auto& self, GameObject& g) -> void {
        if (g.m_scene && g.m_scene != &to)
            if (auto owned = g.m_scene->take(g)) {
                g.m_sceneSlot = int(to.m_objects.size());
                to.m_objects.push_back(std::move(owned));
            }
        g.m_scene = &to;
        for (Transform* c : g.m_transform->children()) self(self, c->gameObject());
    };
    move(move, o);
    // The objects keep the ids their scene file gave them, so "#id" still finds them where they went.
    from->sortIds();
    size_t w = 0;
    for (auto& e : from->m_ids) {
        GameObject* g = e.object.get();
        if (g && g->m_scene == &to) {
            // Appended last, so a moved object's id takes over from an equal one already in the
            // target scene.
            to.setId(std::move(e.id), *g);
            continue;
        }
        if (&from->m_ids[w] != &e) from->m_ids[w] = std::move(e);
        ++w;
    }
    from->m_ids.resize(w);
}

}  // namespace ph
