/*
 * Maps points between world and canvas around the screen centre, flipping y.
 */
#include "engine/Camera.h"

namespace d2g {

Vec2 Camera::WorldToCanvas(Vec2 world, Vec2 canvasSize) const {
    const float zoom = Zoom(canvasSize);
    return {canvasSize.x * 0.5f + (world.x - position.x) * zoom,
            canvasSize.y * 0.5f - (world.y - position.y) * zoom};
}

Vec2 Camera::CanvasToWorld(Vec2 canvas, Vec2 canvasSize) const {
    const float zoom = Zoom(canvasSize);
    // A canvas of zero height gives zoom 0, which the divisions below cannot take.
    if (zoom == 0.0f) return position;
    return {position.x + (canvas.x - canvasSize.x * 0.5f) / zoom,
            position.y - (canvas.y - canvasSize.y * 0.5f) / zoom};
}

}  // namespace d2g
