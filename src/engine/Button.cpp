/*
 * Turns presses into listener calls and tints a graphic to match. Pointer events and
 * SetInteractable change the flags, then ApplyState works out the colour afresh from a stored
 * base. Update repeats that to pick up colours set elsewhere.
 */
#include "engine/Button.h"

#include "engine/Layout.h"
#include "engine/Node.h"

namespace d2g {

void Button::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    if (!on) pressed_ = false;
    ApplyState();
}

void Button::Click() {
    auto listeners = listeners_;  // a listener may change the list
    for (auto& listener : listeners)
        if (listener) listener();
}

void Button::Wake() {
    if (!targetGraphic) targetGraphic = node().GetComponent<Graphic>();
    ApplyState();
}

void Button::Update() {
    ApplyState();
}

void Button::OnPointerDown(Vec2 canvasPoint) {
    (void)canvasPoint;
    if (!interactable_) return;
    pressed_ = true;
    ApplyState();
}

void Button::OnPointerUp(Vec2 canvasPoint, bool click) {
    (void)canvasPoint;
    // Read before clearing: SetInteractable(false) during a hold drops the press, so the release
    // does not click even if the button is enabled again by then.
    bool wasPressed = pressed_;
    pressed_ = false;
    ApplyState();
    if (click && wasPressed && interactable_) Click();
}

void Button::Configure(ComponentConfig& config) {
    config.Get("interactable", interactable_);
    config.Ref("target", targetGraphic);
}

void Button::ApplyState() {
    if (!targetGraphic) return;
    // Without the comparison with shownColor_, a held button would take its own tint as the base
    // and darken each frame: 0.85, then 0.72.
    if (!baseKnown_ || baseOf_ != targetGraphic || targetGraphic->color != shownColor_) {
        baseColor_ = targetGraphic->color;
        baseOf_ = targetGraphic;
        baseKnown_ = true;
    }
    Color shown = baseColor_;
    if (!interactable_) {
        shown.a *= kDisabledAlpha;
    } else if (pressed_) {
        shown.r *= kPressedShade;
        shown.g *= kPressedShade;
        shown.b *= kPressedShade;
    }
    targetGraphic->color = shown;
    shownColor_ = shown;
}

}  // namespace d2g
