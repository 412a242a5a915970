/*
 * Stores one painter maker in a function-local static, ready whenever another file's static
 * initialiser registers its own.
 */
#include "platform/render/CanvasPainter.h"

namespace ph {

namespace {
CanvasPainterFactory& factory() {
    static CanvasPainterFactory f = nullptr;
    return f;
}
}  // namespace

bool registerCanvasPainter(CanvasPainterFactory f) {
    factory() = f;
    return true;
}

CanvasPainterFactory canvasPainterFactory() { return factory(); }

}  // namespace ph
