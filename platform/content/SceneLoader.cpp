/*
 * Turns a scene file's JSON into live objects in two stages, so a bad file is turned away before
 * the world changes. `prepare` has Builder walk the document and expand prefabs into a tree of
 * ObjectDesc whose field values still point into the JSON, then checks values, settings and scene
 * rules. `build` creates the objects of that tree and only afterwards reads their fields, so a
 * reference may name an object that stands later in the file. The PreparedScene holds what both
 * stages share: the documents, one id scope per file copy, and the descriptions, each of which
 * remembers the object built from it. Errors are gathered as "file:/pointer: message" rather than
 * stopping at the first.
 */
#include "platform/content/SceneLoader.h"

#include <filesystem>
#include <map>

#include "platform/content/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

namespace ph {

namespace fs = std::filesystem;

namespace {

// Root objects have depth 0 and the test is `>`, so depth 64 is still accepted. The root of a
// prefab takes the depth of the instance that places it, so nesting adds up across files.
constexpr int kMaxDepth = 64;        // nesting of children
constexpr int kMaxPrefabDepth = 16;  // nesting of prefabs in prefabs
// Prefabs multiply: eight files of ten instances each would make a hundred million objects. No
// level comes near this; a scene that would is refused before it takes the memory.
constexpr size_t kMaxSceneObjects = 100000;

// "#id" names an object of the file; "#id/Child/Grandchild" an object below it by the names
// of its children, so a scene can point into the copy of a prefab it placed (the hand of a
// character, the wing of a door) without the prefab knowing the scene.
const ObjectDesc* findDesc(const IdScope& scope, std::string_view ref) {
    // For "door/Wing/Handle" the first slash is at 4: "door" is looked up among the ids, then
    // "Wing" among its children, then "Handle" among Wing's. Without a slash `substr(0, npos)` is
    // the whole text, so a plain id takes the same path.
    size_t slash = ref.find('/');
    auto it = scope.ids.find(std::string(ref.substr(0, slash)));
    if (it == scope.ids.end()) return nullptr;
    const ObjectDesc* d = it->second;
    while (d && slash != std::string_view::npos) {
        ref = ref.substr(slash + 1);
        slash = ref.find('/');
        std::string_view part = ref.substr(0, slash);
        // Empty parts are skipped, so "door//Wing" and "door/Wing/" both mean "door/Wing".
        if (part.empty()) continue;
        const ObjectDesc* next = nullptr;
        for (auto& c : d->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        // The first child of that name wins. When none matches, `d` becomes null, which ends the
        // loop and is the answer "not found".
        d = next;
    }
    return d;
}

// Answers the codecs' questions about references while there are only descriptions and no objects.
// It keeps a reference to the scope, so it must not outlive it.
struct ScopeIndex final : RefIndex {
    const IdScope& scope;
    explicit ScopeIndex(const IdScope& s) : scope(s) {}
    bool hasId(std::string_view id) const override { return findDesc(scope, id) != nullptr; }
    std::vector<const TypeInfo*> componentsOf(std::string_view id) const override {
        std::vector<const TypeInfo*> out;
        const ObjectDesc* d = findDesc(scope, id);
        if (!d) return out;
        for (auto& c : d->components) out.push_back(c.type);
        // `component()` refuses a Transform in content, so no description lists one; it is added
        // here because the built object will have it.
        out.push_back(types().find<Transform>());
        return out;
    }
};

// The counterpart of ScopeIndex for the build stage: the same lookup, but it returns the object
// made from the description. `buildObject` must have run for the whole tree first, since `built`
// is what it fills in.
struct ScopeResolver final : RefResolver {
    const IdScope& scope;
    explicit ScopeResolver(const IdScope& s) : scope(s) {}
    GameObject* object(std::string_view id) const override {
        const ObjectDesc* d = findDesc(scope, id);
        return d ? d->built : nullptr;
    }
};

// Words for error messages. Signed, unsigned and floating numbers are separate types in the JSON
// library, and the default case covers the three.
std::string typeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

// A field value together with the place it was written, kept so that checks made after the walk
// can still name the exact line of content.
struct FieldAt {
    FieldValue value;
    std::string pointer;
};

// Walks the JSON into descriptions and remembers each field value and component it meets. The
// calls have an order: `newScope` for the scene file, `object` for each root, then `checkValues`,
// then `checkSettings`. The last two follow pointers into the documents and the description tree,
// so both must still be alive.
class Builder {
public:
    Builder(PreparedScene& out, std::vector<std::string>& errors) : m_out(out), m_errors(errors) {}

    std::unique_ptr<ObjectDesc> object(const json& j, const std::string& file, const std::string& ptr, IdScope& scope,
                                       int depth, int prefabDepth) {
        if (depth > kMaxDepth) {
            error(file, ptr, "objects are nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
            return nullptr;
        }
        if (!j.is_object()) {
            error(file, ptr, "expected an object, got " + typeOf(j));
            return nullptr;
        }
        // An instance is handed on before it is counted. `instance()` comes back here with the
        // prefab's root object, and that call counts it, so a placed prefab's root costs one
        // object and not two.
        if (j.contains("prefab")) return instance(j, file, ptr, scope, depth, prefabDepth);
        if (m_tooMany) return nullptr;
        // Object 100000 is accepted and the next one sets the flag. From then on plain objects are
        // dropped without a message, as one error already refuses the scene.
        if (++m_objects > kMaxSceneObjects) {
            m_tooMany = true;
            // A prefab that crossed the limit is named where it was placed; see instance().
            if (m_prefabStack.empty()) {
                m_tooManyReported = true;
                error(file, ptr, tooManyObjects());
            }
            return nullptr;
        }

        // Allocated on the heap because the id scope and `m_components` keep its address while the
        // owning pointer is moved into the parent's list.
        auto d = std::make_unique<ObjectDesc>();
        for (auto& [key, value] : j.items()) {
            std::string p = ptr + "/" + CheckContext::escapePointer(key);
            if (key == "components") {
                if (!value.is_array()) {
                    error(file, p, "expected an array of components, got " + typeOf(value));
                    continue;
                }
                for (size_t i = 0; i < value.size(); ++i) component(*d, value[i], file, p + "/" + std::to_string(i), scope);
            } else if (key == "children") {
                children(*d, value, file, p, scope, depth, prefabDepth);
            } else if (!property(*d, key, value, file, p, scope)) {
                error(file, p, "unknown key \"" + key + "\" (an object has id, name, tag, layer, active, position, "
                               "rotation, scale, dontDestroyOnLoad, components, children or prefab)");
            }
        }
        return d;
    }

    // Runs after the whole tree is described, so a reference to an id declared further down is
    // found. Each value is checked against the scope it was written in: one inside a prefab sees
    // that prefab's ids, an override sees those of the file that placed it. Values that an
    // override replaced are still in `m_fields`, so a prefab's own mistake is reported even where
    // an instance hides it.
    void checkValues() {
        for (auto& f : m_fields) {
            CheckContext ctx;
            ctx.file = f.value.scope->file;
            ctx.pointer = f.pointer;
            ctx.errors = &m_errors;
            ctx.contentRoot = contentRoot();
            ScopeIndex index(*f.value.scope);
            ctx.refs = &index;
            f.value.field->codec->check(*f.value.value, ctx);
        }
    }

    // Settings rules of the components' types, on the values as they stand after prefab
    // overrides: each component is read into a scratch instance (references stay empty) and its
    // rules name the fields at fault.
    void checkSettings() {
        for (auto [object, index] : m_components) {
            const ComponentDesc& cd = object->components[index];
            bool hasRules = false;
            // A rule may sit on any base class, so the chain is walked up until one is found.
            // Types without rules are spared the scratch instance.
            for (const TypeInfo* t = cd.type; t && !hasRules; t = t->base) hasRules = bool(t->settings);
            if (!hasRules || !cd.type->factory) continue;
            std::unique_ptr<Component> scratch = cd.type->factory();
            ReadContext rc;
            for (auto& v : cd.values) v.field->set(*scratch, *v.value, rc);
            for (auto& p : settingProblems(*cd.type, *scratch)) m_errors.push_back(locate(cd, p.field) + ": " + p.what);
        }
    }

    // Scopes are held by pointer because field values keep their addresses while the list grows.
    // The first one made must be the scene file's: `build` takes `scopes.front()` for the ids of
    // the scene.
    IdScope& newScope(const std::string& file) {
        m_out.scopes.push_back(std::make_unique<IdScope>());
        m_out.scopes.back()->file = file;
        return *m_out.scopes.back();
    }

private:
    // "file:pointer" of the value a field takes, or of the component when content left it unset.
    std::string locate(const ComponentDesc& cd, const std::string& field) const {
        // Entries are matched by the address of the JSON value, not by name. `cd.values` holds the
        // value that won, so a setting broken by an override is reported at the override. Two
        // copies of a prefab share one document, and the first match gives the right place for
        // both.
        for (auto& v : cd.values)
            if (v.field->name == field)
                for (auto& f : m_fields)
                    if (f.value.value == v.value) return f.value.scope->file + ":" + f.pointer;
        return cd.file + ":" + cd.pointer + ": " + field + " (unset)";
    }

    void error(const std::string& file, const std::string& ptr, const std::string& what) {
        m_errors.push_back(file + ":" + (ptr.empty() ? "/" : ptr) + ": " + what);
    }

    // Handles the keys that plain objects and prefab instances share. False means only "not a
    // property"; a known key with a bad value reports its own error and returns true, so the
    // caller does not also call it unknown.
    bool property(ObjectDesc& d, const std::string& key, const json& v, const std::string& file, const std::string& p,
                  IdScope& scope) {
        CheckContext ctx;
        ctx.file = file;
        ctx.pointer = p;
        ctx.errors = &m_errors;
        ReadContext rc;
        if (key == "id") {
            if (!v.is_string() || v.get<std::string>().empty()) {
                ctx.expected("an id string", v);
                return true;
            }
            // An id is entered in the scope before it is given to the object. On a duplicate
            // `emplace` changes nothing, so the first owner keeps the id and this object stays
            // without one.
            std::string id = v.get<std::string>();
            if (id.find('/') != std::string::npos)
                ctx.fail("an id cannot contain \"/\" (\"#id/Child\" points below an object)");
            else if (!scope.ids.emplace(id, &d).second)
                ctx.fail("duplicate id \"" + id + "\"");
            else
                d.id = id;
        } else if (key == "name") {
            if (codecOf<std::string>().check(v, ctx)) d.name = v.get<std::string>();
        } else if (key == "tag") {
            if (!v.is_string()) ctx.expected("a tag name", v);
            else if (!ProjectSettings::get().hasTag(v.get<std::string>()))
                ctx.fail("unknown tag \"" + v.get<std::string>() + "\" (add it to the project settings' tags)");
            else d.tag = v.get<std::string>();
        } else if (key == "layer") {
            if (v.is_string()) {
                int l = ProjectSettings::get().layerIndex(v.get<std::string>());
                if (l < 0) ctx.fail("unknown layer \"" + v.get<std::string>() + "\"");
                else d.layer = l;
            } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) {
                d.layer = int(v.get<int64_t>());
            } else {
                ctx.expected("a layer name or a layer number 0..31", v);
            }
        } else if (key == "active") {
            if (codecOf<bool>().check(v, ctx)) d.active = v.get<bool>();
        } else if (key == "dontDestroyOnLoad") {
            if (codecOf<bool>().check(v, ctx)) d.dontDestroyOnLoad = v.get<bool>();
        } else if (key == "position") {
            // Here as for the other keys, the value is read only once the check has passed, so a
            // bad one leaves the description's default in place.
            if (codecOf<Vec3>().check(v, ctx)) codecOf<Vec3>().read(v, &d.position, rc);
        } else if (key == "rotation") {
            if (codecOf<Quat>().check(v, ctx)) codecOf<Quat>().read(v, &d.rotation, rc);
        } else if (key == "scale") {
            if (codecOf<Vec3>().check(v, ctx)) codecOf<Vec3>().read(v, &d.scale, rc);
        } else {
            return false;
        }
        return true;
    }

    // Checks the type and the field names only; whether the values fit is left to `checkValues`,
    // when the ids of the whole file are known. A component with a bad type is dropped, while an
    // unknown field costs just that field, so one run reports as much as it can.
    void component(ObjectDesc& d, const json& c, const std::string& file, const std::string& p, IdScope& scope) {
        if (!c.is_object()) {
            error(file, p, "expected a component object {\"type\": ...}, got " + typeOf(c));
            return;
        }
        if (!c.contains("type") || !c["type"].is_string()) {
            error(file, p + "/type", "expected a component type name");
            return;
        }
        std::string name = c["type"].get<std::string>();
        const TypeInfo* type = types().find(name);
        const TypeInfo* componentBase = types().find<Component>();
        // The registry is asked for Component itself, and the test of the base is made only when
        // it is registered.
        if (!type || (componentBase && !type->isA(*componentBase))) {
            error(file, p + "/type", "unknown component type \"" + name + "\"");
            return;
        }
        if (!type->factory) {
            error(file, p + "/type", "\"" + name + "\" is an abstract type and cannot be placed on an object");
            return;
        }
        // `readFields` counts on this: it takes the first component of an object to be its
        // Transform and the described ones to follow.
        if (type->cpp == typeid(Transform)) {
            error(file, p + "/type", "every object has its Transform; set position, rotation and scale on the object");
            return;
        }
        ComponentDesc cd;
        cd.type = type;
        cd.file = file;
        cd.pointer = p;
        for (auto& [key, value] : c.items()) {
            if (key == "type") continue;
            std::string fp = p + "/" + CheckContext::escapePointer(key);
            const FieldInfo* f = type->findField(key);
            if (!f) {
                error(file, fp, "unknown field \"" + key + "\" of " + name);
                continue;
            }
            // The value is kept as a pointer into the document, not copied. This is why each
            // document read is also stored in the PreparedScene.
            cd.values.push_back({f, &value, &scope});
            m_fields.push_back({cd.values.back(), fp});
        }
        d.components.push_back(std::move(cd));
        // Stored as an index, because a pointer to the component would dangle when an instance
        // adds more components and the vector grows.
        m_components.emplace_back(&d, d.components.size() - 1);
    }

    // `ofInstance` is set only for children that an instance adds to its prefab. Elsewhere "under"
    // gets no special treatment and ends as an unknown key.
    void children(ObjectDesc& d, const json& v, const std::string& file, const std::string& p, IdScope& scope, int depth,
                  int prefabDepth, bool ofInstance = false) {
        if (!v.is_array()) {
            error(file, p, "expected an array of objects, got " + typeOf(v));
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string cp = p + "/" + std::to_string(i);
            // A child added to a placed prefab may hang below one of the prefab's own objects
            // ("under": "Rig/Hips/Spine"): a key in a character's hand, a lamp on a shelf.
            ObjectDesc* parent = &d;
            const json* child = &v[i];
            if (ofInstance && child->is_object() && child->contains("under")) {
                const json& under = (*child)["under"];
                // The search covers the tree as it stands now, so a child may also hang below one
                // that an earlier entry of this array added.
                parent = under.is_string() ? findBelow(d, under.get<std::string>()) : nullptr;
                if (!parent) {
                    error(file, cp + "/under",
                          under.is_string() ? "the prefab has no object \"" + under.get<std::string>() + "\" to put it under"
                                            : "expected a path of child names, got " + typeOf(under));
                    continue;
                }
                // The copy lives as long as the prepared scene: its field values point into it.
                auto stripped = std::make_shared<json>(*child);
                // `object()` and `instance()` would both reject "under" as an unknown key, so it
                // is removed before the child goes through them. The shared document cannot be
                // edited instead, since other values point into it.
                stripped->erase("under");
                m_out.documents.push_back(stripped);
                child = stripped.get();
            }
            // A child that failed is left out and its siblings are still read, so their errors
            // show up in the same run.
            if (auto built = object(*child, file, cp, scope, depth + 1, prefabDepth)) parent->children.push_back(std::move(built));
        }
    }

    // Follows child names down from `d`, or returns null when a name is not there. For "Rig/Hips"
    // the first round takes "Rig" and sets `start` to 4; the second takes "Hips" and sets it to 9,
    // one past the size of 8, which ends the loop. An empty path yields `d` itself, so the child
    // goes directly under the prefab's root.
    static ObjectDesc* findBelow(ObjectDesc& d, const std::string& path) {
        ObjectDesc* at = &d;
        size_t start = 0;
        while (at && start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            start = slash == std::string::npos ? path.size() + 1 : slash + 1;
            if (part.empty()) continue;
            ObjectDesc* next = nullptr;
            for (auto& c : at->children)
                if (c->name == part) {
                    next = c.get();
                    break;
                }
            at = next;
        }
        return at;
    }

    // Describes the prefab's own root first, in a scope of its own, and then lays the instance's
    // keys over the result. Since nested instances finish before the one around them, the
    // outermost file has the last word on a value.
    std::unique_ptr<ObjectDesc> instance(const json& j, const std::string& file, const std::string& ptr, IdScope& scope,
                                         int depth, int prefabDepth) {
        const json& ref = j["prefab"];
        if (!ref.is_string()) {
            error(file, ptr + "/prefab", "expected a prefab path relative to content/, got " + typeOf(ref));
            return nullptr;
        }
        // A level places the same prefab many times: its path is resolved and its file read once.
        const std::string& name = ref.get_ref<const std::string&>();
        auto known = m_prefabFiles.find(name);
        if (known == m_prefabFiles.end()) {
            std::string why;
            auto abs = resolveContentPath(name, &why);
            if (!abs) {
                error(file, ptr + "/prefab", why);
                return nullptr;
            }
            known = m_prefabFiles.emplace(name, PrefabFile{*abs, displayPath(*abs), nullptr}).first;
        }
        // The reference stays good although nested instances add entries during the recursion
        // below, because a std::map does not move its elements. A hash map with open addressing or
        // a vector would break this.
        PrefabFile& prefab = known->second;
        // Compares resolved paths, so two spellings of one file count as the same. With A placing
        // B and B placing A, the stack is [A, B] when A comes up again, and the instance in B is
        // reported.
        if (std::find(m_prefabStack.begin(), m_prefabStack.end(), prefab.abs) != m_prefabStack.end()) {
            error(file, ptr + "/prefab", "prefab cycle: " + name + " contains itself");
            return nullptr;
        }
        // An instance written in the scene itself has depth 0, so sixteen prefabs may nest and a
        // seventeenth is refused.
        if (prefabDepth >= kMaxPrefabDepth) {
            error(file, ptr + "/prefab", "prefabs are nested too deeply");
            return nullptr;
        }
        // Only a successful parse is remembered. After a failure `doc` stays null, so the next
        // instance tries again and reports the error for itself.
        if (!prefab.doc) {
            std::error_code ec;
            if (std::string what; !isRegularFile(prefab.abs, &what)) {
                // Named where it is asked for, so the level designer finds the instance.
                error(file, ptr + "/prefab", fs::exists(prefab.abs, ec) ? name + ": " + what : "missing prefab file: " + name);
                return nullptr;
            }
            std::vector<std::string> parseErrors;
            prefab.doc = SceneLoader::parseFile(prefab.abs, parseErrors);
            if (!prefab.doc) {
                for (auto& e : parseErrors) m_errors.push_back(e);
                return nullptr;
            }
            // The scene takes a share of the document because the Builder and its table of prefabs
            // are gone by the time `build` reads the values.
            m_out.documents.push_back(prefab.doc);
        }
        const std::shared_ptr<json> doc = prefab.doc;
        const std::string& prefabFile = prefab.display;
        if (!doc->is_object() || !doc->contains("object")) {
            error(prefabFile, "/object", "expected a prefab file {\"object\": {...}}");
            return nullptr;
        }
        m_prefabStack.push_back(prefab.abs);
        // Each copy gets a fresh scope, so a prefab placed twice can use the same id in both
        // copies without a clash, and its references stay within their own copy.
        IdScope& inner = newScope(prefabFile);
        // The prefab's root stands in the instance's place and so keeps its depth; only the prefab
        // depth grows.
        auto d = object((*doc)["object"], prefabFile, "/object", inner, depth, prefabDepth + 1);
        m_prefabStack.pop_back();
        if (m_tooMany && !m_tooManyReported) {
            // The innermost prefab whose copy went past the limit.
            m_tooManyReported = true;
            error(file, ptr + "/prefab", tooManyObjects() + " (prefab " + ref.get<std::string>() + " crossed it)");
        }
        if (!d) return nullptr;
        // The instance's own keys override the prefab root's.
        for (auto& [key, value] : j.items()) {
            std::string p = ptr + "/" + CheckContext::escapePointer(key);
            if (key == "prefab") continue;
            if (key == "set") {
                overrides(*d, value, file, p, scope);
            } else if (key == "components") {
                if (!value.is_array()) {
                    error(file, p, "expected an array of components, got " + typeOf(value));
                    continue;
                }
                for (size_t i = 0; i < value.size(); ++i) component(*d, value[i], file, p + "/" + std::to_string(i), scope);
            } else if (key == "children") {
                // These children are written in the placing file, so they keep its scope and its
                // prefab depth, not those of the prefab.
                children(*d, value, file, p, scope, depth, prefabDepth, true);
            } else if (key == "id") {
                // The root keeps its id inside the prefab and gets the instance's in this file.
                if (!value.is_string() || value.get<std::string>().empty())
                    error(file, p, "expected an id string, got " + typeOf(value));
                else if (value.get<std::string>().find('/') != std::string::npos)
                    error(file, p, "an id cannot contain \"/\" (\"#id/Child\" points below an object)");
                else if (!scope.ids.emplace(value.get<std::string>(), d.get()).second)
                    error(file, p, "duplicate id \"" + value.get<std::string>() + "\"");
                else
                    d->id = value.get<std::string>();
            } else if (!property(*d, key, value, file, p, scope)) {
                error(file, p, "unknown key \"" + key + "\" of a prefab instance (prefab, id, name, tag, layer, active, "
                               "position, rotation, scale, set, components, children)");
            }
        }
        return d;
    }

    // Applies "set" to components of the instance's root, not to objects below it. The key
    // "AudioSource.volume" splits at the first dot, index 11, into "AudioSource" and "volume".
    void overrides(ObjectDesc& d, const json& set, const std::string& file, const std::string& p, IdScope& scope) {
        if (!set.is_object()) {
            error(file, p, "expected an object of \"Type.field\": value, got " + typeOf(set));
            return;
        }
        for (auto& [key, value] : set.items()) {
            std::string fp = p + "/" + CheckContext::escapePointer(key);
            size_t dot = key.find('.');
            if (dot == std::string::npos) {
                error(file, fp, "expected a key \"Type.field\"");
                continue;
            }
            std::string typeName = key.substr(0, dot), fieldName = key.substr(dot + 1);
            const TypeInfo* want = types().find(typeName);
            ComponentDesc* target = nullptr;
            // A base type's name matches too, and the first component that fits is taken. The
            // field is then looked up on the component's real type, so it need not belong to the
            // type named in the key.
            for (auto& c : d.components)
                if (want && c.type->isA(*want)) {
                    target = &c;
                    break;
                }
            if (!target) {
                error(file, fp, "the prefab's root has no " + typeName);
                continue;
            }
            const FieldInfo* f = target->type->findField(fieldName);
            if (!f) {
                error(file, fp, "unknown field \"" + fieldName + "\" of " + target->type->name);
                continue;
            }
            // The value carries the placing file's scope, so a reference in an override can name
            // an object of that file, which the prefab knows nothing about.
            FieldValue fv{f, &value, &scope};
            bool replaced = false;
            // Replacing the entry keeps one value per field; the object never receives the
            // prefab's value first, and `locate` finds the one in force.
            for (auto& existing : target->values)
                if (existing.field == f) {
                    existing = fv;
                    replaced = true;
                }
            if (!replaced) target->values.push_back(fv);
            m_fields.push_back({fv, fp});
        }
    }

    static std::string tooManyObjects() {
        return "the scene would build more than " + std::to_string(kMaxSceneObjects) + " objects";
    }

    PreparedScene& m_out;
    std::vector<std::string>& m_errors;
    // Everything to check, overridden values included, whereas a component's `values` holds only
    // those that apply.
    std::vector<FieldAt> m_fields;
    std::vector<std::pair<ObjectDesc*, size_t>> m_components;
    size_t m_objects = 0;
    bool m_tooMany = false;
    bool m_tooManyReported = false;
    // Resolved paths of the prefabs being expanded right now, outermost first. Empty means the
    // walk is in the scene file itself.
    std::vector<std::string> m_prefabStack;
    struct PrefabFile {
        std::string abs, display;
        std::shared_ptr<json> doc;
    };
    std::map<std::string, PrefabFile> m_prefabFiles;  // by the path the content names
};

void countObjects(const ObjectDesc& d, size_t& n) {
    ++n;
    for (auto& c : d.children) countObjects(*c, n);
}

// Creates the object, its components and its children, and sets no component field: a field may
// refer to an object that is not made yet. Components are added in the order of the description,
// which `readFields` uses to pair them up again.
GameObject& buildObject(Scene& scene, ObjectDesc& d, Transform* parent) {
    GameObject& o = scene.createDormant(d.name, parent);
    d.built = &o;
    o.setTag(d.tag);
    o.setLayer(d.layer);
    o.transform().setLocalPose(d.position, d.rotation, d.scale);
    for (auto& c : d.components) o.addComponent(*c.type);
    for (auto& child : d.children) buildObject(scene, *child, &o.transform());
    return o;
}

// Second pass, to be run once `buildObject` has finished for all roots; `built` is followed here
// without a test.
void readFields(ObjectDesc& d) {
    GameObject& o = *d.built;
    // Component i of the description is component i + 1 of the object (after its Transform).
    for (size_t i = 0; i < d.components.size(); ++i) {
        if (i + 1 >= o.components().size()) break;
        Component& c = *o.components()[i + 1];
        for (auto& v : d.components[i].values) {
            // Made anew for each value, since values of one component can come from different
            // files and so from different scopes.
            ScopeResolver resolver(*v.scope);
            ReadContext rc{&resolver};
            v.field->set(c, *v.value, rc);
        }
    }
    for (auto& child : d.children) readFields(*child);
    // Comes last, so whatever the switch sets off finds the fields of this object and of its
    // descendants filled in. Roots are read one after another, so those of a later root are still
    // unread at this point.
    o.setActive(d.active);
}

}  // namespace

std::string displayPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return path;
    fs::path cwd = fs::current_path(ec);
    if (!ec) {
        auto rel = p.lexically_relative(cwd);
        if (!rel.empty() && rel.native().rfind("..", 0) != 0) return rel.string();
    }
    return path;
}

// Null goes with exactly one error added. The document is shared because the prepared scene has to
// keep it for as long as field values point into it.
std::shared_ptr<json> SceneLoader::parseText(const std::string& text, const std::string& file,
                                             std::vector<std::string>& errors) {
    std::string error;
    if (auto doc = parseJson(text, error)) return std::make_shared<json>(std::move(*doc));
    errors.push_back(file + ":" + error);
    return nullptr;
}

std::shared_ptr<json> SceneLoader::parseFile(const std::string& path, std::vector<std::string>& errors) {
    std::string error;
    if (auto doc = loadJsonFile(path, error)) return std::make_shared<json>(std::move(*doc));
    errors.push_back(displayPath(path) + ":" + error);
    return nullptr;
}

std::unique_ptr<PreparedScene> SceneLoader::prepare(const std::string& path, std::vector<std::string>& errors) {
    auto doc = parseFile(path, errors);
    if (!doc) return nullptr;
    return prepare(doc, displayPath(path), errors);
}

namespace {
// Created at the first call, so a rule can be registered from another file's static initialiser,
// whatever order the files start in.
std::vector<SceneLoader::SceneRule>& sceneRules() {
    static std::vector<SceneLoader::SceneRule> r;
    return r;
}
std::vector<SceneLoader::CheckRule>& checkRules() {
    static std::vector<SceneLoader::CheckRule> r;
    return r;
}
}  // namespace

void SceneLoader::addSceneRule(SceneRule rule) { sceneRules().push_back(std::move(rule)); }
void SceneLoader::addCheckRule(CheckRule rule) { checkRules().push_back(std::move(rule)); }

// Works in stages: structure, values, settings, scene rules. Each later stage runs only if the
// earlier ones added no error, as it relies on what they established. Any new error makes the
// result null.
std::unique_ptr<PreparedScene> SceneLoader::prepare(std::shared_ptr<json> doc, const std::string& file,
                                                    std::vector<std::string>& errors, bool wholeScene) {
    // Tags and layers are looked up in the project settings during the walk, so these must be
    // loaded before it.
    ProjectSettings::get().ensureLoaded();
    // The caller's list may already hold messages from other files. Success is judged by growth: a
    // list that came with three errors and still has three is a success.
    size_t before = errors.size();
    auto out = std::make_unique<PreparedScene>();
    out->file = file;
    out->documents.push_back(doc);
    const json& j = *doc;
    if (!j.is_object()) {
        errors.push_back(file + ":/: expected a scene object {\"scene\": name, \"objects\": [...]}");
        return nullptr;
    }
    for (auto& [key, value] : j.items())
        if (key != "scene" && key != "objects")
            errors.push_back(file + ":/" + CheckContext::escapePointer(key) + ": unknown key \"" + key +
                             "\" (a scene has scene and objects)");
    if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>().empty()) {
        errors.push_back(file + ":/scene: expected the scene's name");
    } else {
        out->name = j["scene"].get<std::string>();
    }
    Builder b(*out, errors);
    IdScope& scope = b.newScope(file);
    if (!j.contains("objects") || !j["objects"].is_array()) {
        errors.push_back(file + ":/objects: expected an array of objects");
    } else {
        const json& objs = j["objects"];
        // A root that fails does not stop the loop, so one run covers the whole list.
        for (size_t i = 0; i < objs.size(); ++i)
            if (auto d = b.object(objs[i], file, "/objects/" + std::to_string(i), scope, 0, 0))
                out->roots.push_back(std::move(d));
    }
    if (errors.size() == before) b.checkValues();
    if (errors.size() == before) b.checkSettings();
    if (errors.size() == before && wholeScene)
        for (auto& rule : sceneRules()) rule(*out, errors);
    if (errors.size() != before) return nullptr;
    for (auto& r : out->roots) countObjects(*r, out->objectCount);
    return out;
}

// Both loops cover all roots, and the first must finish before the second starts, or a field in
// the first root could not refer to an object in the last. `prepared` is changed along the way:
// its descriptions point at the objects of this scene.
std::unique_ptr<Scene> SceneLoader::build(World& world, PreparedScene& prepared) {
    auto scene = std::make_unique<Scene>(world, prepared.name);
    scene->setPath(prepared.file);
    for (auto& r : prepared.roots) buildObject(*scene, *r, nullptr);
    for (auto& r : prepared.roots) readFields(*r);
    // Only the scene file's own ids are registered. Ids inside a prefab stay private to their
    // copy, as several copies may use the same one; an instance's id is in this scope and leads to
    // the root of its copy.
    for (auto& [id, desc] : prepared.scopes.front()->ids)
        if (desc->built) scene->setId(id, *desc->built);
    return scene;
}

// With nothing prepared it returns before touching the world, so a scene that fails its checks
// leaves the running one in place.
static bool finishLoad(World& world, std::unique_ptr<PreparedScene> prepared) {
    if (!prepared) return false;
    auto scene = SceneLoader::build(world, *prepared);
    std::vector<GameObject*> persistent;
    // Collected while the scene is still held here, and marked only after it has become the active
    // one. Only roots are asked, so the flag on a nested object has no effect at this point.
    for (auto& r : prepared->roots)
        if (r->dontDestroyOnLoad && r->built) persistent.push_back(r->built);
    world.replaceActiveScene(std::move(scene));
    for (GameObject* o : persistent) world.setDontDestroyOnLoad(*o);
    return true;
}

bool SceneLoader::loadNow(World& world, const std::string& path, std::vector<std::string>& errors) {
    return finishLoad(world, prepare(path, errors));
}

bool SceneLoader::loadNow(World& world, std::shared_ptr<json> doc, const std::string& file,
                          std::vector<std::string>& errors) {
    return finishLoad(world, prepare(std::move(doc), file, errors));
}

// Checks one content file without building anything. The kind is decided by the top-level key,
// tried in the order scene, object, settings, asset kind, so a file with several of them is
// checked as the first that fits.
void SceneLoader::checkFile(const std::string& path, std::vector<std::string>& errors) {
    auto doc = parseFile(path, errors);
    if (!doc) return;
    std::string file = displayPath(path);
    const json& j = *doc;
    if (j.is_object() && j.contains("scene")) {
        // Check rules run here and not in `loadNow`, so they add nothing to the time a load takes.
        if (auto prepared = prepare(doc, file, errors))
            for (auto& rule : checkRules()) rule(*prepared, errors);
        return;
    }
    if (j.is_object() && j.contains("object")) {
        // A prefab on its own: wrap it as a one-object scene.
        auto wrapped = std::make_shared<json>(json{{"scene", "prefab"}, {"objects", json::array()}});
        std::string rel;
        std::error_code ec;
        // Both sides are made canonical before they are compared; otherwise a link on the way
        // could make a file inside the folder look as if it were outside. The result is the path a
        // scene would write in "prefab".
        auto root = fs::weakly_canonical(contentRoot(), ec);
        auto abs = fs::weakly_canonical(path, ec);
        rel = abs.lexically_relative(root).string();
        if (rel.empty() || rel.rfind("..", 0) == 0) {
            errors.push_back(file + ":/: prefabs must live inside content/");
            return;
        }
        (*wrapped)["objects"].push_back({{"prefab", rel}});
        // `false` leaves out the scene rules, which judge a complete scene and not a wrapper
        // around one object.
        prepare(wrapped, file, errors, false);
        return;
    }
    if (j.is_object() && j.contains("settings")) {
        for (auto& e : ProjectSettings::get().loadJson(j, file, false)) errors.push_back(e);
        return;
    }
    if (const AssetKind* kind = AssetKinds::detect(j)) {
        kind->validate(j, file, errors);
        return;
    }
    // A document that is not an object ends here too, since each branch above asks for an object
    // first.
    errors.push_back(file + ":/: not a content file: expected a scene (\"scene\"), a prefab (\"object\"), "
                            "project settings (\"settings\") or an asset kind");
}

}  // namespace ph
