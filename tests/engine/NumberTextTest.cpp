// Number texts: the stored general form, its parser, float texts and fixed-point rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/NumberText.h"

namespace d2g {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Used in both directions: text is the expected output when formatting and the input when parsing.
struct GeneralCase {
    double value;
    const char* text;
};

// Plain notation runs from 0.0001 up to values below 1E+15 after rounding; beyond that the
// exponent carries a sign and at least two digits. Fifteen digits hide binary noise: 0.1 + 0.2 is
// 0.30000000000000004 and comes out as 0.3. Negative zero loses its sign.
TEST(NumberText, FormatGeneralWritesFifteenDigitsAndExponentsOutsideTheRange) {
    const GeneralCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {1234.5, "1234.5"},
        {100, "100"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {123456789012345, "123456789012345"},
        {999999999999999.9, "1E+15"},  // rounding to 15 digits moves it into exponent form
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {123456789012345678901234567890123456789012345678.0, "1.23456789012346E+47"},
        {1e100, "1E+100"},
        {-2.5e300, "-2.5E+300"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-05"},
        {0.00009999, "9.999E-05"},
        {-1.5e-7, "-1.5E-07"},
        {5e-324, "4.94065645841247E-324"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << "value " << c.text;
}

// Space around the number, a leading plus and a missing digit run on one side of the point are all
// accepted. A value too small for a double, such as 1e-400, reads as 0 and is no error.
TEST(NumberText, ParseDoubleAcceptsNumberTexts) {
    const GeneralCase cases[] = {
        {0, "0"},         {-1, "-1"},          {0.5, ".5"},        {2.5, "+2.5"},
        {42, "  42\t\n"}, {1.5e20, "1.5E+20"}, {1.5e20, "1.5e20"}, {1e-5, "1E-05"},
        {7, "7."},        {-0.25, "-.25"},     {1e48, "1E+48"},    {0, "1e-400"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseDouble(c.text);
        ASSERT_TRUE(parsed.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*parsed, c.value) << '"' << c.text << '"';
    }
}

// The whole text must be a number, so trailing characters fail. Overflow fails as well, unlike
// underflow: 1e400 gives no value. The names FormatGeneral writes for NaN and the infinities are
// refused too, so only finite values can be read back.
TEST(NumberText, ParseDoubleRejectsEverythingElse) {
    const char* const texts[] = {"",          " ",   "12abc", "1,5",   "NaN", "nan",     "inf", "Infinity",
                                 "-Infinity", "+-1", "++1",   "-+1",   "1e",  "1e+",     "-",   "+",
                                 ".",         "1 2", "0x10",  "1e400", "--1", "1.5E+20x"};
    for (const char* text : texts) EXPECT_FALSE(ParseDouble(text).has_value()) << '"' << text << '"';
}

// What a save writes must read back to the same text, and to (nearly) the same amount.
TEST(NumberText, GeneralTextsRoundTrip) {
    const double values[] = {0, 1, 0.1, 1e20, 1.5e20, 123.456, 1e48, 2.5e47, 999999999999999, -7.25, 1e-7};
    for (double v : values) {
        const std::string text = FormatGeneral(v);
        const auto parsed = ParseDouble(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(FormatGeneral(*parsed), text);
        // Rounding to 15 digits shifts a value by at most about 5e-15 of its size, so a relative
        // 1e-14 is enough. For zero the tolerance is zero, and the value must match exactly.
        EXPECT_NEAR(*parsed, v, std::fabs(v) * 1e-14) << text;
    }
}

// Seven digits also decide when the exponent form starts: 1234567 has seven and stays plain, while
// 16777216 has eight and is rounded to 1.677722E+07.
TEST(NumberText, FormatFloatDefaultWritesSevenDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {50.0f, "50"},
        {0.5f, "0.5"},
        {33.33333f, "33.33333"},
        {100.0f, "100"},
        {1.0f / 3.0f, "0.3333333"},
        {0.1f, "0.1"},  // the float is 0.100000001…
        {0.1f + 0.2f, "0.3"},
        {-2.5f, "-2.5"},
        {1234567.0f, "1234567"},
        {16777216.0f, "1.677722E+07"},
        {0.0f, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloatDefault(c.value), c.text) << c.text;
}

// Exact rounds the binary value the double really holds; Shortest rounds the shortest decimal text
// that stands for it. So 1.005, stored slightly low, gives 1.00 with Exact and 1.01 with Shortest.
// A true tie such as 0.125 goes away from zero in both directions. A result that rounds to zero
// drops its minus sign, negative decimals count as 0, and NaN and the infinities keep their names
// whatever the source.
TEST(NumberText, FormatFixedRoundsHalvesAwayFromZero) {
    const struct {
        double value;
        int decimals;
        DigitSource source;
        const char* text;
    } cases[] = {
        {0.125, 2, DigitSource::Exact, "0.13"},
        {-0.125, 2, DigitSource::Exact, "-0.13"},
        {2.5, 0, DigitSource::Exact, "3"},
        {-2.5, 0, DigitSource::Exact, "-3"},
        {0.5, 0, DigitSource::Exact, "1"},
        {0.49999999999999994, 0, DigitSource::Exact, "0"},  // largest double below one half
        {0.005, 2, DigitSource::Exact, "0.01"},             // the double lies just above 0.005
        {1.005, 2, DigitSource::Exact, "1.00"},             // the double lies just below 1.005
        {1.005, 2, DigitSource::Shortest, "1.01"},
        {999.995, 2, DigitSource::Shortest, "1000.00"},
        {9.9999, 2, DigitSource::Exact, "10.00"},
        {-0.001, 2, DigitSource::Exact, "0.00"},
        {7, 2, DigitSource::Exact, "7.00"},
        {123.456, 0, DigitSource::Exact, "123"},
        {123.456, -1, DigitSource::Exact, "123"},
        {5e-324, 2, DigitSource::Exact, "0.00"},
        {1e23, 0, DigitSource::Exact, "99999999999999991611392"},
        {1e23, 0, DigitSource::Shortest, "100000000000000000000000"},
        {1e23, 1, DigitSource::Shortest, "100000000000000000000000.0"},
        {kNaN, 2, DigitSource::Exact, "NaN"},
        {-kInf, 2, DigitSource::Shortest, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.source), c.text) << c.text;
    }
}

// Trimming touches only zeros behind a decimal point, so 100 stays whole, and a point left bare
// goes too; a text with an exponent comes back unchanged.
TEST(NumberText, TrimFractionZerosAndGroupThousands) {
    const struct {
        const char* in;
        const char* out;
    } trims[] = {{"12.50", "12.5"},     {"7.00", "7"}, {"100", "100"},          {"0.00", "0"},
                 {"1000.10", "1000.1"}, {"7.", "7"},   {"1.50E+20", "1.50E+20"}};
    for (const auto& c : trims) EXPECT_EQ(TrimFractionZeros(c.in), c.out) << c.in;

    // Grouping counts from the right of the whole part only. The sign and the digits after the
    // point are left alone, so 123456.7891 becomes 123,456.7891, and an empty text stays empty.
    const struct {
        const char* in;
        char sep;
        const char* out;
    } groups[] = {{"0", ',', "0"},
                  {"999", ',', "999"},
                  {"1000", ',', "1,000"},
                  {"1234567", ',', "1,234,567"},
                  {"-1234567.50", ',', "-1,234,567.50"},
                  {"123456.7891", ',', "123,456.7891"},
                  {"", ',', ""},
                  {"1234567", '.', "1.234.567"}};
    for (const auto& c : groups) EXPECT_EQ(GroupThousands(c.in, c.sep), c.out) << c.in;
}

}  // namespace
}  // namespace d2g
