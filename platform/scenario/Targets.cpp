/*
 * Turns a target string into an object and, if its last part names a component type, that object's
 * component. Two forms are read: "#id", optionally followed by child names, and a path given to
 * World::find. resolveTarget does the splitting and explains failures; findTarget looks up a whole
 * string as one object and gives null when there is none.
 */
#include "platform/scenario/Targets.h"

#include "platform/core/World.h"

namespace ph {

GameObject* findTarget(World& w, const std::string& target) {
    if (target.empty()) return nullptr;
    if (target[0] == '#') {
        std::string id = target.substr(1);
        // The active scene comes first, so its object wins if a persistent one has the same id.
        if (GameObject* o = w.activeScene().findById(id)) return o;
        return w.persistentScene().findById(id);
    }
    return w.find(target);
}

bool resolveTarget(World& w, const std::string& target, GameObject*& obj, Component*& comp, std::string& error) {
    // Cleared first, so after a failure comp is null and obj never holds the caller's old value.
    obj = nullptr;
    comp = nullptr;
    if (target.empty()) {
        error = "empty target";
        return false;
    }
    std::string objPart = target, typePart;
    if (target[0] == '#') {
        // "#id/Type" names a component; "#id/Child/Grandchild" an object below, by names, as
        // content references do; "#id/Child/Type" a component of that object.
        size_t slash = target.find('/');
        std::string below;
        if (slash != std::string::npos) {
            objPart = target.substr(0, slash);
            below = target.substr(slash + 1);
        }
        obj = findTarget(w, objPart);
        if (obj && !below.empty()) {
            size_t last = below.rfind('/');
            std::string tail = last == std::string::npos ? below : below.substr(last + 1);
            // After an id a type name beats a child of the same name. In "#hall/Lamp/Light", if
            // Light is a type, typePart becomes "Light" and below "Lamp".
            if (types().find(tail)) {
                typePart = tail;
                below = last == std::string::npos ? std::string() : below.substr(0, last);
            }
            if (!below.empty()) {
                Transform* child = obj->transform().find(below);
                if (!child) {
                    // One word that is neither reads as a misspelt component type.
                    error = last == std::string::npos && typePart.empty() ? "unknown component type " + below
                                                                         : "no object " + objPart + "/" + below;
                    return false;
                }
                obj = &child->gameObject();
                objPart += "/" + below;
            }
        }
    } else {
        // The whole path is tried first, so here an object beats a type of the same name; only
        // then is the last part taken as a type.
        obj = w.find(target);
        if (!obj) {
            size_t slash = target.rfind('/');
            if (slash != std::string::npos && slash > 0 && types().find(target.substr(slash + 1))) {
                objPart = target.substr(0, slash);
                typePart = target.substr(slash + 1);
                obj = w.find(objPart);
            }
        }
    }
    if (!obj) {
        error = "no object " + objPart;
        return false;
    }
    if (!typePart.empty()) {
        const TypeInfo* t = types().find(typePart);
        if (!t) {
            error = "unknown component type " + typePart;
            return false;
        }
        // A missing component is an error, so on success a null comp means that no type was named.
        comp = obj->getComponent(*t);
        if (!comp) {
            error = objPart + " has no " + typePart;
            return false;
        }
    }
    return true;
}

}  // namespace ph
