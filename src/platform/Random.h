#pragma once
// One seedable generator; every random draw of a scene goes through the scene's instance.
#include <cstdint>
#include <random>

namespace d2g {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5eed) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint64_t NextU64() { return engine_(); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace d2g
