// What `prankhouse check` (and every scene load) refuses in the wiring of carried things: a
// pickable that could never be carried, an "Item" the player could never pick up, an inventory
// whose slots could not be made, a player without the hand or body the pick flow moves, and the
// level's shared buttons these need. Each of these would only show in play, as a tap that does
// nothing.
#include <string>

#include "core/GameManager.h"
#include "interaction/DoorOpenClose.h"
#include "interaction/InventoryManager.h"
#include "interaction/Item.h"
#include "interaction/ItemUI.h"
#include "interaction/ObjectPlacement.h"
#include "interaction/Objects.h"
#include "interaction/PlayerInteractionsController.h"
#include "interaction/PlayerTaskController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/SceneRules.h"
#include "platform/physics/Rigidbody.h"

using namespace ph;
using namespace ph::rules;

namespace {

// One component under check, with the object it sits on. Both are borrowed from the prepared
// scene. The pointer ends in "/components/2" for an object's third component, and error messages
// add the field name to it.
struct Found {
    const ObjectDesc* object;
    const ComponentDesc* component;
    std::string pointer;  // of the component
};

// The object a reference field names in its file, or null.
const ObjectDesc* target(const ComponentDesc& c, std::string_view field) {
    // The reference may be a plain string, "#door", or an object whose "ref" is "#door"; either
    // way the id "door" is looked up in the scope the value was written in. An unset field, a lone
    // "#" or an unknown id gives null, which callers take as nothing further to check.
    for (const FieldValue& v : c.values) {
        if (!v.field || v.field->name != field || !v.value || !v.scope) continue;
        const json& j = *v.value;
        std::string ref = j.is_string() ? j.get<std::string>() : (j.is_object() ? j.value("ref", std::string()) : std::string());
        if (ref.size() < 2 || ref[0] != '#') return nullptr;
        auto it = v.scope->ids.find(ref.substr(1));
        return it == v.scope->ids.end() ? nullptr : it->second;
    }
    return nullptr;
}

// The fallback stands in for a field that is absent or not a boolean, so each caller passes the
// value that the component would have without it: false for "isTrigger", true for "enabled".
bool flag(const ComponentDesc& c, std::string_view field, bool fallback) {
    const json* v = valueOf(c, field);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Goes by type ancestry, so a box collider counts as well as any other kind. A component without
// type information is no collider.
bool isCollider(const ComponentDesc& c) {
    const TypeInfo* collider = types().find<Collider>();
    return c.type && collider && c.type->isA(*collider);
}

// A collider that stops a fall: switched on and not a trigger, on the object or below it.
bool landsOnSomething(const ObjectDesc& o) {
    for (const ComponentDesc& c : o.components)
        if (isCollider(c) && !flag(c, "isTrigger", false) && flag(c, "enabled", true)) return true;
    // One solid collider anywhere in the subtree is enough, so an item whose shape sits on a child
    // object passes.
    for (auto& child : o.children)
        if (landsOnSomething(*child)) return true;
    return false;
}

// Compares by identity, and the root counts as inside itself: a slot template that is the panel
// object itself is refused like one below it.
bool contains(const ObjectDesc& root, const ObjectDesc* o) {
    if (&root == o) return true;
    for (auto& child : root.children)
        if (contains(*child, o)) return true;
    return false;
}

// Checks one scene and is then thrown away. The walk over the objects reports what can be judged
// on the spot and gathers the rest in the members: the GameManager, whether an inventory exists,
// the player's controller and the level fields needed.
class Checker {
public:
    Checker(const PreparedScene& scene, std::vector<std::string>& errors) : m_scene(scene), m_errors(errors) {}

    void run() {
        forEachObject(m_scene, [this](const ObjectDesc& o, const std::string& pointer) { visit(o, pointer); });
        // Has to follow the whole walk, since the GameManager or the inventory may stand in the
        // scene after the objects that need them.
        checkSharedButtons();
    }

private:
    void fail(const std::string& pointer, const std::string& what) { m_errors.push_back(m_scene.file + ":" + pointer + ": " + what); }

    template <class T> const TypeInfo* type() { return types().find<T>(); }
    bool is(const ComponentDesc& c, const TypeInfo* t) { return c.type && t && c.type->isA(*t); }

    void visit(const ObjectDesc& o, const std::string& pointer) {
        bool hasItem = false;
        for (size_t k = 0; k < o.components.size(); ++k) {
            const ComponentDesc& c = o.components[k];
            Found f{&o, &c, pointer + "/components/" + std::to_string(k)};
            if (is(c, type<pickableObject>())) pickable(f);
            if (is(c, type<Item>())) {
                hasItem = true;
                if (o.tag != "Item") fail(f.pointer, "an Item on an object not tagged \"Item\" is never offered to the player");
                if (!landsOnSomething(o))
                    fail(f.pointer, "the item has no solid collider (switched on, not a trigger): dropped, it would fall "
                                    "through the floor");
            }
            if (is(c, type<InventoryManager>())) inventory(f);
            if (is(c, type<PlayerInteractionsController>())) controller(f);
            spotsAndDoors(f);
            // The first GameManager met is the one whose fields are checked; later ones are passed
            // over.
            if (is(c, type<GameManager>()) && !m_gm) {
                m_gm = &c;
                m_gmPointer = f.pointer;
            }
        }
        // Asked after the loop, because the Item may be the last of the object's components.
        if (o.tag == "Item" && !hasItem)
            fail(pointer + "/tag", "tagged \"Item\" but the object has no Item: the player's pick would find no settings");
    }

    // Fields of its own a behaviour cannot work without, and the GameManager's it takes.
    struct Needs {
        const TypeInfo* type;
        std::vector<const char*> own;
        std::vector<const char*> level;
        const char* why;
    };

    void spotsAndDoors(const Found& f) {
        const Needs table[] = {
            {type<PlayerTaskController>(), {}, {"ActionButton", "Player"}, "the task is offered on it"},
            {type<PuttingObject>(), {"ObjectPosition"}, {}, "the item is left there"},
            {type<TyreOpening>(), {"CarTire", "OpenedTire"}, {}, "the tyre is swapped"},
            {type<ObjectPlacement>(), {"Object"}, {"ActionButton1", "HelpText"}, "the placement shows it"},
            {type<DoorOpenClose>(), {"Door"}, {"DoorOpenBtn", "HelpText"}, "the door is opened through it"},
            {type<LockedDoor>(), {"Left", "Right"}, {"DoorOpenBtn", "HelpText"}, "the door is opened through it"},
            {type<NewDoorController>(), {"DoorAnimator", "newDoorController"}, {"DoorButton"}, "the door is opened through it"},
        };
        // A component is held against each row its type fits, derived types included. Its own
        // fields are reported at once, while the level's are only noted for checkSharedButtons.
        for (const Needs& n : table) {
            if (!is(*f.component, n.type)) continue;
            for (const char* field : n.own)
                if (!isSet(*f.component, field)) fail(f.pointer + "/" + field, std::string("not set: ") + n.why);
            for (const char* field : n.level) needLevel(field);
        }
        if (is(*f.component, type<DoorOpenClose>())) {
            const json* index = valueOf(*f.component, "LockedDoorIndex");
            if (index && index->is_number() && index->get<double>() < 0)
                fail(f.pointer + "/LockedDoorIndex", "a door's number cannot be negative (its key would read \"Door" +
                                                         std::to_string(index->get<int>()) + "\")");
            // With "Door" unset, target gives null and this check keeps quiet: the table above has
            // already reported the field, so one mistake gives one message.
            if (const ObjectDesc* door = target(*f.component, "Door"); door && !has<Animator>(*door))
                fail(f.pointer + "/Door", "the door has no Animator (with the boolean \"Open\") to open it");
        }
        if (is(*f.component, type<LockedDoor>()))
            for (const char* wing : {"Left", "Right"})
                if (const ObjectDesc* w = target(*f.component, wing); w && !has<Animator>(*w))
                    fail(f.pointer + "/" + wing, "the wing has no Animator (with the boolean \"Open\") to open it");
    }

    void needLevel(const char* field) {
        // Compares the text, since equal literals need not share an address. Ten doors thus leave
        // a single "DoorOpenBtn" in the list, and a missing button is reported once instead of ten
        // times.
        for (const char* f : m_levelNeeds)
            if (std::string(f) == field) return;
        m_levelNeeds.push_back(field);
    }

    void pickable(const Found& f) {
        for (const char* field : {"InteractionBtn", "DropBtn", "ThrowBtn"}) needLevel(field);
        const std::string kind = f.component->type->name;
        if (!isSet(*f.component, "parent")) fail(f.pointer + "/parent", "not set: " + kind + " needs the holder it is carried under");
        // What follows concerns PickAbleObjects and the types derived from it, such as Spear. Any
        // other pickable needs just the holder and the three shared buttons.
        if (!is(*f.component, type<PickAbleObjects>())) return;
        if (!has<Rigidbody>(*f.object)) fail(f.pointer, kind + " needs a Rigidbody on its own object to be carried");
        if (!has<BoxCollider>(*f.object)) fail(f.pointer, kind + " needs a BoxCollider on its own object to be carried");
        // A drop or a throw switches the object's first box on and lets it fall: a trigger box
        // would let it fall through the floor.
        for (const ComponentDesc& c : f.object->components)
            if (is(c, type<BoxCollider>())) {
                if (flag(c, "isTrigger", false))
                    fail(f.pointer, "the first BoxCollider on its object is a trigger: dropped or thrown, the " + kind +
                                        " would fall through the floor");
                // Only the first box is judged: a solid box followed by a trigger passes, a
                // trigger followed by a solid box does not.
                break;
            }
        if (is(*f.component, type<Objects>()) && !has<Animator>(*f.object))
            fail(f.pointer, "Objects needs an Animator on its own object for its pick animation");
        if (is(*f.component, type<Spear>()) && !has<AudioSource>(*f.object))
            fail(f.pointer, "Spear needs an AudioSource on its own object for its landing sound");
    }

    void inventory(const Found& f) {
        // Noted for checkSharedButtons, which refuses a player's controller in a scene where this
        // was never set.
        m_inventory = true;
        for (const char* field : {"InventoryPanel", "ItemButton"})
            if (!isSet(*f.component, field)) fail(f.pointer + "/" + field, "not set: the inventory cannot show its items");
        const ObjectDesc* slot = target(*f.component, "ItemButton");
        const ObjectDesc* panel = target(*f.component, "InventoryPanel");
        // A template that cannot be resolved is null here and skips both remaining checks; if the
        // field is unset, the loop above has said so.
        if (slot && !(has<Button>(*slot) && has<Image>(*slot) && has<ItemUI>(*slot)))
            fail(f.pointer + "/ItemButton", "the slot template needs a Button, an Image and an ItemUI on its object");
        if (slot && panel && contains(*panel, slot))
            fail(f.pointer + "/ItemButton", "the slot template lies inside InventoryPanel, where it would count as a slot");
    }

    void controller(const Found& f) {
        // Serves as the place to report at and also as the sign that the scene has a player
        // controller: empty means none was met.
        m_controller = f.pointer;
        for (const char* field : {"ActionButton", "DropBtn", "ThrowBtn"}) needLevel(field);
        if (!isSet(*f.component, "PlayerHand")) fail(f.pointer + "/PlayerHand", "not set: picked items need a hand to go to");
        if (!has<Animator>(*f.object)) fail(f.pointer, "the player needs an Animator for the pick and carry poses");
        if (!has<Rigidbody>(*f.object)) fail(f.pointer, "the player needs a Rigidbody, held still while picking");
    }

    void checkSharedButtons() {
        if (!m_controller.empty() && !m_inventory)
            fail(m_controller, "the scene has no InventoryManager: nothing the player picks up can be carried");
        // A scene in which nothing asked for a shared field, a menu for instance, may do without a
        // GameManager.
        if (m_levelNeeds.empty()) return;
        if (!m_gm) {
            fail("/objects", "carried things, task spots and doors need the level's GameManager; the scene has none");
            // One message covers the missing GameManager. Going on would read fields through a
            // null m_gm.
            return;
        }
        for (const char* field : m_levelNeeds)
            if (!isSet(*m_gm, field)) fail(m_gmPointer + "/" + field, "not set: the player's carried things, task spots or doors use it");
    }

    const PreparedScene& m_scene;
    std::vector<std::string>& m_errors;
    const ComponentDesc* m_gm = nullptr;
    std::string m_gmPointer;
    bool m_inventory = false;
    std::vector<const char*> m_levelNeeds;
    std::string m_controller;
};

// The rule is added while static objects are initialised. The comma expression yields true just to
// give the constant a value. Each scene gets a fresh Checker, so nothing gathered from one scene
// leaks into the next.
const bool g_rule = (SceneLoader::addSceneRule([](const PreparedScene& scene, std::vector<std::string>& errors) {
                         Checker(scene, errors).run();
                     }),
                     true);

}  // namespace
