// Routes touches and mouse presses to the widget under the pointer. Runs at the start of the
// frame from the input snapshot alone, so the menus and panels work at time scale 0.
//
// Who gets a pointer: canvases are searched from the one drawn last (highest sort order) down,
// each tree from its last-drawn widget (later siblings above earlier ones, children above their
// parent). The first active widget whose rectangle holds the point takes it: an enabled image
// or label with raycastTarget, or a button, slider or pointer hook. A group with alpha 0 (or
// blocksRaycasts off) hides its whole subtree from the pointer. A widget that takes the pointer
// but cannot act on it (a greyed-out button) still stops it: what lies below gets nothing.
// The pointer then goes to the nearest object at or above the hit that carries a Button,
// Slider, PointerEvents or a PointerHandler behaviour, if nothing above it has switched
// interaction off.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace ph {

class UISystem final : public System {
public:
    void beginFrame(World& w) override;
    int order() const override { return SystemOrder::Input + 10; }

    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

    // The topmost widget that takes a pointer at `p` (screen pixels); null when none does.
    GameObject* raycast(Vec2 p) const;
    // Where a finger tapping `target` lands (the centre of its rectangle on the screen now) and
    // whether the tap reaches it there. A tap reaches it when the widget the routing finds at
    // that point hands the pointer to the same handler as `target` does.
    struct Reach {
        Vec2 at;
        bool reaches = false;
        GameObject* caught = nullptr;  // what takes the tap instead (null: nothing does)
        std::string why;               // why it does not reach, when it does not
    };
    Reach fingerReach(const GameObject& target) const;
    // Handles one pointer press or release as a player's finger would.
    void handle(const PointerEvent& e);
    // A press of `e`'s pointer that lands on `target` whatever lies above it (a scenario's press
    // on a named widget); its release goes through handle() like any other.
    void press(GameObject& target, const PointerEvent& e);
    // Whether the pointer went down on a widget and has not been released yet.
    bool isPointerOnWidget(int pointerId) const;
    // A pointer went down on this widget and is over it still (a key's press always is): the
    // button shows pressed.
    bool isPressed(const GameObject& target) const;
    // The live top-level canvases, drawn first to last.
    std::vector<Canvas*> canvasesInDrawOrder() const;

    // The map markers of active objects, enabled ones only, for the HUD to draw.
    void addMarker(NavigationMarker& m) { addLive(m_navMarkers, m); }
    void removeMarker(NavigationMarker& m) { removeLive(m_navMarkers, m); }
    void addMarker(MinimapMarker& m) { addLive(m_mapMarkers, m); }
    void removeMarker(MinimapMarker& m) { removeLive(m_mapMarkers, m); }
    const std::vector<Ref<NavigationMarker>>& navigationMarkers() const { return m_navMarkers; }
    const std::vector<Ref<MinimapMarker>>& minimapMarkers() const { return m_mapMarkers; }

    // The nearest object at or above `o` carrying a Button, Slider, PointerEvents or a
    // PointerHandler behaviour.
    static GameObject* handlerObject(GameObject* o);
    // Active in the hierarchy and not hidden from the pointer by a group above it.
    static bool reachable(const GameObject& o);
    // No group at or above `o` switches interaction off.
    static bool groupsAllowInteraction(const GameObject& o);
    // The object's rectangle on the screen now (the whole screen outside any canvas).
    static ScreenRect screenRectOf(const GameObject& o, float* scaleOut = nullptr);
    // The canvas at the root of the object's UI tree, or null.
    static Canvas* rootCanvasOf(const GameObject& o);

private:
    struct Press {
        int pointerId = 0;
        Ref<GameObject> target;
        Ref<PointerEvents> pointer;
        Ref<Button> button;
        Ref<Slider> slider;
        Vec2 last;  // where the pointer was seen last, for drags
    };
    void cancelPress(int pointerId);
    template <class T> static void addLive(std::vector<Ref<T>>& list, T& item) {
        for (auto& r : list)
            if (r.get() == &item) return;
        list.emplace_back(&item);
    }
    template <class T> static void removeLive(std::vector<Ref<T>>& list, T& item) {
        std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
    }

    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Ref<NavigationMarker>> m_navMarkers;
    std::vector<Ref<MinimapMarker>> m_mapMarkers;
    std::vector<Press> m_presses;
};

}  // namespace ph
