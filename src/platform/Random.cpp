#include "platform/Random.h"

#include <algorithm>
#include <limits>

namespace d2g {

// Written out rather than with the standard distributions, whose results differ between C++ libraries: a seed
// must give the same draws on the desktop and on the phones.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // Draws above the last whole multiple of the span are redrawn, so that every value is equally likely.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // 24 bits give every step a float has in [0, 1), and the top one reaches 1 exactly.
    constexpr double kSteps = static_cast<double>((1u << 24) - 1);
    const double t = static_cast<double>(engine_() >> 40) / kSteps;
    const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    return std::clamp(static_cast<float>(value), lo, hi);
}

}  // namespace d2g
