/*
 * Converts doubles to text and back without consulting the locale. Formatting takes digits from
 * std::to_chars into a Decimal, then writes them out with Plain or in exponent form.
 * FormatSignificant lets to_chars do the rounding, while FormatFixed picks exact or shortest
 * digits and rounds them as text in RoundToDecimals. Parsing goes through fast_float, and the
 * trimming and grouping helpers work on finished text alone.
 */
#include "engine/NumberText.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace d2g {

namespace {

// A non-negative decimal number: `digits` without leading zeros (empty for zero), the point after the first
// `intDigits` of them (negative: that many zeros between the point and the first digit).
struct Decimal {
    // 1234.5 is "12345" with intDigits 4; 0.05 is "5" with intDigits -1.
    std::string digits;
    int intDigits = 0;
};

std::string NonFiniteText(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Restores the form Decimal promises. Dropping leading zeros moves the point with them, dropping
// trailing ones does not: "000500" with intDigits 3 becomes "5" with 0, which is 0.5. All zeros
// become the empty Decimal.
void StripZeros(Decimal& d) {
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d = {};
        return;
    }
    d.digits.erase(0, first);
    d.intDigits -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// "d.ddde+XX" as to_chars writes it in scientific form.
Decimal FromScientific(std::string_view text) {
    Decimal d;
    const size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    // std::from_chars does not accept a leading '+', so it has to go first.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // Scientific form has one digit before the point, hence the plus one: "1.5e+20" gives "15"
    // with intDigits 21.
    d.intDigits = exponent + 1;
    StripZeros(d);
    return d;
}

// Every digit of the binary value, so that rounding sees what is really there.
Decimal ExactDigits(double magnitude) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // A double is a 53-bit integer times 2^(e-53); each fractional bit adds one decimal digit, and no double
    // has more than 1074 fractional bits.
    const int precision = std::clamp(53 - binaryExponent, 0, 1074);
    // Large enough for both extremes: 309 integer digits without a fraction, or "0." followed by
    // 1074 decimals.
    char buffer[1400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, precision);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    Decimal d;
    const size_t point = text.find('.');
    // With precision 0 no point is written, and the whole text is the integer part.
    d.intDigits = static_cast<int>(point == std::string_view::npos ? text.size() : point);
    for (char c : text) {
        if (c != '.') d.digits.push_back(c);
    }
    StripZeros(d);
    return d;
}

// Without a precision, to_chars writes the fewest digits that read back as the same double, so
// 1.005 yields "1005" with intDigits 1.
Decimal ShortestDigits(double magnitude) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

// Keeps `decimals` digits after the point, a half or more of the next unit rounding up.
void RoundToDecimals(Decimal& d, int decimals) {
    // The count of leading digits that survive. 1.005 to two decimals keeps 3 of "1005", and the
    // dropped '5' rounds it to 1.01; the exact digits have a '4' there and give 1.00.
    const int keep = d.intDigits + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first dropped place is then a zero ahead of the stored digits, so the result is zero:
    // 0.004 to one decimal has keep -1.
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // The carry ran off the front, so the number gains a digit: 9.99 to one decimal turns
            // "99" into "00", then "100" with intDigits 2, which is 10. With keep 0 the same step
            // turns 0.05 into 0.1.
            d.digits.insert(d.digits.begin(), '1');
            ++d.intDigits;
        }
    }
    StripZeros(d);
}

// Places outside the stored digits read as '0', which lets Plain fill in the zeros that Decimal
// leaves out on either side.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                   : '0';
}

std::string Plain(const Decimal& d, int decimals) {
    std::string out;
    if (d.intDigits <= 0) out.push_back('0');
    for (int i = 0; i < d.intDigits; ++i) out.push_back(DigitAt(d, i));
    if (decimals > 0) {
        out.push_back('.');
        // Starts at a negative index for small values: 0.05 with two decimals reads indexes -1 and
        // 0, giving "05".
        for (int i = d.intDigits; i < d.intDigits + decimals; ++i) out.push_back(DigitAt(d, i));
    }
    return out;
}

// The general form with `precision` significant digits; exponent form from 10^precision up and from 1E-05
// down (0.0001 stays plain, 0.00001 is "1E-05").
std::string FormatSignificant(double v, int precision) {
    if (!std::isfinite(v)) return NonFiniteText(v);
    // Zero has no digits in a Decimal, and the exponent form below needs a first one.
    if (v == 0) return "0";
    char buffer[64];
    // The precision here counts digits after the point, hence one less. Rounding happens before
    // the exponent is read, so a value that rounds up to 10^15 at 15 digits comes out as "1E+15".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v),
                                      std::chars_format::scientific, precision - 1);
    const Decimal d = FromScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    const int exponent = d.intDigits - 1;
    std::string out = v < 0 ? "-" : "";
    if (exponent >= precision || exponent <= -5) {
        out.push_back(d.digits.front());
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        // The exponent has at least two digits: "1E-05", but "1E+100".
        if (magnitude < 10) out.push_back('0');
        char expBuffer[8];
        const auto expEnd = std::to_chars(expBuffer, expBuffer + sizeof expBuffer, magnitude).ptr;
        out.append(expBuffer, expEnd);
        return out;
    }
    // As many decimals as there are digits past the point: "12345" with intDigits 4 needs one,
    // "15" with 4 needs none and prints "1500".
    out += Plain(d, std::max(0, static_cast<int>(d.digits.size()) - d.intDigits));
    return out;
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string FormatGeneral(double v) {
    // Fifteen digits hide binary noise: 0.1 + 0.2 reads "0.3".
    return FormatSignificant(v, 15);
}

std::optional<double> ParseDouble(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // With the '+' removed, "+-5" would otherwise parse as -5.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    // The parser stops at the first character it cannot use, so the end pointer must be checked to
    // refuse trailing text.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    // NaN and infinity texts, and numbers too large for a double, are never valid amounts.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatFloatDefault(float v) {
    return FormatSignificant(static_cast<double>(v), 7);
}

std::string FormatFixed(double v, int decimals, DigitSource source) {
    if (!std::isfinite(v)) return NonFiniteText(v);
    decimals = std::max(decimals, 0);
    const double magnitude = std::fabs(v);
    Decimal d = source == DigitSource::Exact ? ExactDigits(magnitude) : ShortestDigits(magnitude);
    RoundToDecimals(d, decimals);
    // The sign is decided after rounding, when empty digits mean zero: -0.004 to two decimals is
    // "0.00".
    std::string out = (v < 0 && !d.digits.empty()) ? "-" : "";
    out += Plain(d, decimals);
    return out;
}

std::string TrimFractionZeros(std::string_view text) {
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return std::string(text);
    const std::string_view fraction = text.substr(point + 1);
    // Text with an exponent is left alone; trimming "1.5E+20" would cut it to "1.5E+2".
    if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::string(text);
    }
    // The point stops this search, so zeros of the integer part survive: "100.00" becomes "100".
    size_t end = text.find_last_not_of('0');
    if (end == point) --end;
    return std::string(text.substr(0, end + 1));
}

std::string GroupThousands(std::string_view digits, char sep) {
    std::string out;
    size_t pos = 0;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        out.push_back(digits.front());
        pos = 1;
    }
    size_t end = pos;
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9') ++end;
    for (size_t i = pos; i < end; ++i) {
        // A separator goes where the digits left are a multiple of three, except before the first:
        // "1234567" gets one with 6 and 3 left.
        if (i > pos && (end - i) % 3 == 0) out.push_back(sep);
        out.push_back(digits[i]);
    }
    out.append(digits.substr(end));
    return out;
}

}  // namespace d2g
