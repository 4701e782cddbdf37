#pragma once
// A pressable widget. It darkens while held, shows 30 % opacity when not interactable, and calls its
// listeners on a click (press and release over it). A non-interactable button still catches the press, so
// nothing under it reacts.
//
// Colours: the target graphic's colour is the button's normal look. Game code may set that colour at any
// time; the button notices the change (the colour is no longer the one it last showed) and shows its pressed
// and disabled looks over the new colour from then on.
// Layout fields: "interactable", "target" (node of the graphic).
#include <functional>
#include <vector>

#include "engine/Widget.h"

namespace d2g {

class Graphic;

class Button : public Component, public PointerHandler {
  public:
    static constexpr float kPressedShade = 0.85f;  // colour multiplier while held
    static constexpr float kDisabledAlpha = 0.3f;  // alpha multiplier while not interactable

    bool Interactable() const override { return interactable_; }
    void SetInteractable(bool on);

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Calls the listeners as a click would, whether interactable or not (the automation driver and tests use
    // taps instead, which respect it). A listener may add or remove listeners.
    void Click();
    bool Pressed() const { return pressed_; }

    void Wake() override;
    void Update() override;
    void OnPointerDown(Vec2 canvasPoint) override;
    void OnPointerUp(Vec2 canvasPoint, bool click) override;
    void Configure(ComponentConfig& config) override;

    // The graphic whose colour shows the pressed and disabled states; the node's own graphic by default.
    Graphic* targetGraphic = nullptr;

  private:
    // Shows the current state on the target graphic, taking a colour set by game code as the new base.
    void ApplyState();

    std::vector<std::function<void()>> listeners_;
    bool interactable_ = true;
    bool pressed_ = false;
    Color baseColor_{};
    Color shownColor_{};
    bool baseKnown_ = false;
    const Graphic* baseOf_ = nullptr;  // the graphic baseColor_ was taken from
};

}  // namespace d2g
