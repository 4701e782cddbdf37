#pragma once
// A bar showing a value from 0 to 1: the loading bar, gauges. Its fill follows the value, either as an
// image's fillAmount ("fill") or as the right edge of a fill node stretched from the left ("fillRect": its
// anchorMax.x is the value). Not interactable by default; when interactable, pressing or dragging along the
// bar sets the value.
// Layout fields: "value", "interactable", "fill" (node of the image), "fillRect" (node).
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Widget.h"

namespace d2g {

class Image;
class Node;

class Slider : public Component, public PointerHandler {
  public:
    float Value() const { return value_; }
    // Clamped to 0..1; the listeners hear of a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    bool interactable = false;
    Image* fill = nullptr;
    Node* fillRect = nullptr;

    bool Interactable() const override { return interactable; }
    bool WantsDrag() const override { return interactable; }
    void OnPointerDown(Vec2 canvasPoint) override;
    void OnDrag(Vec2 canvasPoint, Vec2 delta) override;

    void Wake() override;
    void Configure(ComponentConfig& config) override;

  private:
    void Set(float value, bool notify);
    void ShowFill();
    void SetFromPoint(Vec2 canvasPoint);

    std::vector<std::function<void(float)>> listeners_;
    float value_ = 0.0f;
};

}  // namespace d2g
