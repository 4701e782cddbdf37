#include "shell/CanvasX.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace d2g {

void CanvasX::Wake() {
    // The output already runs full screen at its own resolution; there is nothing to set for it here.
    Engine& engine = scene().engine();
    Vec2 output = engine.renderer().OutputSize();
    int width = static_cast<int>(output.x);
    int height = static_cast<int>(output.y);
    RectF safe = engine.SafeArea();

    if (static_cast<int>(safe.w) != width || static_cast<int>(safe.h) != height) {
        scene().camera().orthographicSize = kCameraSize;
        node().layout.offsetMin.y += kSafeInset;
        node().layout.offsetMax.y -= kSafeInset;
        scene().InvalidateLayout();
    }
    if (width == static_cast<int>(static_cast<float>(height) * 0.75f)) {
        scene().camera().orthographicSize = kCameraSize;
        scene().camera().position = {kTabletCameraX, kTabletCameraY};
    }
}

}  // namespace d2g
