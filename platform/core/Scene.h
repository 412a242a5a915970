// A scene owns its objects; the world holds the active scene and the persistent one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace ph {

class World;

class Scene {
public:
    Scene(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string n) { m_name = std::move(n); }
    const std::string& path() const { return m_path; }
    void setPath(std::string p) { m_path = std::move(p); }
    World& world() const { return *m_world; }

    // Root objects in scene order.
    const std::vector<Transform*>& roots() const {
        tidy();
        return m_roots;
    }
    size_t objectCount() const { return m_objects.size() - m_objectHoles; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const {
        tidy();
        return m_objects;
    }

    // A new object that does not take part in the lifecycle until the world brings it to life
    // (World::createObject does both at once).
    GameObject& createDormant(std::string name, Transform* parent = nullptr);
    // Objects by path from the root ("/Parent/Child" or "Parent/Child").
    GameObject* find(std::string_view path) const;
    // Objects by the id they had in the scene file ("#id" in content and scenarios).
    GameObject* findById(std::string_view id) const;
    // The id `o` answers to, or empty when it has none (messages name objects by it).
    std::string idOf(const GameObject& o) const;
    // Setting an id again points it at the new object.
    void setId(std::string id, GameObject& o);

private:
    friend class World;
    friend class Transform;
    void addRoot(Transform* t, int index = -1);
    void removeRoot(Transform* t);
    int rootIndex(const Transform* t) const;
    void moveRoot(Transform* t, int index);
    // Destruction takes roots and objects out where they are, leaving holes that close on the
    // next read, so tearing down a scene costs the same for every object however many there are.
    void dropRoot(Transform* t);
    std::unique_ptr<GameObject> take(GameObject& o);
    void tidy() const;
    void renumberRoots(size_t from) const;
    // Moves ownership of an object and its descendants (not its place in the hierarchy).
    static void moveSubtree(GameObject& o, Scene& to);
    void sortIds() const;

    World* m_world;
    std::string m_name;
    std::string m_path;
    // Each object knows its place in these (GameObject::m_sceneSlot, Transform::m_rootSlot).
    mutable std::vector<std::unique_ptr<GameObject>> m_objects;
    mutable std::vector<Transform*> m_roots;
    mutable size_t m_objectHoles = 0;
    mutable size_t m_rootHoles = 0;
    // Ids in the order they were set, sorted by id (the last one set for an id kept) on the first
    // lookup after a change: one flat list, which a teardown frees at once.
    struct IdEntry {
        std::string id;
        Ref<GameObject> object;
    };
    mutable std::vector<IdEntry> m_ids;
    mutable bool m_idsSorted = true;
};

}  // namespace ph
