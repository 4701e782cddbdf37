#pragma once
// Text from outside the game (file names, addresses) made safe for one log line: control characters are shown
// as \xNN, so that a name cannot break or fake lines of the log.
#include <string>
#include <string_view>

namespace d2g {

inline std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace d2g
