/*
 * Routes pointers to widgets: it finds what lies under a point, remembers what each pointer went
 * down on, and sends drags and the release there. Each frame first moves held sliders and drag
 * handlers, then handles the new events; a Down is hit-tested and opens a press, an Up closes it
 * and may click. The list of presses is the state these steps share. Callbacks may change that
 * list or destroy widgets, so presses are copied before calling out and widgets are held through
 * Ref and looked up again before use.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Registry.h"

namespace ph {

namespace {

// What a component is to the pointer, found from its registered type through a small table,
// so a search through hundreds of widgets costs no casts.
enum KindBits : uint32_t {
    kKindRect = 1u << 0,
    kKindCanvas = 1u << 1,
    kKindGroup = 1u << 2,
    kKindImage = 1u << 3,
    kKindText = 1u << 4,
    kKindButton = 1u << 5,
    kKindSlider = 1u << 6,
    kKindPointer = 1u << 7,
    kKindHandler = 1u << 8,
};

// Tests with isA, so a class derived from Button gets the button bit too. A widget class that is
// not registered has a null entry and is passed over.
uint32_t computeKind(const TypeInfo* t, const Component& sample) {
    const TypeRegistry& r = types();
    struct Pair { const TypeInfo* type; uint32_t bit; };
    const Pair known[] = {
        {r.find<Rect>(), kKindRect},       {r.find<Canvas>(), kKindCanvas}, {r.find<CanvasGroup>(), kKindGroup},
        {r.find<Image>(), kKindImage},     {r.find<Text>(), kKindText},     {r.find<Button>(), kKindButton},
        {r.find<Slider>(), kKindSlider},   {r.find<PointerEvents>(), kKindPointer},
    };
    uint32_t bits = 0;
    for (auto& k : known)
        if (k.type && t->isA(*k.type)) bits |= k.bit;
    // A registered type is one C++ class, so one instance tells for all of them. Only a
    // behaviour can be one: it has the enabled flag the routing asks for.
    if (dynamic_cast<const Behaviour*>(&sample) && dynamic_cast<const PointerHandler*>(&sample)) bits |= kKindHandler;
    return bits;
}

// A small hash table keyed by the address of the type's TypeInfo. A collision moves on to the next
// slot, wrapping after 255, and since slots are never emptied the first free one proves the type
// is new. Once all 256 are taken, further types are worked out again on each call.
uint32_t kindOf(const Component& c) {
    const TypeInfo* t = c.typeInfo();
    if (!t) return 0;  // only C++ fixtures have no registered type; none of them is a widget
    struct Slot { const TypeInfo* type = nullptr; uint32_t bits = 0; };
    static std::array<Slot, 256> table;
    size_t i = (reinterpret_cast<uintptr_t>(t) >> 4) & 255;
    for (size_t n = 0; n < table.size(); ++n, i = (i + 1) & 255) {
        if (table[i].type == t) return table[i].bits;
        if (!table[i].type) {
            table[i] = {t, computeKind(t, c)};
            return table[i].bits;
        }
    }
    return computeKind(t, c);
}

struct NodeInfo {
    const Rect* rect = nullptr;
    bool hidden = false;  // a group keeps the pointer away from this subtree
    bool target = false;  // takes the pointer
    bool canvas = false;
};

// Gathers the flags over all components of one object; a disabled widget or group adds nothing. A
// group's `interactable` is not looked at here: its widgets still catch the pointer and cover what
// lies behind them, and press() is what turns the pointer away.
NodeInfo inspect(const GameObject& o) {
    NodeInfo n;
    const auto& comps = o.components();
    // The transform always comes first and is never a widget.
    for (size_t i = 1; i < comps.size(); ++i) {
        const Component& c = *comps[i];
        uint32_t k = kindOf(c);
        if (!k) continue;
        if (k & kKindRect) n.rect = static_cast<const Rect*>(&c);
        if (k & kKindCanvas) n.canvas = static_cast<const Canvas&>(c).enabled();
        if (k & kKindGroup) {
            auto& g = static_cast<const CanvasGroup&>(c);
            if (g.enabled() && (g.alpha <= 0.0f || !g.blocksRaycasts)) n.hidden = true;
        }
        if (k & kKindImage) {
            auto& i = static_cast<const Image&>(c);
            n.target |= i.enabled() && i.raycastTarget;
        }
        if (k & kKindText) {
            auto& t = static_cast<const Text&>(c);
            n.target |= t.enabled() && t.raycastTarget;
        }
        // The cast holds for handlers because computeKind gives that bit to behaviours only.
        if (k & (kKindButton | kKindSlider | kKindPointer | kKindHandler)) n.target |= static_cast<const Behaviour&>(c).enabled();
    }
    return n;
}

// Walks the tree against the draw order, the last sibling first and children before their parent,
// so the first hit is the topmost. Children are searched even when `p` is outside their parent, so
// a child that sticks out can still be hit.
const GameObject* hitWalk(const GameObject& o, const ScreenRect& parentRect, float scale, Vec2 p, bool root) {
    if (!o.activeInHierarchy()) return nullptr;
    NodeInfo n = inspect(o);
    if (n.hidden) return nullptr;
    const Transform& tr = o.transform();
    Vec3 ls = tr.localScale();
    // A widget scaled to nothing is not drawn, so it catches no finger (nor do its children).
    if (!root && std::min(std::abs(ls.x), std::abs(ls.y)) < 1e-3f) return nullptr;
    // The root's rectangle is the canvas's own and is taken as given. An object without a Rect
    // hands its parent's rectangle on to its children.
    ScreenRect r = root || !n.rect ? parentRect : n.rect->layout(parentRect, scale, {ls.x, ls.y});
    const auto& children = tr.children();
    // Widgets live all over the heap: asking for all the children's components at once lets
    // the memory fetch them side by side instead of one after another.
    for (const Transform* ch : children)
        for (auto& c : ch->gameObject().components()) __builtin_prefetch(c.get());
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (const GameObject* h = hitWalk((*it)->gameObject(), r, scale, p, false)) return h;
    return n.target && r.contains(p) ? &o : nullptr;
}

template <class T> T* liveComponent(GameObject& o) {
    T* c = o.getComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool carriesHandler(const GameObject& o) {
    for (auto& c : o.components())
        if (kindOf(*c) & kKindHandler) return true;
    return false;
}

// Calls `fn` on each enabled pointer handler of `o`, in component order.
template <class F> void forEachHandler(GameObject& o, F fn) {
    std::vector<Ref<Behaviour>> live;
    for (auto& c : o.components())
        if (kindOf(*c) & kKindHandler) live.emplace_back(static_cast<Behaviour*>(c.get()));
    // A handler may switch others off or destroy the object: each is looked at when its turn comes.
    for (auto& r : live)
        if (Behaviour* b = r.get(); b && b->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(b)) fn(*h);
}

// The mouse always has a position; a finger has one only while it is in the list of touches, and
// `found` tells the two results apart.
Vec2 currentPointerPosition(int pointerId, bool& found) {
    found = true;
    if (pointerId == kMousePointerId) return Input::mousePosition();
    for (const Touch& t : Input::touches())
        if (t.id == pointerId) return t.position;
    found = false;
    return {};
}

}  // namespace

void UISystem::addCanvas(Canvas& c) { addLive(m_canvases, c); }
void UISystem::removeCanvas(Canvas& c) { removeLive(m_canvases, c); }

// Overwrites `found` on the way up, so the topmost enabled canvas wins. Disabled ones are passed
// over: a canvas whose only canvas ancestor is disabled is a root itself.
Canvas* UISystem::rootCanvasOf(const GameObject& o) {
    Canvas* found = nullptr;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

// Sorts from back to front: by sortOrder, then canvases kept across scene loads after the others,
// then by place in the tree.
std::vector<Canvas*> UISystem::canvasesInDrawOrder() const {
    struct Entry {
        Canvas* canvas;
        int persistent;
        std::vector<int> path;
    };
    std::vector<Entry> roots;
    for (auto& ref : m_canvases) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (rootCanvasOf(c->gameObject()) != c) continue;  // nested: searched with its parent
        Entry e{c, c->gameObject().dontDestroyOnLoad() ? 1 : 0, {}};
        for (const Transform* t = &c->transform(); t; t = t->parent()) {
            if (t->parent()) {
                e.path.push_back(t->siblingIndex());
            } else {
                const Scene* s = t->gameObject().scene();
                int idx = 0;
                if (s) {
                    auto& rs = s->roots();
                    idx = int(std::find(rs.begin(), rs.end(), t) - rs.begin());
                }
                e.path.push_back(idx);
            }
        }
        // The path was collected from the canvas upwards, but has to be compared from the root
        // down: {0, 2} comes before {1}, and a parent {0} before its child {0, 2}.
        std::reverse(e.path.begin(), e.path.end());
        roots.push_back(std::move(e));
    }
    std::sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        if (a.persistent != b.persistent) return a.persistent < b.persistent;
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(roots.size());
    for (auto& e : roots) out.push_back(e.canvas);
    return out;
}

// Asks the canvas drawn last first and stops at the first hit. The result is the object that was
// hit, perhaps a plain image or label; handlerObject() finds which object acts for it.
GameObject* UISystem::raycast(Vec2 p) const {
    if (!p.isFinite()) return nullptr;
    auto roots = canvasesInDrawOrder();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Canvas* c = *it;
        if (const GameObject* h = hitWalk(c->gameObject(), c->screenRect(), c->scaleFactor(), p, true))
            return const_cast<GameObject*>(h);
    }
    return nullptr;
}

// Tries the target's centre with the same raycast a real Down goes through. It counts as reached
// when the hit leads to the same handler as the target, so a label lying on its own button does
// not cover it. The checks after the raycast only choose the reason to report.
UISystem::Reach UISystem::fingerReach(const GameObject& target) const {
    Reach r;
    r.at = screenRectOf(target).center();
    GameObject* want = handlerObject(const_cast<GameObject*>(&target));
    if (!want) {
        r.why = "it has no Button, Slider or other pointer handler";
        return r;
    }
    if (!target.activeInHierarchy()) {
        r.why = "it is not active";
        return r;
    }
    Vec2 screen = Input::screenSize();
    // The right and bottom edges are outside: on a screen 800 wide, x = 799.5 is on it and x = 800
    // is not.
    if (!r.at.isFinite() || r.at.x < 0 || r.at.y < 0 || r.at.x >= screen.x || r.at.y >= screen.y) {
        r.why = "its centre is off the screen";
        return r;
    }
    r.caught = raycast(r.at);
    r.reaches = r.caught && handlerObject(r.caught) == want;
    if (r.reaches) return r;
    if (r.caught) {
        r.why = "it is covered";
        return r;
    }
    if (!reachable(target)) {
        r.why = "a group above it is invisible to the pointer";
        return r;
    }
    // Uses the same 1e-3 limit as hitWalk, so the reason given matches what made the walk turn
    // back.
    for (const Transform* t = &target.transform(); t && t->parent(); t = t->parent())
        if (Vec3 ls = t->localScale(); std::min(std::abs(ls.x), std::abs(ls.y)) < 1e-3f) {
            r.why = "it is scaled to nothing";
            return r;
        }
    r.why = "nothing there takes a pointer";
    return r;
}

// Climbs from the object itself to the nearest one that can act, so a tap on a button's label goes
// to the button. Being there is enough: a disabled Button still ends the climb, and the tap does
// not pass to a handler further up. Null gives null.
GameObject* UISystem::handlerObject(GameObject* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (g.getComponent<Button>() || g.getComponent<Slider>() || g.getComponent<PointerEvents>() || carriesHandler(g))
            return &g;
        if (auto* c = g.getComponent<Canvas>(); c && c->enabled() && !t->parent()) break;
    }
    return nullptr;
}

// Looks at activity and at the groups on the object and above it, but not at covering, scale or
// position; fingerReach() adds those.
bool UISystem::reachable(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (auto* g : t->gameObject().getComponents<CanvasGroup>())
            if (g->enabled() && (g->alpha <= 0.0f || !g->blocksRaycasts)) return false;
    return true;
}

bool UISystem::groupsAllowInteraction(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (auto* g : t->gameObject().getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

ScreenRect UISystem::screenRectOf(const GameObject& o, float* scaleOut) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &o.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    // Start at the root canvas (the topmost one), or at the whole screen outside any canvas.
    size_t start = chain.size();
    const Canvas* canvas = nullptr;
    // Runs to the end of the chain without stopping, so the last match, the topmost canvas, is the
    // one kept.
    for (size_t i = 0; i < chain.size(); ++i)
        if (auto* c = chain[i]->getComponent<Canvas>(); c && c->enabled()) {
            start = i;
            canvas = c;
        }
    Vec2 screen = Input::screenSize();
    ScreenRect r = canvas ? canvas->screenRect() : ScreenRect{{0, 0}, screen};
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    size_t first = canvas ? start : chain.size();
    // The chain runs from the object up, so counting down lays out each parent before its child.
    // It begins just below the canvas, whose rectangle is already in `r`; for the root canvas
    // itself the loop does not run.
    for (size_t i = first; i-- > 0;)
        if (auto* rect = chain[i]->getComponent<Rect>()) r = rect->layout(r, scale);
    if (scaleOut) *scaleOut = scale;
    return r;
}

// A Down goes to the handler under the pointer; where there is none, it only ends an older press
// of the same pointer. An event of another type ends the pointer's press, and is ignored when
// there is none.
void UISystem::handle(const PointerEvent& e) {
    if (e.type == PointerEvent::Type::Down) {
        if (GameObject* target = handlerObject(raycast(e.position)))
            press(*target, e);
        else
            cancelPress(e.pointerId);
        return;
    }
    auto it = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (it == m_presses.end()) return;
    Press press = *it;
    // Taken out before the callbacks run, because a handler may press or release and so change the
    // list that `it` points into.
    m_presses.erase(it);
    PointerEventData up{e.pointerId, e.position, {}};
    if (PointerEvents* pe = press.pointer.get(); pe && pe->isActiveAndEnabled()) pe->pointerUp(up);
    if (GameObject* o = press.target.get()) forEachHandler(*o, [&](PointerHandler& h) { h.onPointerUp(up); });
    // Checked after the up callbacks, so what they did counts: a handler that makes the button not
    // interactable also stops this click.
    if (Button* b = press.button.get(); b && !e.canceled) {
        // A click needs the finger to come up over the same button it went down on.
        GameObject* again = handlerObject(raycast(e.position));
        if (again == press.target.get() && b->isInteractable() && groupsAllowInteraction(b->gameObject())) b->click();
    }
}

void UISystem::cancelPress(int pointerId) {
    // A pointer that goes down again without having come up (a finger id reused before its lift
    // was seen) lets go of what it held first, without a tap, so nothing stays held.
    auto it = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    if (it == m_presses.end()) return;
    // Marked as canceled, so handle() still calls the up handlers, at the last known position, but
    // skips the click.
    PointerEvent up{PointerEvent::Type::Up, pointerId, it->last, true};
    handle(up);
}

// Opens a press on the given object without a hit test, which handle() does beforehand. An older
// press of the same pointer is let go even when a group then refuses the new one.
void UISystem::press(GameObject& target, const PointerEvent& e) {
    cancelPress(e.pointerId);
    if (!groupsAllowInteraction(target)) return;
    Press press;
    press.pointerId = e.pointerId;
    press.target = Ref<GameObject>(&target);
    press.last = e.position;
    // Stored only when the button can act now, so one that becomes interactable while the finger
    // is down does not click on release.
    if (auto* b = liveComponent<Button>(target); b && b->isInteractable()) press.button = Ref<Button>(b);
    if (auto* s = liveComponent<Slider>(target); s && s->isInteractable()) press.slider = Ref<Slider>(s);
    auto* pe = liveComponent<PointerEvents>(target);
    if (pe) press.pointer = Ref<PointerEvents>(pe);
    // Listed before the callbacks run, so a handler that asks about the press, or releases it,
    // finds it there.
    m_presses.push_back(press);
    PointerEventData down{e.pointerId, e.position, {}};
    if (Slider* s = press.slider.get()) s->setFromScreen(e.position);
    if (pe) pe->pointerDown(down);
    forEachHandler(target, [&](PointerHandler& h) { h.onPointerDown(down); });
}

// Tells where the press began, not where the pointer is now: it stays true after the finger slides
// off, as long as the target exists.
bool UISystem::isPointerOnWidget(int pointerId) const {
    for (auto& p : m_presses)
        if (p.pointerId == pointerId && p.target) return true;
    return false;
}

// Sliding off the target turns this false, and sliding back turns it true again. A finger that has
// left the list of touches while its press is still held counts as pressed.
bool UISystem::isPressed(const GameObject& target) const {
    for (auto& p : m_presses) {
        if (p.target.get() != &target) continue;
        bool found = false;
        Vec2 at = currentPointerPosition(p.pointerId, found);
        if (!found) return true;
        if (handlerObject(raycast(at)) == &target) return true;
    }
    return false;
}

void UISystem::beginFrame(World&) {
    // Sliders and drag handlers follow the finger that holds them. Copy: a handler may press or
    // release.
    auto presses = m_presses;
    for (auto& p : presses) {
        bool found = false;
        Vec2 pos = currentPointerPosition(p.pointerId, found);
        if (!found) continue;
        // Set before the test for movement, so a held slider follows the pointer's position even
        // in frames where the pointer rests.
        if (Slider* s = p.slider.get(); s && s->isInteractable()) s->setFromScreen(pos);
        if (pos == p.last) continue;
        // Written to the live list, since `presses` is a copy, and searched by id because a
        // handler may have changed that list. `p.last` keeps the old position for the drag: from
        // (100, 50) to (110, 45) the delta is (10, -5).
        for (auto& live : m_presses)
            if (live.pointerId == p.pointerId) live.last = pos;
        if (GameObject* o = p.target.get()) {
            PointerEventData drag{p.pointerId, pos, pos - p.last};
            forEachHandler(*o, [&](PointerHandler& h) { h.onDrag(drag); });
        }
    }
    // Copy: a handler may feed input of its own.
    auto events = Input::pointerEvents();
    // Handled after the drags, so a mouse moved and released within one frame drags to its new
    // place first and then lets go.
    for (const PointerEvent& e : events) handle(e);
}

PH_AUTO_SYSTEM(UISystem);

}  // namespace ph
