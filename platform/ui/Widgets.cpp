/*
 * Works out where widgets lie on the screen, keeps slider values and pointer hooks consistent, and
 * registers the widget types under the names content uses. A canvas supplies the pixels per canvas
 * unit; that scale and the parent's pixel rectangle go into a child's layout, which either its
 * parent's enabled row or its own anchors decide. Nothing here is cached, so a changed field or
 * screen size shows in the next query. Canvases and markers join UISystem's lists when enabled and
 * leave them when disabled, while rectangles and interaction checks call back into UISystem.
 * Slider changes by drag, by content and by code meet in setValue, which decides whether listeners
 * run.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/RichMarkup.h"
#include "platform/ui/UISystem.h"

// Enumerations named as content writes them.
#define PH_UI_ENUM(E, NAME, ...)                                     \
    template <> struct ph::EnumTraits<ph::E> {                       \
        static const ::ph::EnumInfo& info() {                        \
            static const ::ph::EnumInfo i{NAME, {__VA_ARGS__}};      \
            return i;                                                \
        }                                                            \
    }

// The numbers must match the enumerators' values in Widgets.h. These specialisations stand above
// the registrations because a template must be specialised before its first use.
PH_UI_ENUM(ScreenMatchMode, "ScreenMatchMode", {"MatchWidthOrHeight", 0}, {"Expand", 1});
PH_UI_ENUM(ImageType, "ImageType", {"Simple", 0}, {"Filled", 1});
PH_UI_ENUM(FillMethod, "FillMethod", {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2});
// The order carries meaning: HorizontalLayoutGroup::place takes the column as value % 3 and the
// row as value / 3, so LowerCenter (7) is column 1, row 2.
PH_UI_ENUM(TextAnchor, "TextAnchor", {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
           {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8});

namespace ph {

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// A rectangle of `size` (which may be negative: a flipped scale) with its pivot at `pivotPoint`.
ScreenRect aroundPivot(Vec2 pivotPoint, Vec2 size, Vec2 pivot) {
    // With a negative size, lo lands beyond hi: pivot point 100, size -40 and pivot 0 give lo 100
    // and hi 60. Sorting each axis yields 60 to 100, mirrored about the pivot; unsorted,
    // ScreenRect::contains would hold for no point.
    Vec2 lo = pivotPoint - mul(size, pivot);
    Vec2 hi = lo + size;
    return {{std::min(lo.x, hi.x), std::min(lo.y, hi.y)}, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)}};
}
}  // namespace

// ---- Canvas -----------------------------------------------------------------------------------

float Canvas::scaleFactor() const {
    Vec2 screen = Input::screenSize();
    Vec2 ref = referenceResolution;
    // The negated comparisons also catch NaN, which `ref.x <= 0` would let through.
    if (!(ref.x > 0) || !(ref.y > 0) || !ref.isFinite()) return 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand) {
        // The smaller ratio wins so that both sides fit: 1280x720 on a 1920x720 screen gives
        // min(1.5, 1) = 1, and the extra width stays as room.
        float s = std::min(screen.x / ref.x, screen.y / ref.y);
        return s > 0 && isFinite(s) ? s : 1.0f;
    }
    // Blending in log space keeps the scale symmetric: twice as wide and half as high is 1.
    float m = clamp01(isFinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f);
    // Twice as wide and half as high gives logs 1 and -1, whose even blend is 0, so the scale is
    // 2^0 = 1; averaging the plain ratios 2 and 0.5 would give 1.25.
    float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    float s = std::exp2(lerpf(lw, lh, m));
    // A screen side of zero makes a logarithm infinite, and the result can then be 0 or not a
    // number. The fallback of 1 keeps such values out of the layout.
    return s > 0 && isFinite(s) ? s : 1.0f;
}

ScreenRect Canvas::screenRect() const { return {{0, 0}, Input::screenSize()}; }

void Canvas::onEnable() { world().system<UISystem>().addCanvas(*this); }
void Canvas::onDisable() {
    // The system is looked up and may be absent here, in which case there is no list to leave.
    if (auto* ui = world().findSystem<UISystem>()) ui->removeCanvas(*this);
}

// ---- Rect -------------------------------------------------------------------------------------

ScreenRect Rect::layout(const ScreenRect& parent, float scale) const {
    // Only the x and y scale enter the layout; the transform's rotation plays no part in the
    // rectangle.
    Vec3 ls = transform().localScale();
    return layout(parent, scale, {ls.x, ls.y});
}

// Only the direct parent is asked for a row, so a grandchild of a row follows its own anchors
// inside the child. The test sits here so that both overloads obey it.
ScreenRect Rect::layout(const ScreenRect& parent, float scale, Vec2 localScale) const {
    if (const Transform* p = transform().parent())
        if (auto* row = p->gameObject().getComponent<HorizontalLayoutGroup>(); row && row->enabled())
            return row->place(*this, parent, scale, localScale);
    return place(parent, scale, localScale);
}

// Stretching example at scale 1: parent 0 to 1280, anchors 0 and 1, size.x -40, pivot 0.5,
// position 0. The span is 1280, the width 1240 and the pivot point 640, so the widget runs from 20
// to 1260, a margin of 20 on each side.
ScreenRect Rect::place(const ScreenRect& parent, float scale, Vec2 localScale) const {
    Vec2 span = parent.size();
    Vec2 aMin = parent.min + mul(span, anchorMin);
    Vec2 aMax = parent.min + mul(span, anchorMax);
    Vec2 anchorSpan = aMax - aMin;
    // The anchor span is already in pixels, while size and position are in canvas units, so only
    // those two are multiplied by the scale.
    Vec2 sz = anchorSpan + size * scale;
    Vec2 pivotPoint = aMin + mul(anchorSpan, pivot) + position * scale;
    // The transform's scale grows the rectangle about its pivot (buttons that pulse).
    return aroundPivot(pivotPoint, mul(sz, localScale), pivot);
}

ScreenRect Rect::screenRect() const { return UISystem::screenRectOf(gameObject()); }

// ---- HorizontalLayoutGroup --------------------------------------------------------------------

ScreenRect HorizontalLayoutGroup::place(const Rect& child, const ScreenRect& parent, float scale, Vec2 localScale) const {
    // The row's width and where `child` starts in it, in canvas units. A child asked for while
    // inactive is placed as if it stood in the row.
    float total = 0, before = 0;
    // Counts the children that take part, not the loop index, so a skipped first child leaves no
    // leading gap.
    int count = 0;
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& o = transform().child(i)->gameObject();
        const Rect* r = o.getComponent<Rect>();
        if (!r || (!o.activeSelf() && r != &child)) continue;
        // Spacing is added before `before` is taken, so it counts towards the child's start.
        // Widths 100 and 50 with spacing 10 put the second child at 110 in a row 160 wide.
        if (count++ > 0) total += spacing;
        if (r == &child) before = total;
        total += std::max(0.0f, r->size.x);
    }
    int column = int(childAlignment) % 3, row = int(childAlignment) / 3;
    Vec2 span = parent.size();
    // Negative sizes count as zero here, matching the sum above; the child's anchors and position
    // are not read at all.
    Vec2 sz{std::max(0.0f, child.size.x) * scale, std::max(0.0f, child.size.y) * scale};
    float rowWidth = total * scale, pad = padding * scale;
    // Padding applies to the left and right columns only; a centred row ignores it. The row of 160
    // in a span of 1280 starts at 560 at scale 1, and its second child at 670.
    float x = column == 0 ? pad : column == 1 ? (span.x - rowWidth) * 0.5f : span.x - pad - rowWidth;
    // The y axis points up, so the upper row is measured down from the span's top and the lower
    // row is just the padding.
    float y = row == 0 ? span.y - pad - sz.y : row == 1 ? (span.y - sz.y) * 0.5f : pad;
    Vec2 lo = parent.min + Vec2{x + before * scale, y};
    // The transform's scale grows the child about its pivot, as it would anywhere else.
    return aroundPivot(lo + mul(sz, child.pivot), mul(sz, localScale), child.pivot);
}

// ---- Labels -----------------------------------------------------------------------------------

float Text::floorSize() const {
    // With fontSize 14 and no minimum the floor is 10.5. A minimum of 20 is cut back to 14, and a
    // negative fontSize counts as 0.
    float size = float(std::max(fontSize, 0));
    float floor = minFontSize > 0 ? float(minFontSize) : size * kDefaultFloorShare;
    return std::min(floor, size);
}

std::string RichText::plainText() const { return stripRichText(text); }

// ---- Button -----------------------------------------------------------------------------------

bool Button::isInteractable() const {
    // The group check starts at the button's own object, so a CanvasGroup beside the button counts
    // as well as those above it.
    return interactable && isActiveAndEnabled() && UISystem::groupsAllowInteraction(gameObject());
}

// ---- Slider -----------------------------------------------------------------------------------

float Slider::clampValue(float v) const {
    // NaN and infinities become minValue before the clamp. The limits are sorted because a slider
    // may run backwards, with minValue above maxValue.
    if (!isFinite(v)) v = minValue;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clampf(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Clamps as setValue does but never runs onValueChanged, for code that shows a value without
// reacting to it.
void Slider::setValueWithoutNotify(float v) { value = clampValue(v); }

void Slider::setValue(float v) {
    // Compares after clamping, so dragging on past the end of the track does not notify again. It
    // also ends the recursion when a listener sets the same value again.
    float nv = clampValue(v);
    if (nv == value) return;
    value = nv;
    // Files and copies write the value before the slider lives; only live changes notify.
    if (awoken()) onValueChanged.invoke();
}

float Slider::normalizedValue() const {
    // Dividing by the signed span handles reversed ranges: from 10 to 0, a value of 2.5 gives -7.5
    // / -10 = 0.75. An empty range reads as 0.
    float span = maxValue - minValue;
    return span != 0 ? clamp01((value - minValue) / span) : 0.0f;
}

void Slider::addListener(std::function<void(float)> fn) {
    // Captures a Ref rather than `this`, so a call after the slider is gone does nothing. The
    // value is read at the call, so a listener sees what an earlier one may have changed it to.
    Ref<Slider> self(this);
    onValueChanged.addListener([self, fn] {
        if (Slider* s = self.get()) fn(s->value);
    });
}

bool Slider::isInteractable() const {
    return interactable && isActiveAndEnabled() && UISystem::groupsAllowInteraction(gameObject());
}

void Slider::setFromScreen(Vec2 p) {
    // On a rectangle from 200 to 600, x = 500 gives t = 0.75, or 7.5 in a range of 0 to 10. Points
    // beyond the ends clamp to them, and a rectangle without width gives minValue.
    ScreenRect r = UISystem::screenRectOf(gameObject());
    float w = r.size().x;
    float t = w > 0 ? clamp01((p.x - r.min.x) / w) : 0.0f;
    setValue(minValue + (maxValue - minValue) * t);
}

// ---- Pointer hooks ----------------------------------------------------------------------------

void PointerEvents::pointerDown(const PointerEventData& e) {
    // Set before any listener runs, so pressed() already reads true inside them.
    m_pressed = true;
    // The copy is taken before the scene's list runs, since that may change the hooks too. A hook
    // added during this press first runs on the next, and one cleared during it still runs now.
    auto hooks = m_down;  // a hook may add or clear hooks
    onPointerDown.invoke();
    for (auto& h : hooks)
        if (h) h(e);
}

void PointerEvents::pointerUp(const PointerEventData& e) {
    m_pressed = false;
    // Copied for the same reason as in pointerDown; hooks left empty are skipped because calling
    // an empty std::function throws.
    auto hooks = m_up;
    onPointerUp.invoke();
    for (auto& h : hooks)
        if (h) h(e);
}

// ---- Markers ----------------------------------------------------------------------------------

void NavigationMarker::onEnable() { world().system<UISystem>().addMarker(*this); }
void NavigationMarker::onDisable() {
    if (auto* ui = world().findSystem<UISystem>()) ui->removeMarker(*this);
}
// Adding a marker that is already listed does nothing, and removal also sweeps out entries whose
// marker is gone.
void MinimapMarker::onEnable() { world().system<UISystem>().addMarker(*this); }
void MinimapMarker::onDisable() {
    if (auto* ui = world().findSystem<UISystem>()) ui->removeMarker(*this);
}

// ---- Registration -----------------------------------------------------------------------------

PH_REGISTER_TYPE(Canvas, "Canvas", Behaviour) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("screenMatchMode", &Canvas::screenMatchMode);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("sortOrder", &Canvas::sortOrder);
}

PH_REGISTER_TYPE(Rect, "Rect", Component) {
    t.field("anchorMin", &Rect::anchorMin);
    t.field("anchorMax", &Rect::anchorMax);
    t.field("pivot", &Rect::pivot);
    t.field("position", &Rect::position);
    t.field("size", &Rect::size);
}

PH_REGISTER_TYPE(HorizontalLayoutGroup, "HorizontalLayoutGroup", Behaviour) {
    t.field("spacing", &HorizontalLayoutGroup::spacing);
    t.field("padding", &HorizontalLayoutGroup::padding);
    t.field("childAlignment", &HorizontalLayoutGroup::childAlignment);
}

PH_REGISTER_TYPE(CanvasGroup, "CanvasGroup", Behaviour) {
    // Content goes through this check, and a value that is not finite hides the group; code that
    // assigns `alpha` directly bypasses it.
    t.property<float>("alpha", [](const CanvasGroup& g) { return g.alpha; },
                      [](CanvasGroup& g, float v) { g.alpha = isFinite(v) ? clamp01(v) : 0.0f; });
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

PH_REGISTER_TYPE(Image, "Image", Behaviour) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    // Goes through the setter, so a file's 1.4 is stored as 1.
    t.property<float>("fillAmount", [](const Image& i) { return i.fillAmount; },
                      [](Image& i, float v) { i.setFillAmount(v); });
    t.field("imageType", &Image::type);  // "type" names the component in files
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("preserveAspect", &Image::preserveAspect);
    t.field("raycastTarget", &Image::raycastTarget);
    t.op("setFillAmount", &Image::setFillAmount);
    t.probe([](Image& i, std::string_view key) -> std::optional<json> {
        if (key == "fill") return json(i.fillAmount);
        return std::nullopt;
    });
}

PH_REGISTER_TYPE(Text, "Text", Behaviour) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("minFontSize", &Text::minFontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("raycastTarget", &Text::raycastTarget);
    t.field("backing", &Text::backing);
    t.property<float>("backingPadding", [](const Text& l) { return l.backingPadding; },
                      [](Text& l, float v) { l.backingPadding = isFinite(v) ? std::max(v, 0.0f) : 0.0f; });
    t.op("setText", &Text::setText);
}

// Adds no fields because RichText holds no data beyond Text's; only the type name differs.
PH_REGISTER_TYPE(RichText, "RichText", Text) {}

PH_REGISTER_TYPE(Button, "Button", Behaviour) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("normalColor", &Button::normalColor);
    t.field("pressedColor", &Button::pressedColor);
    t.field("disabledColor", &Button::disabledColor);
    // Runs onClick without asking isInteractable, so this op fires on a disabled button too.
    t.op("click", &Button::click);
    // Runtime listeners plus the scene's persistent calls.
    t.probe([](Button& b, std::string_view key) -> std::optional<json> {
        if (key == "listeners") return json(b.listenerCount());
        return std::nullopt;
    });
}

PH_REGISTER_TYPE(Slider, "Slider", Behaviour) {
    // The range setters leave `value` as it stands, and the next setValue applies the new limits.
    t.property<float>("minValue", [](const Slider& s) { return s.minValue; },
                      [](Slider& s, float v) { s.minValue = isFinite(v) ? v : 0.0f; });
    t.property<float>("maxValue", [](const Slider& s) { return s.maxValue; },
                      [](Slider& s, float v) { s.maxValue = isFinite(v) ? v : 1.0f; });
    t.field("wholeNumbers", &Slider::wholeNumbers);
    // After the range, so a file's value is clamped to the file's range.
    t.property<float>("value", [](const Slider& s) { return s.value; }, [](Slider& s, float v) { s.setValue(v); });
    t.field("interactable", &Slider::interactable);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.field("backgroundColor", &Slider::backgroundColor);
    t.field("fillColor", &Slider::fillColor);
    t.field("handleColor", &Slider::handleColor);
    // On a live slider this op notifies listeners just as a drag does.
    t.op("setValue", &Slider::setValue);
}

PH_REGISTER_TYPE(PointerEvents, "PointerEvents", Behaviour) {
    t.field("onPointerDown", &PointerEvents::onPointerDown);
    t.field("onPointerUp", &PointerEvents::onPointerUp);
    t.probe([](PointerEvents& p, std::string_view key) -> std::optional<json> {
        if (key == "pressed") return json(p.pressed());
        return std::nullopt;
    });
}

PH_REGISTER_TYPE(NavigationMarker, "NavigationMarker", Behaviour) { t.field("icon", &NavigationMarker::icon); }

PH_REGISTER_TYPE(MinimapMarker, "MinimapMarker", Behaviour) {
    // Separate from being enabled: switching it off leaves the marker in UISystem's list, so
    // whoever draws from that list has to look at this flag.
    t.field("active", &MinimapMarker::active);
    t.field("icon", &MinimapMarker::icon);
    t.field("color", &MinimapMarker::color);
}

PH_REGISTER_TYPE(Minimap, "Minimap", Behaviour) {
    // Zero, negative and non-finite ranges fall back to 20, the same as the member's default.
    t.property<float>("range", [](const Minimap& m) { return m.range; },
                      [](Minimap& m, float v) { m.range = isFinite(v) && v > 0 ? v : 20.0f; });
    t.field("center", &Minimap::center);
    t.field("backgroundColor", &Minimap::backgroundColor);
}

}  // namespace ph
