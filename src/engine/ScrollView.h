#pragma once
// A scrolling viewport: its node clips its children and its content node moves under it. A drag moves the
// content with the finger; on release the content keeps its speed and slows down (a fling), stopping at the
// ends. The mouse wheel scrolls 60 canvas units a notch. Flings run on unscaled time, so lists still scroll
// in views shown while the game's time scale is 0.
//
// Offsets are canvas units from the top (and the left): 0 shows the content's top edge, the largest offset
// its bottom edge. Recycled lists listen to the offset to refill their cells.
// Layout fields: "content" (node), "vertical", "horizontal", "inertia", "decelerationRate", "contentHeight".
#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Widget.h"

namespace d2g {

class Node;

class ScrollView : public Component, public PointerHandler {
  public:
    static constexpr float kWheelStep = 60.0f;  // canvas units per wheel notch

    // The node moved by scrolling; a child of the scroll view's node, laid out from the viewport's top left.
    Node* content = nullptr;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    // Share of the fling speed left after one second.
    float decelerationRate = 0.135f;

    // --- content size ---
    // Fixes the content's size (canvas units); until then it is read from the content node's rectangle.
    void SetContentSize(Vec2 size);
    void SetContentHeight(float height);
    Vec2 ContentSize() const;
    Vec2 ViewportSize() const;
    // Largest offset on each axis (0 when the content fits).
    Vec2 MaxOffset() const;

    // --- position ---
    // Vertical offset from the top in canvas units.
    float ScrollOffset() const { return offset_.y; }
    void SetScrollOffset(float offset);
    // Horizontal offset from the left in canvas units.
    float HorizontalOffset() const { return offset_.x; }
    void SetHorizontalOffset(float offset);
    // Vertical position as a share: 1 at the top, 0 at the bottom (1 when the content fits).
    float NormalizedPosition() const;
    void SetNormalizedPosition(float position);
    Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool Dragging() const { return dragging_; }

    // Called with the new offset (vertical, or horizontal for a horizontal-only view) whenever it changes.
    void AddListener(std::function<void(float offset)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }

    void Wake() override;
    void Update() override;
    void Configure(ComponentConfig& config) override;

    bool WantsDrag() const override { return vertical || horizontal; }
    void OnDragBegin(Vec2 canvasPoint) override;
    void OnDrag(Vec2 canvasPoint, Vec2 delta) override;
    void OnDragEnd(Vec2 canvasPoint) override;
    bool OnScroll(float amount) override;

  private:
    // Moves to an offset (clamped), places the content and tells the listeners.
    void MoveTo(Vec2 offset);
    Vec2 Clamp(Vec2 offset) const;

    std::vector<std::function<void(float)>> listeners_;
    std::optional<Vec2> contentSize_;
    Vec2 offset_{};
    Vec2 velocity_{};
    bool dragging_ = false;
    // Where the content was at the recent frames of a drag (unscaled seconds), to measure the finger's speed
    // at release.
    struct Sample {
        double time;
        Vec2 offset;
    };
    std::vector<Sample> samples_;
    double clock_ = 0.0;
    double lastDelta_ = 0.0;
};

}  // namespace d2g
