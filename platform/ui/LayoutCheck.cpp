/*
 * Lays a scene's widgets out at a list of screen sizes and turns what breaks the layout rules into
 * error lines. The checking rule at the end is registered at start-up; it builds the prepared
 * scene in a world of its own, gathers the texts its labels may show, runs the finders and merges
 * what they find into one line per problem. The screen size held by Input is shared state: the
 * layout reads it, so a caller sets it before asking for overlaps or unfit texts and puts the old
 * one back afterwards. The finders append to the list they are given and do not clear it.
 */
#include "platform/ui/LayoutCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/content/SceneLoader.h"
#include "platform/content/SceneRules.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/text/TextLayout.h"

namespace ph::layout {

const std::vector<ScreenShape>& screens() {
    // The last field says whether texts are measured there. The upright phone has false, so only
    // overlaps and screen edges are looked at on it.
    static const std::vector<ScreenShape> s = {
        {"16:9", {1920, 1080}, true},  {"16:9", {1280, 720}, true},   {"4:3", {1440, 1080}, true},
        {"4:3", {1024, 768}, true},    {"19.5:9", {2340, 1080}, true}, {"19.5:9", {1560, 720}, true},
        {"upright", {640, 1136}, false},
    };
    return s;
}

text::Fonts& measuringFonts() {
    // Built on the first call and shared by the callers after that.
    static text::Fonts f;
    return f;
}

std::string pathOf(const GameObject& o) {
    std::string p;
    // Climbs from the object to its root and puts each name in front, so B under root A gives
    // "/A/B".
    for (const Transform* t = &o.transform(); t; t = t->parent()) p = "/" + t->gameObject().name() + p;
    return p;
}

namespace {

// ---- The widgets as drawn ---------------------------------------------------------------------

struct Node {
    // The list is in drawing order with a parent pushed before its children, so a parent's index
    // is always below theirs. The climbs in isAncestor and panelBetween rest on this.
    const GameObject* object;
    ScreenRect rect;
    // Pixels per canvas unit, taken from the root canvas and the same for its whole tree. A
    // widget's own local scale shows only in its rect.
    float scale;
    int parent;  // index in the list, -1 for a canvas
    bool tappable = false;
    bool shade = false;  // an opaque full-screen picture that takes the pointer: a screen or panel
    const Text* label = nullptr;
};

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    // A shared edge is no overlap; a pixel's rounding is not either.
    constexpr float kSlack = 0.5f;
    // With a ending at x = 100, a b that starts at 99.7 does not overlap it (99.7 < 99.5 is
    // false), while one that starts at 99 does if they also meet in y.
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack && b.min.y < a.max.y - kSlack;
}

bool onScreen(const ScreenRect& r, Vec2 screen) {
    constexpr float kSlack = 1.0f;
    // On a screen 1280 wide a right edge at 1281 still passes and one at 1281.5 does not.
    return r.min.x >= -kSlack && r.min.y >= -kSlack && r.max.x <= screen.x + kSlack && r.max.y <= screen.y + kSlack;
}

// With `live` off a disabled component is returned too, since it may be switched on later in play.
template <class T> const T* enabledComponent(const GameObject& o, bool live) {
    const T* c = o.getComponent<T>();
    return c && (!live || c->enabled()) ? c : nullptr;
}

// The root canvases of the scene, in the order they are drawn.
std::vector<const Canvas*> rootCanvases(const Scene& scene, bool live) {
    std::vector<const Canvas*> found;
    auto walk = [&](auto& self, const Transform& t) -> void {
        const GameObject& o = t.gameObject();
        if (live && !o.activeInHierarchy()) return;
        // The walk stops at the first enabled canvas of a branch, so a canvas nested in it is laid
        // out as part of its tree and not a second time as a root. Under a disabled canvas the
        // search goes on, whatever `live` says.
        if (const Canvas* c = o.getComponent<Canvas>(); c && c->enabled()) {
            found.push_back(c);
            return;
        }
        for (const Transform* ch : t.children()) self(self, *ch);
    };
    for (const Transform* r : scene.roots()) walk(walk, *r);
    // Stable, so canvases with an equal sortOrder keep their order in the hierarchy. Node indices
    // follow from this, and panelBetween reads them as what is drawn over what.
    std::stable_sort(found.begin(), found.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return found;
}

// Every widget in drawing order, laid out on the current screen.
std::vector<Node> widgets(const Scene& scene, bool live) {
    std::vector<Node> nodes;
    Vec2 screen = Input::screenSize();
    auto walk = [&](auto& self, const GameObject& o, const ScreenRect& parentRect, float scale, int parent) -> void {
        if (live && !o.activeInHierarchy()) return;
        // Returning here leaves out the whole subtree, not just this widget.
        if (live && !UISystem::reachable(o)) return;
        Vec3 ls = o.transform().localScale();
        // A widget scaled to nothing is not drawn and catches no finger.
        if (parent >= 0 && std::min(std::abs(ls.x), std::abs(ls.y)) < 1e-3f) return;
        // An object without a Rect keeps its parent's rectangle and hands it on to its children. A
        // canvas (parent -1) keeps the screen rectangle it was started with.
        Node n{&o, parentRect, scale, parent};
        if (parent >= 0)
            if (const Rect* r = o.getComponent<Rect>()) n.rect = r->layout(parentRect, scale, {ls.x, ls.y});
        n.tappable = enabledComponent<Button>(o, live) || enabledComponent<Slider>(o, live) || enabledComponent<PointerEvents>(o, live);
        // Half opaque is enough to count as a shade, and each edge may fall half a pixel short of
        // the screen's to allow for rounding.
        if (const Image* img = enabledComponent<Image>(o, live); img && img->raycastTarget && img->color.a >= 0.5f)
            n.shade = n.rect.min.x <= 0.5f && n.rect.min.y <= 0.5f && n.rect.max.x >= screen.x - 0.5f && n.rect.max.y >= screen.y - 0.5f;
        // An empty label is skipped only when live. In the full check it still takes up its box,
        // as a call may put text in it later.
        if (const Text* t = enabledComponent<Text>(o, live); t && (!live || !t->text.empty())) n.label = t;
        // Taken before the push, so it is this node's own index, which the children store as their
        // parent.
        int self_ = int(nodes.size());
        nodes.push_back(n);
        for (const Transform* ch : o.transform().children()) self(self, ch->gameObject(), n.rect, scale, self_);
    };
    for (const Canvas* c : rootCanvases(scene, live)) walk(walk, c->gameObject(), c->screenRect(), c->scaleFactor(), -1);
    return nodes;
}

// A node does not count as its own ancestor.
bool isAncestor(const std::vector<Node>& nodes, int ancestor, int of) {
    for (int i = nodes[size_t(of)].parent; i >= 0; i = nodes[size_t(i)].parent)
        if (i == ancestor) return true;
    return false;
}

// A panel opened over `first` holds `second`: a shade drawn after `first`, round `second`.
bool panelBetween(const std::vector<Node>& nodes, int first, int second) {
    // Callers may pass the two in either order; the one drawn later is where the climb has to
    // start.
    if (first > second) std::swap(first, second);
    // Climbs from the later node and stops once at or before the earlier one. With a button at 3
    // and another at 10 inside a shade at 8, the climb meets 8 and the answer is true. If one
    // shade at 2 holds both, the climb ends there without counting it, so widgets of the same
    // panel are still compared.
    for (int i = second; i > first; i = nodes[size_t(i)].parent)
        if (nodes[size_t(i)].shade) return true;
    return false;
}

// Where a label's text may show: its box, and the backing round its lines.
ScreenRect textArea(const Node& n) {
    ScreenRect r = n.rect;
    if (n.label->hasBacking()) {
        // The padding is in canvas units and the rectangle in pixels, hence the scale.
        float pad = n.label->backingPadding * n.scale;
        r = {r.min - Vec2{pad, pad}, r.max + Vec2{pad, pad}};
    }
    return r;
}

std::string units(const ScreenRect& r, float scale) {
    // Pixels back to the units a scene is laid out in: 300 x 90 pixels at scale 1.5 reads "200 x
    // 60 units". The lower bound keeps a zero scale from dividing by zero.
    Vec2 s = r.size() * (1.0f / std::max(scale, 1e-6f));
    return std::to_string(int(std::lround(s.x))) + " x " + std::to_string(int(std::lround(s.y))) + " units";
}

}  // namespace

void findOverlaps(const Scene& scene, bool live, const NameOf& name, std::vector<Problem>& out) {
    std::vector<Node> nodes = widgets(scene, live);
    Vec2 screen = Input::screenSize();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.tappable && !onScreen(n.rect, screen))
            out.push_back({n.object, nullptr, name(*n.object) + " runs off the screen"});
        // A label that is itself tappable was already tested as a button above, so it is reported
        // once.
        if (n.label && !n.tappable && !onScreen(n.rect, screen))
            out.push_back({n.object, nullptr, "the text box " + name(*n.object) + " runs off the screen"});
    }
    for (size_t b = 0; b < nodes.size(); ++b) {
        if (!nodes[b].tappable) continue;
        for (size_t a = 0; a < nodes.size(); ++a) {
            if (a == b) continue;
            const Node& other = nodes[a];
            // Two buttons are compared only with the earlier one as `a`, so a pair gives one
            // problem. Texts are compared from both sides, because a text may be drawn before or
            // after the button it meets.
            bool button = other.tappable && a < b;
            bool text = other.label && !other.tappable;
            if (!button && !text) continue;
            // A caption, a badge or a lock on its own button is part of it.
            if (isAncestor(nodes, int(b), int(a)) || isAncestor(nodes, int(a), int(b))) continue;
            if (!overlap(button ? other.rect : textArea(other), nodes[b].rect)) continue;
            if (panelBetween(nodes, int(a), int(b))) continue;
            if (button)
                out.push_back({other.object, nodes[b].object,
                               name(*other.object) + " and " + name(*nodes[b].object) + " overlap: a finger meant for one taps the other"});
            else
                out.push_back({other.object, nodes[b].object,
                               "the text of " + name(*other.object) + " runs under the button " + name(*nodes[b].object)});
        }
    }
}

void findUnfitTexts(text::Fonts& fonts, const std::vector<TextUse>& texts, const NameOf& name, std::vector<Problem>& out) {
    for (const TextUse& u : texts) {
        // A text of no characters or a label without a positive font size has nothing to measure.
        if (!u.label || u.text.empty() || u.label->fontSize <= 0) continue;
        float scale = 1;
        // The box depends on the current screen size, so the caller sets that first. The text
        // measured is the one in the use, which need not be what the label holds now.
        ScreenRect r = UISystem::screenRectOf(u.label->gameObject(), &scale);
        text::LabelFit f = text::fitLabel(fonts, *u.label, u.text, r, scale);
        if (f.fit.fits) continue;
        out.push_back({&u.label->gameObject(), nullptr,
                       "\"" + u.text + "\" does not fit " + name(u.label->gameObject()) + " (" + units(r, scale) + ", font " +
                           std::to_string(u.label->fontSize) + ", at least " + std::to_string(int(std::lround(u.label->floorSize()))) +
                           ")"});
    }
}

void findKeylessButtons(const Scene& scene, const NameOf& name, std::vector<Problem>& out) {
    for (const auto& o : scene.objects()) {
        // Sliders are not asked for a key. Inactive objects are not left out either, and the
        // screen size plays no part, so one call per scene is enough.
        if (!o || !(o->getComponent<Button>() || o->getComponent<PointerEvents>())) continue;
        if (o->getComponent<KeyShortcut>()) continue;
        out.push_back({o.get(), nullptr, "the button " + name(*o) + " has no key (KeyShortcut): a keyboard player cannot tap it"});
    }
}

// ---- The content check ------------------------------------------------------------------------

namespace {

// An object named by a reference of an event list: "#id", or "#id/Child/Grandchild".
GameObject* resolve(const IdScope& scope, const std::string& ref) {
    // Turns away an empty reference and a lone "#".
    if (ref.size() < 2 || ref[0] != '#') return nullptr;
    std::string_view rest(ref);
    rest.remove_prefix(1);
    size_t slash = rest.find('/');
    auto it = scope.ids.find(std::string(rest.substr(0, slash)));
    if (it == scope.ids.end() || !it->second->built) return nullptr;
    GameObject* o = it->second->built;
    // For "#id/Child/Grandchild" each turn drops the part before the slash and looks for the next
    // name among the direct children. A name that is not found makes `o` null, which ends the loop
    // and is returned.
    while (o && slash != std::string_view::npos) {
        rest.remove_prefix(slash + 1);
        slash = rest.find('/');
        std::string_view child = rest.substr(0, slash);
        GameObject* next = nullptr;
        for (const Transform* t : o->transform().children())
            if (t->gameObject().name() == child) next = &t->gameObject();
        o = next;
    }
    return o;
}

const Component* componentByType(const GameObject& o, const std::string& typeName) {
    const TypeInfo* t = types().find(typeName);
    if (!t) return nullptr;
    for (auto& c : o.components())
        if (c->typeInfo() && c->typeInfo()->isA(*t)) return c.get();
    return nullptr;
}

class TextCollector {
public:
    // Holds both by reference, so the scene and the list must outlive the collector.
    TextCollector(const Scene& scene, std::vector<TextUse>& out) : m_scene(scene), m_out(out) {}

    void component(const Component& c, const ComponentDesc& cd) {
        const std::string at = cd.file + ":" + cd.pointer;
        if (auto* t = dynamic_cast<const Text*>(&c); t && !t->text.empty()) m_out.push_back({t, t->text, at + "/text"});
        // A component may bring texts that end up in labels elsewhere. Their `where` is a suffix,
        // completed here with the file and place of the component.
        std::vector<TextUse> own;
        TextRoutes::textsOf(c, own);
        for (TextUse& u : own) m_out.push_back({u.label, std::move(u.text), at + u.where});
        for (const FieldValue& v : cd.values) {
            if (!v.field || !v.value) continue;
            // The codec's address tells the field's type: event lists are searched for calls that
            // carry a text, and timelines, single or in a list, for their signals' calls.
            const Codec* codec = v.field->codec;
            if (codec == &codecOf<EventList>() && v.scope) eventList(*v.value, *v.scope, at + "/" + v.field->name);
            if (codec == &codecOf<AssetRef<TimelineAsset>>()) timeline(*v.value);
            if (codec == &codecOf<std::vector<AssetRef<TimelineAsset>>>() && v.value->is_array())
                for (const json& t : *v.value) timeline(t);
        }
    }

private:
    void call(const GameObject* target, const std::string& type, const std::string& op, const json& arg, std::string where) {
        if (!target || !arg.is_string()) return;
        const Component* receiver = componentByType(*target, type);
        if (!receiver) return;
        // Only a call that TextRoutes ties to a label counts; a string argument of some other call
        // is no text on the screen.
        if (const Text* label = TextRoutes::labelOf(*receiver, op)) m_out.push_back({label, arg.get<std::string>(), std::move(where)});
    }

    void eventList(const json& list, const IdScope& scope, const std::string& at) {
        if (!list.is_array()) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            if (!e.is_object() || !e.contains("arg")) continue;
            // Missing keys become empty strings, which resolve turns into null, and `call` then
            // drops the entry.
            call(resolve(scope, e.value("target", std::string())), e.value("component", std::string()), e.value("call", std::string()),
                 e["arg"], at + "/" + std::to_string(i) + "/arg");
        }
    }

    // A timeline's signals call into the scene that plays it, by path from the root.
    void timeline(const json& path) {
        // Several components may play the same timeline; the insert fails the second time, so its
        // texts are collected once.
        if (!path.is_string() || !m_timelines.insert(path.get<std::string>()).second) return;
        AssetRef<TimelineAsset> ref(path.get<std::string>());
        const TimelineAsset* asset = ref.get();
        if (!asset) return;
        for (size_t t = 0; t < asset->tracks.size(); ++t)
            for (size_t s = 0; s < asset->tracks[t].signals.size(); ++s)
                for (size_t k = 0; k < asset->tracks[t].signals[s].calls.size(); ++k) {
                    const TimelineCall& c = asset->tracks[t].signals[s].calls[k];
                    if (!c.hasArg) continue;
                    // A timeline's target is looked up in the scene by path, not through the "#id"
                    // scope that event lists use.
                    call(m_scene.find(c.target), c.component, c.call, c.arg,
                         displayPath(asset->file) + ":/tracks/" + std::to_string(t) + "/signals/" + std::to_string(s) + "/calls/" +
                             std::to_string(k) + "/arg");
                }
    }

    const Scene& m_scene;
    std::vector<TextUse>& m_out;
    std::set<std::string> m_timelines;
};

// One line per problem, with the screens it shows on.
class Report {
public:
    void add(const std::string& where, const std::string& what, const ScreenShape& on) {
        std::string key = where + ": " + what;
        // The map finds a problem seen before on another screen, while m_order keeps the order of
        // first sight, which the map's sorted keys would lose.
        auto [it, fresh] = m_lines.try_emplace(key);
        if (fresh) m_order.push_back(key);
        std::string screen = std::string(on.name) + " (" + std::to_string(int(on.size.x)) + " x " + std::to_string(int(on.size.y)) + ")";
        if (std::find(it->second.begin(), it->second.end(), screen) == it->second.end()) it->second.push_back(screen);
    }
    // For problems that do not depend on the screen: the list of screens stays empty, so the line
    // gets no " on ..." ending.
    void addOnce(const std::string& where, const std::string& what) {
        std::string key = where + ": " + what;
        if (m_lines.try_emplace(key).second) m_order.push_back(key);
    }
    void write(std::vector<std::string>& errors) const {
        for (const std::string& key : m_order) {
            const auto& on = m_lines.at(key);
            std::string line = key;
            // Gives for example "<place>: <problem> on 16:9 (1280 x 720), 4:3 (1024 x 768)".
            for (size_t i = 0; i < on.size(); ++i) line += (i ? ", " : " on ") + on[i];
            errors.push_back(line);
        }
    }

private:
    std::map<std::string, std::vector<std::string>> m_lines;
    std::vector<std::string> m_order;
};

void checkScene(PreparedScene& prepared, std::vector<std::string>& errors) {
    // Only scenes with a canvas have anything to lay out.
    bool anyCanvas = false;
    rules::forEachObject(prepared, [&](const ObjectDesc& o, const std::string&) { anyCanvas |= rules::has<Canvas>(o); });
    if (!anyCanvas) return;
    World world;
    // Building also fills in `built` on the descriptions, which the walk below and resolve need.
    // The scene is declared after the world and so is destroyed before it.
    std::unique_ptr<Scene> scene = SceneLoader::build(world, prepared);

    // Names and places of the objects, as the file gives them.
    std::map<const GameObject*, std::string> names, places;
    std::vector<TextUse> texts;
    TextCollector collect(*scene, texts);
    auto walk = [&](auto& self, const ObjectDesc& d) -> void {
        if (!d.built) return;
        if (!d.id.empty()) names[d.built] = "#" + d.id;
        // The built object has one component in front that the description does not list, so
        // description k goes with built component k + 1. The second test stops the loop where the
        // built list is shorter.
        for (size_t k = 0; k < d.components.size() && k + 1 < d.built->components().size(); ++k) {
            const ComponentDesc& cd = d.components[k];
            const Component& c = *d.built->components()[k + 1];
            // The first described component stands for the object's place in the file; an object
            // without one falls back to the file's root in placeOf.
            if (!places.count(d.built)) places[d.built] = cd.file + ":" + cd.pointer;
            collect.component(c, cd);
        }
        for (auto& ch : d.children) self(self, *ch);
    };
    for (auto& r : prepared.roots) walk(walk, *r);
    NameOf name = [&](const GameObject& o) {
        auto it = names.find(&o);
        return it != names.end() ? it->second : pathOf(o);
    };
    auto placeOf = [&](const GameObject* o) {
        auto it = places.find(o);
        return it != places.end() ? it->second : prepared.file + ":/";
    };

    Report report;
    std::vector<Problem> problems;
    findKeylessButtons(*scene, name, problems);
    for (const Problem& p : problems) report.addOnce(placeOf(p.object), p.what);
    text::Fonts& fonts = measuringFonts();
    if (!fonts.available()) report.addOnce(prepared.file + ":/", "its texts cannot be measured: DejaVu Sans was not found (install fonts-dejavu-core)");
    // The size is shared with the rest of the program, so it is put back once the loop is done.
    const Vec2 saved = Input::screenSize();
    for (const ScreenShape& shape : screens()) {
        Input::setScreenSize(shape.size);
        problems.clear();
        findOverlaps(*scene, false, name, problems);
        // An overlap is placed at the button that is met, other problems at the object itself.
        for (const Problem& p : problems) report.add(placeOf(p.other ? p.other : p.object), p.what, shape);
        if (!shape.texts || !fonts.available()) continue;
        for (const TextUse& u : texts) {
            problems.clear();
            // One use at a time, so that a misfit is reported where its text is written, which may
            // be far from the label that shows it.
            findUnfitTexts(fonts, {u}, name, problems);
            for (const Problem& p : problems) report.add(u.where, p.what, shape);
        }
    }
    Input::setScreenSize(saved);
    report.write(errors);
}

// The comma expression is there to run the registration while the program's globals are set up;
// the value true only gives the constant something to hold.
const bool g_rule = (SceneLoader::addCheckRule(checkScene), true);

}  // namespace

}  // namespace ph::layout
