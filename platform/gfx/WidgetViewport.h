// A camera that draws into a widget's rectangle: the picture in picture of a HUD (her view in
// the corner) laid out with the rest of the HUD, so it keeps its place and its shape beside the
// buttons on every screen, as the canvas scales, instead of a fixed share of the screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/gfx/Camera.h"
#include "platform/ui/Widgets.h"

namespace ph {

// On the camera's object: each frame, before the frame is drawn, the camera's viewport becomes
// the widget's rectangle on the screen. A widget laid out to nothing (scaled shut, not set)
// leaves the viewport as it was.
class WidgetViewport final : public Behaviour {
public:
    Ref<Rect> widget;

    void lateUpdate() override;
    // The widget's rectangle as a fraction of the screen; false when it covers nothing.
    static bool viewportOf(const Rect& widget, ViewportRect& out);
};

}  // namespace ph
