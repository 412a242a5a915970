/*
 * Checks that wiring mistakes in a level are found when the scene is prepared, before anything
 * runs. A correct level is built as JSON, and each case damages a fresh copy in one way and looks
 * for the message it should cause. Most messages begin with the file name and the JSON path of the
 * fault, so the order of objects and components in the sample level is part of the expectations.
 */
#include <gtest/gtest.h>

#include "platform/content/SceneLoader.h"

using namespace ph;
using nlohmann::json;

namespace {

// A small level whose carried things are all wired.
json wiredLevel() {
    // The cases below address objects by their position in this array: 0 is the GameManager, 5 the
    // inventory, 7 the slot template, 8 the player, 10 the spear, 13 the door. Add new objects at
    // the end, because one inserted earlier shifts the paths and makes cases damage the wrong
    // object. The order of components within an object matters in the same way.
    json level = json::parse(R"({"scene": "S", "objects": [
      {"id": "gm", "components": [{"type": "GameManager", "ActionButton": "#action", "DropBtn": "#drop",
                                   "ThrowBtn": "#throw", "InteractionBtn": "#interact"}]},
      {"id": "action", "components": [{"type": "Button"}]},
      {"id": "drop", "components": [{"type": "Button"}]},
      {"id": "throw", "components": [{"type": "Button"}]},
      {"id": "interact", "components": [{"type": "Button"}]},
      {"id": "inventory", "components": [{"type": "InventoryManager", "InventoryPanel": "#panel", "ItemButton": "#slot"}]},
      {"id": "panel", "components": [{"type": "Rect"}]},
      {"id": "slot", "active": false, "components": [{"type": "Image"}, {"type": "Button"}, {"type": "ItemUI"}]},
      {"id": "boy", "tag": "Player", "components": [{"type": "Animator"}, {"type": "Rigidbody"},
                                                    {"type": "PlayerInteractionsController", "PlayerHand": "#hand"}],
       "children": [{"id": "hand"}, {"id": "holder"}]},
      {"id": "key", "tag": "Item", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Item"},
                                                  {"type": "BoxCollider", "size": [0.2, 0.02, 0.1]}]},
      {"id": "spear", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "AudioSource"},
                                     {"type": "Spear", "parent": "#holder"}]},
      {"id": "cup", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "Animator"},
                                   {"type": "Objects", "parent": "#holder"}]},
      {"id": "help", "components": [{"type": "RichText"}]},
      {"id": "door", "components": [{"type": "BoxCollider", "isTrigger": true},
                                    {"type": "DoorOpenClose", "Door": "#leaf", "LockedDoorIndex": 2}]},
      {"id": "leaf", "components": [{"type": "Animator"}]},
      {"id": "inside", "components": [{"type": "NewDoorController", "DoorAnimator": "#leaf", "newDoorController": "#outside"}]},
      {"id": "outside", "components": [{"type": "NewDoorController", "DoorAnimator": "#leaf", "newDoorController": "#inside"}]},
      {"id": "put", "components": [{"type": "PuttingObject", "ObjectPosition": "#hand"}]},
      {"id": "table", "components": [{"type": "ObjectPlacement", "Object": "#leaf"}]}]})");
    // These three fields share the action button, as the checks ask only that each is set. The
    // first object's first component must stay the GameManager for these lines to reach it.
    for (const char* b : {"DoorOpenBtn", "DoorButton", "ActionButton1"}) level["objects"][0]["components"][0][b] = "#action";
    level["objects"][0]["components"][0]["HelpText"] = "#help";
    level["objects"][0]["components"][0]["Player"] = "#boy";
    return level;
}

// Prepares a copy of the document and returns the collected messages, so the caller's JSON is left
// alone. The name "s.json" is not opened here; it is the prefix that the expected messages carry.
std::vector<std::string> check(const json& doc) {
    std::vector<std::string> errors;
    SceneLoader::prepare(std::make_shared<json>(doc), "s.json", errors);
    return errors;
}

}  // namespace

TEST(InteractionChecks, AWiredLevelPasses) {
    auto errors = check(wiredLevel());
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(InteractionChecks, WiringSlipsAreLoadErrorsWhereTheyAre) {
    // The slip changes the document in place, and expect is a piece of the message, not
    // necessarily the whole of it. Some cases leave the path out and match on the wording alone.
    struct Case { const char* name; std::function<void(json&)> slip; const char* expect; };
    // Paths are those after the slip. Erasing component 0 of object 11 moves its Objects component
    // from index 3 to 2, so the message about the missing Rigidbody names components/2. Removing a
    // single field, such as the spear's parent, shifts nothing, and the path keeps its 3.
    const Case cases[] = {
        {"pickable without a holder", [](json& d) { d["objects"][10]["components"][3].erase("parent"); },
         "s.json:/objects/10/components/3/parent: not set: Spear needs the holder"},
        {"pickable without a body", [](json& d) { d["objects"][11]["components"].erase(0); },
         "s.json:/objects/11/components/2: Objects needs a Rigidbody"},
        {"pickable without its box", [](json& d) { d["objects"][10]["components"].erase(1); },
         "s.json:/objects/10/components/2: Spear needs a BoxCollider"},
        {"objects without an animator", [](json& d) { d["objects"][11]["components"].erase(2); },
         "s.json:/objects/11/components/2: Objects needs an Animator"},
        {"spear without a sound source", [](json& d) { d["objects"][10]["components"].erase(2); },
         "s.json:/objects/10/components/2: Spear needs an AudioSource"},
        {"item tag without an Item", [](json& d) { d["objects"][9]["components"].erase(1); },
         "s.json:/objects/9/tag: tagged \"Item\" but the object has no Item"},
        {"Item without the tag", [](json& d) { d["objects"][9]["tag"] = "Untagged"; },
         "s.json:/objects/9/components/1: an Item on an object not tagged \"Item\""},
        {"item that could not land", [](json& d) { d["objects"][9]["components"].erase(2); },
         "s.json:/objects/9/components/1: the item has no solid collider"},
        {"item whose solid box is off", [](json& d) { d["objects"][9]["components"][2]["enabled"] = false; },
         "s.json:/objects/9/components/1: the item has no solid collider"},
        {"pickable whose box is a trigger", [](json& d) { d["objects"][11]["components"][1]["isTrigger"] = true; },
         "s.json:/objects/11/components/3: the first BoxCollider on its object is a trigger"},
        {"no slot template", [](json& d) { d["objects"][5]["components"][0].erase("ItemButton"); },
         "s.json:/objects/5/components/0/ItemButton: not set"},
        {"slot template without ItemUI", [](json& d) { d["objects"][7]["components"].erase(2); },
         "s.json:/objects/5/components/0/ItemButton: the slot template needs a Button, an Image and an ItemUI"},
        {"slot template inside the panel", [](json& d) {
             // Copied before the erase, which would destroy it. The panel at index 6 comes before
             // the slot at 7, so its index still holds afterwards. The template keeps its id, so
             // the inventory's "#slot" now names an object inside the panel.
             json slot = d["objects"][7];
             d["objects"].erase(7);
             d["objects"][6]["children"] = json::array({slot});
         },
         "the slot template lies inside InventoryPanel"},
        {"player without a hand", [](json& d) { d["objects"][8]["components"][2].erase("PlayerHand"); },
         "s.json:/objects/8/components/2/PlayerHand: not set"},
        {"player without an animator", [](json& d) { d["objects"][8]["components"].erase(0); },
         "s.json:/objects/8/components/1: the player needs an Animator"},
        {"no inventory", [](json& d) { d["objects"].erase(5); },
         "the scene has no InventoryManager"},
        {"a shared button missing", [](json& d) { d["objects"][0]["components"][0].erase("InteractionBtn"); },
         "s.json:/objects/0/components/0/InteractionBtn: not set"},
        {"negative door number", [](json& d) { d["objects"][13]["components"][1]["LockedDoorIndex"] = -1; },
         "s.json:/objects/13/components/1/LockedDoorIndex: a door's number cannot be negative"},
        {"door without its door", [](json& d) { d["objects"][13]["components"][1].erase("Door"); },
         "s.json:/objects/13/components/1/Door: not set"},
        {"door whose door cannot move", [](json& d) { d["objects"][13]["components"][1]["Door"] = "#help"; },
         "s.json:/objects/13/components/1/Door: the door has no Animator"},
        {"a two-sided door alone", [](json& d) { d["objects"][15]["components"][0].erase("newDoorController"); },
         "s.json:/objects/15/components/0/newDoorController: not set"},
        {"putting spot without a place", [](json& d) { d["objects"][17]["components"][0].erase("ObjectPosition"); },
         "s.json:/objects/17/components/0/ObjectPosition: not set"},
        {"placement without its copy", [](json& d) { d["objects"][18]["components"][0].erase("Object"); },
         "s.json:/objects/18/components/0/Object: not set"},
        {"no door button", [](json& d) { d["objects"][0]["components"][0].erase("DoorOpenBtn"); },
         "s.json:/objects/0/components/0/DoorOpenBtn: not set"},
        {"no help label", [](json& d) { d["objects"][0]["components"][0].erase("HelpText"); },
         "s.json:/objects/0/components/0/HelpText: not set"},
        {"no GameManager", [](json& d) { d["objects"][0]["components"] = json::array(); },
         "s.json:/objects: carried things, task spots and doors need the level's GameManager"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because a slip changes the document and must not carry over
        // into the next one.
        json doc = wiredLevel();
        c.slip(doc);
        auto errors = check(doc);
        // Has to be an ASSERT, since front() is used below and needs at least one message. It also
        // ends the whole test, so the cases after a slip that goes unnoticed are not tried.
        ASSERT_FALSE(errors.empty()) << c.name;
        bool found = false;
        // One slip can cause several messages, so the expected piece may be in any of them.
        // Further messages don't fail the case, and on a mismatch only the first one is printed.
        for (auto& e : errors) found |= e.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": got " << errors.front();
    }
}
