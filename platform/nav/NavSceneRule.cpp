// A scene whose navigation agents have no walkable surface to walk on is refused when it is
// loaded or checked, rather than leaving the antagonist frozen in a level that looks fine.
#include "platform/content/SceneLoader.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/PathAgent.h"

namespace ph {

namespace {

struct Finding {
    bool walkable = false;
    std::string firstAgent;  // JSON pointer of the first agent component
};

void visit(const ObjectDesc& o, const std::string& pointer, std::optional<NavArea> area, bool active, Finding& f) {
    const TypeInfo* modifier = types().find<NavMeshModifier>();
    const TypeInfo* surface = types().find<NavMeshSurface>();
    const TypeInfo* collider = types().find("Collider");
    const TypeInfo* pathAgent = types().find<PathAgent>();
    const TypeInfo* meshAgent = types().find<NavMeshAgent>();
    active = active && o.active;
    bool hasCollider = false;
    for (size_t k = 0; k < o.components.size(); ++k) {
        const ComponentDesc& c = o.components[k];
        if (!c.type) continue;
        if (modifier && c.type->isA(*modifier)) {
            NavArea a = surface && c.type->isA(*surface) ? NavArea::Walkable : NavArea::Obstacle;
            for (const FieldValue& v : c.values)
                if (v.field && v.value && v.field->name == "area") {
                    ReadContext rc;
                    v.field->codec->read(*v.value, &a, rc);
                }
            area = a;
        }
        if (collider && c.type->isA(*collider)) hasCollider = true;
        if (f.firstAgent.empty() && ((pathAgent && c.type->isA(*pathAgent)) || (meshAgent && c.type->isA(*meshAgent))))
            f.firstAgent = pointer + "/components/" + std::to_string(k);
    }
    // Until the colliders are known to the registry, a walkable marker is taken at its word.
    if (active && area == NavArea::Walkable && (hasCollider || !collider)) f.walkable = true;
    for (size_t i = 0; i < o.children.size(); ++i)
        visit(*o.children[i], pointer + "/children/" + std::to_string(i), area, active, f);
}

const bool g_rule = (SceneLoader::addSceneRule([](const PreparedScene& scene, std::vector<std::string>& errors) {
                         Finding f;
                         for (size_t i = 0; i < scene.roots.size(); ++i)
                             visit(*scene.roots[i], "/objects/" + std::to_string(i), std::nullopt, true, f);
                         if (!f.firstAgent.empty() && !f.walkable)
                             errors.push_back(scene.file + ":" + f.firstAgent +
                                              ": a navigation agent needs a walkable surface: the scene has no active "
                                              "collider under a NavMeshSurface (or a NavMeshModifier with area Walkable)");
                     }),
                     true);

}  // namespace

}  // namespace ph
