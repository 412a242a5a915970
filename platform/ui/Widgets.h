// The UI toolkit the HUD and the menus are built from: a canvas scaled from its reference
// resolution to the screen, rectangles anchored in their parent's rectangle, images, buttons,
// sliders, labels, opacity groups, pointer hooks and the two map markers.
//
// Screen positions are pixels with the origin at the bottom left, like touches. Rect positions
// and sizes are in canvas units: pixels of the canvas's reference resolution.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/ui/Sprite.h"

namespace ph {

struct ScreenRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const ScreenRect&) const = default;
};

// How a canvas scales its reference resolution to the screen.
//  MatchWidthOrHeight  by the width, the height or a blend of them (matchWidthOrHeight)
//  Expand              as large as the whole reference rectangle still fits on the screen: a
//                      layout that holds at the reference resolution holds on every screen,
//                      which only adds room (at the sides of a wide phone, above and below on
//                      a narrow one or in portrait)
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

// The root of a UI tree. Several canvases draw in `sortOrder` (higher on top); equal orders
// draw in scene order.
class Canvas final : public Behaviour {
public:
    Vec2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 scales with the width, 1 with the height, between them a blend (as phones rotate).
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    ScreenRect screenRect() const;

    void onEnable() override;
    void onDisable() override;
};

// A rectangle laid out in its parent's rectangle (the canvas's for a top-level widget).
class Rect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;  // of the pivot, from the anchors' reference point
    Vec2 size{100, 100};  // added to the anchors' span

    // Lays this rectangle out in `parent` (pixels) at `scale` pixels per canvas unit.
    ScreenRect layout(const ScreenRect& parent, float scale) const;
    // The same with the transform's scale already at hand.
    ScreenRect layout(const ScreenRect& parent, float scale, Vec2 localScale) const;
    // This widget's rectangle on the screen now (walks up to its canvas).
    ScreenRect screenRect() const;

private:
    ScreenRect place(const ScreenRect& parent, float scale, Vec2 localScale) const;
};

// Opacity for a whole subtree; alpha 0 hides it from the pointer as well as from the eye.
class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture or a plain colour over its rectangle. A filled image shows `fillAmount` of itself:
// horizontal from the left (origin 1: from the right), vertical from the bottom (origin 1: from
// the top), radial round its centre starting at the bottom (origin 1 right, 2 top, 3 left),
// clockwise unless `fillClockwise` is off.
class Image final : public Behaviour {
public:
    SpriteRef sprite;
    Color color = Color::white();
    float fillAmount = 1.0f;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;  // the sprite keeps its shape, centred in the rectangle
    bool raycastTarget = true;

    void setSprite(const SpriteRef& s) { sprite = s; }
    void setSprite(const std::string& path) { sprite = SpriteRef(path); }
    void setFillAmount(float f) { fillAmount = isFinite(f) ? clamp01(f) : 0.0f; }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Lays its object's active children out in a row, in sibling order, so a panel that gains and
// loses children (slot buttons) never stacks them and closes the gap one leaves. The row drives
// their rectangles: of a child's Rect only its size counts (and its transform's scale, which
// grows it in place without shoving its neighbours). `childAlignment` places the row in the
// parent: its column the whole row, its row each child; `padding` keeps that far from the edges
// it is aligned to. While the group is disabled the children keep their own rectangles.
class HorizontalLayoutGroup final : public Behaviour {
public:
    float spacing = 0;  // canvas units between two children
    float padding = 0;  // canvas units
    TextAnchor childAlignment = TextAnchor::MiddleLeft;

    // Where `child`, one of this object's children, lies in `parent` (this object's rectangle,
    // pixels) at `scale` pixels per canvas unit.
    ScreenRect place(const Rect& child, const ScreenRect& parent, float scale, Vec2 localScale) const;
};

// A plain label. `text` is UTF-8, wrapped at spaces to the rectangle's width. A text too long
// for its rectangle at `fontSize` shrinks until it fits, down to `minFontSize`; past that it is
// cut off, and `prankhouse check` names it.
class Text : public Behaviour {
public:
    // Three quarters of the size is as small as a text shrinks unless it says otherwise.
    static constexpr float kDefaultFloorShare = 0.75f;

    std::string text;
    int fontSize = 14;
    // Canvas units; 0 takes kDefaultFloorShare of fontSize.
    int minFontSize = 0;
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = true;
    // A panel behind the lines as laid out (not the whole rectangle), `backingPadding` canvas
    // units round them, so a line stays readable over a pale wall or the sky. Alpha 0: none.
    Color backing{0, 0, 0, 0};
    float backingPadding = 0;

    void setText(const std::string& t) { text = t; }
    // The floor in canvas units, never above fontSize.
    float floorSize() const;
    bool hasBacking() const { return backing.a > 0; }
};

// A label whose text keeps its markup (<b>, <i>, <color=#rrggbb>, <size=n>); the renderer
// interprets it, the string stays as written.
class RichText final : public Text {
public:
    // The text without its markup, as a reader sees it.
    std::string plainText() const;
};

// A tap target. The image on the button's own object is tinted by its state: normal, pressed
// (a finger is down on it and still over it) or disabled (not interactable).
class Button final : public Behaviour {
public:
    bool interactable = true;
    EventList onClick;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void addListener(std::function<void()> fn) { onClick.addListener(std::move(fn)); }
    // Drops the listeners code added; the calls the scene wires stay.
    void removeAllListeners() { onClick.removeAllListeners(); }
    // Runtime listeners plus the scene's persistent calls.
    int listenerCount() const { return int(onClick.listenerCount() + onClick.persistentCount()); }
    // Interactable here, active and enabled, and no group above it switches interaction off.
    bool isInteractable() const;
    // Runs the click as a tap that got through would.
    void click() { onClick.invoke(); }
};

// A value picked along the rectangle's width. It draws as a track, the part of it up to the
// value, and a round handle at the value (a handle colour with alpha 0 draws none: a progress
// bar).
class Slider final : public Behaviour {
public:
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    EventList onValueChanged;
    Color backgroundColor{0.16f, 0.16f, 0.2f, 0.85f};
    Color fillColor{1.0f, 0.72f, 0.2f, 1.0f};
    Color handleColor = Color::white();

    // Clamped to the range; the change list runs when the value changes on a live slider.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    // Convenience for code: the listener receives the new value.
    void addListener(std::function<void(float)> fn);
    void removeAllListeners() { onValueChanged.removeAllListeners(); }
    bool isInteractable() const;
    // Sets the value from a screen position along the slider's rectangle (a drag).
    void setFromScreen(Vec2 position);

private:
    float clampValue(float v) const;
};

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vec2 position;  // screen pixels
    Vec2 delta;     // a drag's movement since the frame before; zero for a press or a release
};

// A behaviour that takes the pointer on its own object's widget derives from this beside
// Behaviour (a hold button, a drag field). The UI's routing calls it, while it is enabled and
// active, for a pointer that goes down on the object's rectangle, in each frame that pointer has
// moved while held, and when it comes up (or is canceled: the window lost focus). The object
// takes the pointer like a button does, so widgets under it and the bare-screen stick and look
// get nothing. All three arrive before any update of the frame, at every time scale.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
};

// Pointer down and up on this widget's rectangle: scene-wired lists and code hooks (hold
// buttons, drag fields).
class PointerEvents final : public Behaviour {
public:
    EventList onPointerDown;
    EventList onPointerUp;

    using Hook = std::function<void(const PointerEventData&)>;
    void addDownHook(Hook h) { m_down.push_back(std::move(h)); }
    void addUpHook(Hook h) { m_up.push_back(std::move(h)); }
    void clearHooks() {
        m_down.clear();
        m_up.clear();
    }

    // Delivered by the UI's routing (and by scenario press / release).
    void pointerDown(const PointerEventData& e);
    void pointerUp(const PointerEventData& e);
    bool pressed() const { return m_pressed; }

private:
    std::vector<Hook> m_down, m_up;
    bool m_pressed = false;
};

// The HUD arrow that points the player at an object.
class NavigationMarker final : public Behaviour {
public:
    SpriteRef icon;

    void onEnable() override;
    void onDisable() override;
};

// An object's dot on the minimap radar.
class MinimapMarker final : public Behaviour {
public:
    bool active = true;
    SpriteRef icon;
    Color color = Color::white();

    void onEnable() override;
    void onDisable() override;
};

// The radar: a round map in its rectangle, centred on `center` (the main camera when unset)
// with the way it faces pointing up, showing every active marker within `range` metres.
class Minimap final : public Behaviour {
public:
    float range = 20.0f;
    Ref<Transform> center;
    Color backgroundColor{0.05f, 0.08f, 0.1f, 0.6f};
};

}  // namespace ph
