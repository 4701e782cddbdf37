/*
 * Keeps a value between 0 and 1 and shows it as a fill. Presses and drags become a value in
 * SetFromPoint and, like calls from code, pass through Set, which clamps, redraws the fill and
 * then tells the listeners if asked to.
 */
#include "engine/Slider.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace d2g {

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::OnPointerDown(Vec2 canvasPoint) {
    if (interactable) SetFromPoint(canvasPoint);
}

void Slider::OnDrag(Vec2 canvasPoint, Vec2 delta) {
    (void)delta;
    if (interactable) SetFromPoint(canvasPoint);
}

void Slider::Wake() {
    ShowFill();
}

void Slider::Configure(ComponentConfig& config) {
    float value = value_;
    config.Get("value", value);
    // Stored directly, without telling listeners; Wake shows it.
    value_ = std::clamp(value, 0.0f, 1.0f);
    config.Get("interactable", interactable);
    config.Ref("fill", fill);
    config.RefNode("fillRect", fillRect);
}

void Slider::Set(float value, bool notify) {
    value = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so dragging on past an end tells nobody.
    if (value == value_) return;
    value_ = value;
    ShowFill();
    if (!notify) return;
    auto listeners = listeners_;  // a listener may change the list
    for (auto& listener : listeners)
        if (listener) listener(value_);
}

void Slider::ShowFill() {
    if (fill) fill->fillAmount = value_;
    if (fillRect && fillRect->layout.anchorMax.x != value_) {
        fillRect->layout.anchorMax.x = value_;
        scene().InvalidateLayout();
    }
}

void Slider::SetFromPoint(Vec2 canvasPoint) {
    const RectF& r = node().Rect();
    // A rectangle without width cannot be divided by. With left edge 100 and width 200, a point at
    // 150 gives 0.25.
    if (r.w <= 0.0f) return;
    SetValue((canvasPoint.x - r.x) / r.w);
}

}  // namespace d2g
