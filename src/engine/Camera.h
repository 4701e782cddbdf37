#pragma once
// The orthographic camera that shows the world actors. Its size is half the visible height in world units;
// the canvas (720 units wide for a portrait phone) is the screen the camera maps onto.
#include "engine/Geometry.h"

namespace d2g {

struct Camera {
    Vec2 position{0.0f, 0.0f};
    float orthographicSize = 100.0f;

    // World (y up) to canvas (y down) and back, for a canvas of the given size.
    Vec2 WorldToCanvas(Vec2 world, Vec2 canvasSize) const;
    Vec2 CanvasToWorld(Vec2 canvas, Vec2 canvasSize) const;
    // Canvas units per world unit.
    float Zoom(Vec2 canvasSize) const { return canvasSize.y / (2.0f * orthographicSize); }
};

}  // namespace d2g
