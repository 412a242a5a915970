// Scene and prefab files: reading, prefab expansion, validation, and building objects.
//
// Loading runs in two halves. `SceneLoader::prepare` reads, parses, expands prefabs and
// checks every value; it touches no live object, so it runs on a worker thread. `build`
// then makes the objects on the main thread, dormant, ready for World::replaceActiveScene.
// A file with any error yields no scene at all: nothing is ever half-loaded.
//
// References name objects of the same file: "#id", or "#id/Child/Grandchild" for an object
// below it by its children's names (the hand inside a character prefab the scene placed).
// A placed prefab takes more children; one with "under": "Child/Grandchild" hangs below that
// object of the prefab's copy (a key in the character's hand).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

namespace ph {

struct ObjectDesc;

// The ids of one file: references in a file resolve among that file's objects.
struct IdScope {
    std::string file;
    std::unordered_map<std::string, ObjectDesc*> ids;
};

struct FieldValue {
    const FieldInfo* field = nullptr;
    const json* value = nullptr;
    const IdScope* scope = nullptr;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    std::vector<FieldValue> values;
    std::string file;     // where it is written, for messages
    std::string pointer;
};

struct ObjectDesc {
    std::string id;
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool dontDestroyOnLoad = false;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    std::vector<ComponentDesc> components;
    std::vector<std::unique_ptr<ObjectDesc>> children;
    GameObject* built = nullptr;  // set by build()
};

struct PreparedScene {
    std::string name;
    std::string file;
    std::vector<std::unique_ptr<ObjectDesc>> roots;
    std::vector<std::unique_ptr<IdScope>> scopes;  // [0] is the scene file's own
    std::vector<std::shared_ptr<json>> documents;  // keeps field values alive
    size_t objectCount = 0;
};

class SceneLoader {
public:
    // Reads and checks a scene file (path on disk). Returns null and fills `errors` (one line
    // each: "file:/json/pointer: what was expected") on any problem.
    static std::unique_ptr<PreparedScene> prepare(const std::string& path, std::vector<std::string>& errors);
    // The same from a document in memory; `file` names it in messages.
    // `wholeScene` false (a prefab checked on its own) skips the whole-scene rules.
    static std::unique_ptr<PreparedScene> prepare(std::shared_ptr<json> doc, const std::string& file,
                                                  std::vector<std::string>& errors, bool wholeScene = true);

    // Rules over a whole scene that other modules own (navigation agents need a walkable
    // surface), run at the end of prepare once every value has checked out; they append
    // "file:/json/pointer: message" errors, which refuse the load like any other.
    using SceneRule = std::function<void(const PreparedScene&, std::vector<std::string>& errors)>;
    static void addSceneRule(SceneRule rule);
    // Rules that only `prankhouse check` runs, on a scene that loads (every value and every
    // scene rule checked out): what it takes to lay the scene out, which a load need not pay
    // for (texts measured against their boxes on several screens). A check rule may build the
    // prepared scene's objects to lay them out.
    using CheckRule = std::function<void(PreparedScene&, std::vector<std::string>& errors)>;
    static void addCheckRule(CheckRule rule);
    // Makes the dormant objects of a prepared scene into a new Scene of `world`.
    static std::unique_ptr<Scene> build(World& world, PreparedScene& prepared);
    // prepare + build + replace the active scene, at once (tests, scenario start).
    static bool loadNow(World& world, const std::string& path, std::vector<std::string>& errors);
    static bool loadNow(World& world, std::shared_ptr<json> doc, const std::string& file,
                        std::vector<std::string>& errors);

    // Validates any content file (scene, prefab, settings or a registered asset kind).
    static void checkFile(const std::string& path, std::vector<std::string>& errors);

    // Parses JSON with a message naming line and column on failure.
    static std::shared_ptr<json> parseFile(const std::string& path, std::vector<std::string>& errors);
    static std::shared_ptr<json> parseText(const std::string& text, const std::string& file,
                                           std::vector<std::string>& errors);
};

// The name a path is shown under in messages: relative to the repository or content root
// when it lies inside them.
std::string displayPath(const std::string& path);

}  // namespace ph
