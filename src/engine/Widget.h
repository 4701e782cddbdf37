#pragma once
// What the widgets share: drawing onto the canvas, and taking pointer input.
#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Renderer;

// Maps canvas units to output pixels while drawing.
struct DrawContext {
    Renderer& renderer;
    float pixelScale = 1.0f;
    Vec2 pixelOffset{0.0f, 0.0f};
    RectF ToPixels(const RectF& r) const {
        return {pixelOffset.x + r.x * pixelScale, pixelOffset.y + r.y * pixelScale, r.w * pixelScale,
                r.h * pixelScale};
    }
};

// A component that draws something in its node's rectangle.
class Graphic : public Component {
  public:
    Color color{};
    // Whether it catches pointer presses (and so covers what lies under it).
    bool raycastTarget = true;
    // rect is the node's rectangle on the canvas, alpha the node's accumulated alpha.
    virtual void Draw(DrawContext& context, const RectF& rect, float alpha) = 0;
    void Configure(ComponentConfig& config) override;
};

// Components that react to the pointer. A press goes to the first handler found from the hit node upward.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual bool Interactable() const { return true; }
    virtual void OnPointerDown(Vec2 canvasPoint) { (void)canvasPoint; }
    // Released; `click` when it was released over the pressed node and no drag took over.
    virtual void OnPointerUp(Vec2 canvasPoint, bool click) {
        (void)canvasPoint;
        (void)click;
    }
    // Drags go to the first handler upward that wants them (scroll views); they cancel the press below.
    virtual bool WantsDrag() const { return false; }
    virtual void OnDragBegin(Vec2 canvasPoint) { (void)canvasPoint; }
    virtual void OnDrag(Vec2 canvasPoint, Vec2 delta) {
        (void)canvasPoint;
        (void)delta;
    }
    virtual void OnDragEnd(Vec2 canvasPoint) { (void)canvasPoint; }
    // Mouse wheel over this handler; positive is up.
    virtual bool OnScroll(float amount) {
        (void)amount;
        return false;
    }
};

}  // namespace d2g
