/*
 * Each lateUpdate turns the widget's laid-out rectangle into viewport fractions for the camera on
 * the same object; with no camera, no widget or too small a rectangle, nothing is written.
 */
#include "platform/gfx/WidgetViewport.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

namespace ph {

bool WidgetViewport::viewportOf(const Rect& widget, ViewportRect& out) {
    Vec2 screen = Input::screenSize();
    if (!(screen.x > 0) || !(screen.y > 0)) return false;
    ScreenRect r = UISystem::screenRectOf(widget.gameObject());
    // What lies off the screen is not drawn.
    Vec2 lo{std::clamp(r.min.x, 0.0f, screen.x), std::clamp(r.min.y, 0.0f, screen.y)};
    Vec2 hi{std::clamp(r.max.x, 0.0f, screen.x), std::clamp(r.max.y, 0.0f, screen.y)};
    // Less than a pixel either way counts as nothing. On a 1280 x 720 screen, a widget from (960,
    // 540) to (1280, 720) gives {0.75, 0.75, 0.25, 0.25}.
    if (hi.x - lo.x < 1.0f || hi.y - lo.y < 1.0f) return false;
    out = {lo.x / screen.x, lo.y / screen.y, (hi.x - lo.x) / screen.x, (hi.y - lo.y) / screen.y};
    return true;
}

void WidgetViewport::lateUpdate() {
    Camera* camera = gameObject().getComponent<Camera>();
    const Rect* w = widget.get();
    ViewportRect r;
    if (camera && w && viewportOf(*w, r)) camera->rect = r;
}

PH_REGISTER_TYPE(WidgetViewport, "WidgetViewport", Behaviour) { t.field("widget", &WidgetViewport::widget); }

}  // namespace ph
