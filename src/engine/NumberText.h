#pragma once
// Numbers as text, the same on every device and in every locale: the general form stored money and times
// are saved in, its parser, the short form of single-precision values, and fixed-point money digits.
#include <optional>
#include <string>
#include <string_view>

namespace d2g {

// Up to 15 significant digits, trailing zeros dropped; exponent form from 1E+15 up and from 1E-05 down
// ("1.5E+20", "1E-05"). NaN and infinities read "NaN", "Infinity", "-Infinity"; -0 reads "0".
std::string FormatGeneral(double v);

// Reads what FormatGeneral (or a person) wrote: surrounding ASCII whitespace, a leading '+' or '-',
// ".5", "1.5E+20", "1.5e20". Anything else (empty, "12abc", "1,5", NaN, infinities, out of range) is nullopt.
std::optional<double> ParseDouble(std::string_view text);

// A single-precision value in up to 7 significant digits, trailing zeros dropped ("50", "0.5", "33.33333");
// exponent form from 1E+07 up and from 1E-05 down, like FormatGeneral.
std::string FormatFloatDefault(float v);

// Which decimal digits of a double are rounded to a number of decimals.
enum class DigitSource {
    Exact,     // the exact binary value: 1.005 is 1.00499999999999989…, so it rounds down
    Shortest,  // the shortest text that reads back as the same double: 1.005 rounds up
};

// Exactly `decimals` digits after the point (none and no point for 0), halves rounded away from zero on the
// chosen digits. No grouping. A result that rounds to zero carries no '-' sign. NaN and infinities are
// written as FormatGeneral writes them.
std::string FormatFixed(double v, int decimals, DigitSource source = DigitSource::Exact);

// Drops trailing zeros of the fraction, and the point when nothing is left after it: "12.50" -> "12.5",
// "7.00" -> "7". Texts without a point are returned as they are.
std::string TrimFractionZeros(std::string_view text);

// Puts `sep` between groups of three digits of the integer part: "-1234567.50" -> "-1,234,567.50".
// An optional leading sign and everything from the first non-digit after the integer part are kept as they
// are.
std::string GroupThousands(std::string_view digits, char sep = ',');

}  // namespace d2g
