// The seam between the 3D view and the HUD: after the scene's cameras have drawn, the client
// hands the frame to the canvas painter, which draws every Canvas over it. The HUD half of the
// client registers the painter's maker from a static initialiser:
//
//   static const bool registered = ph::registerCanvasPainter(
//       [](ph::RenderContext& ctx) -> std::unique_ptr<ph::CanvasPainter> { return std::make_unique<HudPainter>(ctx); });
//
// The client makes the painter once its GL context exists and destroys it before the context
// goes. Without one registered, frames have no HUD.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/RenderContext.h"

namespace ph {

class World;

class CanvasPainter {
public:
    virtual ~CanvasPainter() = default;
    // Draws every canvas of the world over `target` (bound, viewport set to the whole target,
    // depth test off). Leaves blending and bound objects as it likes; the 3D view sets its own.
    virtual void draw(World& world, const FrameTarget& target) = 0;
    // One line of text for the debug view: `topLeft` in pixels from the target's top-left
    // corner, `pixelHeight` the line's height. A painter without text draws nothing.
    virtual void drawText(const FrameTarget& target, Vec2 topLeft, float pixelHeight, Color color, std::string_view text) {}
};

using CanvasPainterFactory = std::unique_ptr<CanvasPainter> (*)(RenderContext& context);
// The last one registered wins. Returns true, for use in a static initialiser.
bool registerCanvasPainter(CanvasPainterFactory factory);
CanvasPainterFactory canvasPainterFactory();

}  // namespace ph
