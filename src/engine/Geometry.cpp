/*
 * Parses hex colour text into channels from 0 to 1, refusing a wrong length, a missing '#' or a
 * non-hex digit.
 */
#include "engine/Geometry.h"

namespace d2g {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
    if (hex[0] != '#') return std::nullopt;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, about 0.502. Seven characters leave
    // alpha at 1.
    for (std::size_t i = 1, channel = 0; i < hex.size(); i += 2, ++channel) {
        int high = HexDigit(hex[i]);
        int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace d2g
