/*
 * Turns drags, wheel steps and direct calls into one clamped offset, which MoveTo applies to the
 * content node and reports to listeners. While a drag lasts, Update samples the offset against a
 * private unscaled clock; OnDragEnd turns those samples into a velocity, which later updates decay
 * and add to the offset. Limits are worked out from the content and viewport sizes at each use, so
 * a change of either takes effect without being announced.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace d2g {
namespace {

// Below this speed (canvas units a second) a fling has stopped.
constexpr float kStopSpeed = 1.0f;
// The fling takes the finger's speed over this last stretch of the drag (seconds), so that a finger that
// stopped before lifting does not fling.
constexpr double kSpeedWindow = 0.1;

}  // namespace

void ScrollView::SetContentSize(Vec2 size) {
    contentSize_ = size;
    // Moving to the same offset clamps it to the new limits, so shrinking the content pulls the
    // view back and tells the listeners.
    MoveTo(offset_);
}

void ScrollView::SetContentHeight(float height) {
    SetContentSize({ContentSize().x, height});
}

Vec2 ScrollView::ContentSize() const {
    // A fixed size wins over the node's rectangle. With neither, the size is zero and nothing
    // scrolls.
    if (contentSize_) return *contentSize_;
    if (!content) return {};
    const RectF& r = content->Rect();
    return {r.w, r.h};
}

Vec2 ScrollView::ViewportSize() const {
    const RectF& r = node().Rect();
    return {r.w, r.h};
}

Vec2 ScrollView::MaxOffset() const {
    Vec2 c = ContentSize();
    Vec2 v = ViewportSize();
    // Content 1000 high in a viewport of 400 gives 600. An axis that is switched off gives 0,
    // which pins its offset there.
    return {horizontal ? std::max(0.0f, c.x - v.x) : 0.0f, vertical ? std::max(0.0f, c.y - v.y) : 0.0f};
}

void ScrollView::SetScrollOffset(float offset) {
    MoveTo({offset_.x, offset});
}

void ScrollView::SetHorizontalOffset(float offset) {
    MoveTo({offset, offset_.y});
}

float ScrollView::NormalizedPosition() const {
    float max = MaxOffset().y;
    // Offset 150 of at most 600 gives 0.75.
    return max > 0.0f ? 1.0f - offset_.y / max : 1.0f;
}

void ScrollView::SetNormalizedPosition(float position) {
    MoveTo({offset_.x, (1.0f - std::clamp(position, 0.0f, 1.0f)) * MaxOffset().y});
}

void ScrollView::Wake() {
    node().clipChildren = true;
    MoveTo(offset_);
}

void ScrollView::Update() {
    double delta = scene().Time().unscaledDeltaTime;
    float dt = static_cast<float>(delta);
    if (dt <= 0.0f) return;
    clock_ += delta;
    lastDelta_ = delta;
    if (dragging_) {
        samples_.push_back({clock_, offset_});
        // Keeps twice the window, so samples old enough for the release measurement are still
        // there.
        std::erase_if(samples_, [&](const Sample& s) { return s.time < clock_ - 2 * kSpeedWindow; });
        return;
    }
    if (velocity_.x == 0.0f && velocity_.y == 0.0f) {
        // The content may have shrunk since the last move.
        if (Clamp(offset_) != offset_) MoveTo(offset_);
        return;
    }
    // The power makes the decay independent of frame rate: at 0.135, half a second keeps about
    // 0.367, and two such steps keep 0.135, as one full second does.
    float keep = std::pow(decelerationRate, dt);
    velocity_ = velocity_ * keep;
    if (std::fabs(velocity_.x) < kStopSpeed) velocity_.x = 0.0f;
    if (std::fabs(velocity_.y) < kStopSpeed) velocity_.y = 0.0f;
    Vec2 wanted = offset_ + velocity_ * dt;
    Vec2 clamped = Clamp(wanted);
    // Hitting an end stops the fling along that axis.
    if (clamped.x != wanted.x) velocity_.x = 0.0f;
    if (clamped.y != wanted.y) velocity_.y = 0.0f;
    MoveTo(clamped);
}

void ScrollView::Configure(ComponentConfig& config) {
    config.RefNode("content", content);
    config.Get("vertical", vertical);
    config.Get("horizontal", horizontal);
    config.Get("inertia", inertia);
    config.Get("decelerationRate", decelerationRate);
    if (config.Has("contentHeight")) {
        float height = 0.0f;
        config.Get("contentHeight", height);
        // Width 0 leaves no horizontal range. The content is not moved here; Wake places it.
        contentSize_ = Vec2{0.0f, height};
    }
}

void ScrollView::OnDragBegin(Vec2 canvasPoint) {
    (void)canvasPoint;
    dragging_ = true;
    velocity_ = {};
    // A first sample at once, so a drag that ends before the next Update can still be measured.
    samples_.assign(1, {clock_, offset_});
}

void ScrollView::OnDrag(Vec2 canvasPoint, Vec2 delta) {
    (void)canvasPoint;
    // Content follows the finger: dragging up (negative delta) scrolls further down the content.
    MoveTo({offset_.x - (horizontal ? delta.x : 0.0f), offset_.y - (vertical ? delta.y : 0.0f)});
}

void ScrollView::OnDragEnd(Vec2 canvasPoint) {
    (void)canvasPoint;
    dragging_ = false;
    velocity_ = {};
    // The release belongs to the frame after the last sample; input is handled before updates.
    double now = clock_ + lastDelta_;
    // Takes the oldest sample inside the window. With now at 2.02, samples from 1.92 on count; 30
    // units moved since then give a speed of 300. The tiny margin absorbs rounding, and if no
    // sample is recent enough the speed stays 0.
    for (const Sample& s : samples_) {
        if (s.time < now - kSpeedWindow - 1e-9) continue;
        if (inertia && now > s.time)
            velocity_ = (offset_ - s.offset) * static_cast<float>(1.0 / (now - s.time));
        break;
    }
    samples_.clear();
}

// A positive amount scrolls towards the start: 1 notch takes offset 200 to 140. It also ends a
// running fling.
bool ScrollView::OnScroll(float amount) {
    if (!vertical && !horizontal) return false;
    velocity_ = {};
    if (vertical)
        MoveTo({offset_.x, offset_.y - amount * kWheelStep});
    else
        MoveTo({offset_.x - amount * kWheelStep, offset_.y});
    return true;
}

void ScrollView::MoveTo(Vec2 offset) {
    offset = Clamp(offset);
    bool changed = offset != offset_;
    offset_ = offset;
    // Done even when the offset is unchanged, since the content may not be in place yet. An axis
    // that does not scroll keeps the position it has.
    if (content) {
        Vec2 placed{horizontal ? -offset_.x : content->position.x,
                    vertical ? -offset_.y : content->position.y};
        if (placed != content->position) {
            content->position = placed;
            scene().InvalidateLayout();
        }
    }
    if (!changed) return;
    auto listeners = listeners_;  // a listener may change the list
    float reported = vertical || !horizontal ? offset_.y : offset_.x;
    for (auto& listener : listeners)
        if (listener) listener(reported);
}

Vec2 ScrollView::Clamp(Vec2 offset) const {
    Vec2 max = MaxOffset();
    // The limits are never negative, as std::clamp needs its bounds in order.
    return {std::clamp(offset.x, 0.0f, max.x), std::clamp(offset.y, 0.0f, max.y)};
}

}  // namespace d2g
