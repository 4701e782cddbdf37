#pragma once
// Small value-type tweens, stepped once per frame by whoever owns them: a pop-in scale, a fading cover, a
// number counting up. Sequences are written as routine code around them, not as chains of action objects.
//
//   Tween<float> pop{0.8f, 1.0f, 0.25f, Ease::OutBack};
//   pop.Step(dt); node.scale = {pop.Value(), pop.Value()};
//   if (pop.Done()) ...
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include "engine/Geometry.h"

namespace d2g {

enum class Ease {
    Linear,
    OutQuad,    // fast start, soft landing
    OutBack,    // overshoots the end a little and settles back (pop-ins)
    InOutSine,  // soft at both ends (breathing, floating)
};

// Eased progress for a linear progress t in 0..1; 0 and 1 map to exactly 0 and 1.
inline float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            if (t >= 1.0f) return 1.0f;
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutSine:
            if (t >= 1.0f) return 1.0f;
            return 0.5f * (1.0f - std::cos(std::numbers::pi_v<float> * t));
    }
    return t;
}

// The names the data files use: "linear", "easeOut" (= "easeOutQuad"), "easeOutBack", "easeInOutSine".
inline std::optional<Ease> EaseFromName(std::string_view name) {
    if (name == "linear") return Ease::Linear;
    if (name == "easeOut" || name == "easeOutQuad") return Ease::OutQuad;
    if (name == "easeOutBack") return Ease::OutBack;
    if (name == "easeInOutSine") return Ease::InOutSine;
    return std::nullopt;
}

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

template <typename T>
class Tween {
  public:
    Tween() = default;
    Tween(T from, T to, float duration, Ease ease = Ease::Linear)
        : from_(from), to_(to), duration_(duration), ease_(ease) {}

    // Moves the tween on by dt seconds; it stops at its end.
    void Step(float dt) { elapsed_ = std::min(elapsed_ + std::max(dt, 0.0f), std::max(duration_, 0.0f)); }
    // Exactly `from` before the first step and exactly `to` once done (easing may overshoot in between).
    T Value() const {
        if (Done()) return to_;
        return Lerp(from_, to_, ApplyEase(ease_, elapsed_ / duration_));
    }
    bool Done() const { return elapsed_ >= duration_; }
    // Linear progress 0..1.
    float Progress() const { return duration_ > 0.0f ? elapsed_ / duration_ : 1.0f; }

    void Restart() { elapsed_ = 0.0f; }
    // Plays again from the current value to a new end.
    void Retarget(T to, float duration) {
        from_ = Value();
        to_ = to;
        duration_ = duration;
        elapsed_ = 0.0f;
    }

    const T& From() const { return from_; }
    const T& To() const { return to_; }
    float Duration() const { return duration_; }

  private:
    T from_{};
    T to_{};
    float duration_ = 0.0f;
    Ease ease_ = Ease::Linear;
    float elapsed_ = 0.0f;
};

}  // namespace d2g
