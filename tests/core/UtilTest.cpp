// The money texts and the counting helpers of the lottery odds.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "core/Util.h"

namespace d2g {
namespace {

struct MoneyCase {
    double money;
    const char* shortText;
    const char* fullText;
};

// The short form keeps up to two decimals and drops trailing zeros, with a new unit at each factor
// of 1000 up to ii, after which the number itself grows. The full form shows two decimals up to
// and including 1000 and whole numbers above it, so 1000 gives 1,000.00 but 1000.5 gives 1,001.
const MoneyCase kMoneyCases[] = {
    {0, "0", "0"},
    {0.5, "0.5", "0.50"},
    {0.004, "0", "0.00"},
    {0.125, "0.13", "0.13"},  // halves away from zero
    {0.1 + 0.2, "0.3", "0.30"},
    {7, "7", "7.00"},
    {12.5, "12.5", "12.50"},
    {2.675, "2.68", "2.68"},  // rounded as written, though the double lies below 2.675
    {999.994, "999.99", "999.99"},
    {999.999, "1000", "1,000.00"},
    {1000, "1t", "1,000.00"},
    {1000.5, "1t", "1,001"},
    {1005, "1.01t", "1,005"},  // the quotient 1.005 rounds up, as it reads
    {1234, "1.23t", "1,234"},
    {1500, "1.5t", "1,500"},
    {999999, "1000t", "999,999"},  // the unit is chosen before rounding
    {999999999, "1000M", "999,999,999"},
    {1e6, "1M", "1,000,000"},
    {2.5e9, "2.5B", "2,500,000,000"},
    {1e12, "1T", "1,000,000,000,000"},
    {1e15, "1q", "1,000,000,000,000,000"},
    {5e18, "5Q", "5,000,000,000,000,000,000"},
    {1e21, "1aa", "1,000,000,000,000,000,000,000"},
    {3.3e33, "3.3ee", "3,300,000,000,000,000,000,000,000,000,000,000"},
    {1e45, "1ii", "1,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000"},
    {2.5e47, "250ii", "250,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000"},
    {1e48, "1000ii", "1,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000"},
    {1e60, "1000000000000000ii",
     "1,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000"},
    {5e-324, "0", "0.00"},
    {-1500, "-1.5t", "-1,500"},
    {-0.001, "0", "0.00"},
    {-0.005, "-0.01", "-0.01"},
    {std::numeric_limits<double>::quiet_NaN(), "0", "0"},
    {std::numeric_limits<double>::infinity(), "Infinity", "Infinity"},
    {-std::numeric_limits<double>::infinity(), "-Infinity", "-Infinity"},
};

void PrintTo(const MoneyCase& c, std::ostream* out) {
    *out << c.shortText << " / " << c.fullText;
}

class MoneyText : public testing::TestWithParam<MoneyCase> {};

// Both forms run over the same rows as separate tests, so a failure in one does not hide the
// other.
TEST_P(MoneyText, ShortForm) {
    EXPECT_EQ(Util::GetMoenyString(GetParam().money), GetParam().shortText);
}

TEST_P(MoneyText, FullForm) {
    EXPECT_EQ(Util::GetMoneyString_OnlyNum(GetParam().money), GetParam().fullText);
}

INSTANTIATE_TEST_SUITE_P(Amounts, MoneyText, testing::ValuesIn(kMoneyCases));

// Every amount on a unit boundary gets that unit, not the one below.
TEST(MoneyTextUnits, EachPowerOfTenThousandStartsItsUnit) {
    const char* const suffixes[] = {"t",  "M",  "B",  "T",  "q",  "Q",  "aa", "bb",
                                    "cc", "dd", "ee", "ff", "gg", "hh", "ii"};
    // Each threshold belongs to the suffix at the same index, ten to the power 3 * (i + 1). They
    // are written out because repeated multiplication could gather rounding errors and land just
    // below a boundary.
    const double thresholds[] = {1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21, 1e24,
                                 1e27, 1e30, 1e33, 1e36, 1e39, 1e42, 1e45};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(Util::GetMoenyString(thresholds[i]), std::string("1") + suffixes[i]);
        // A value well inside the unit: 4.5 times the boundary must keep the suffix and show a
        // single decimal.
        EXPECT_EQ(Util::GetMoenyString(thresholds[i] * 4.5), std::string("4.5") + suffixes[i]);
    }
}

TEST(UtilCounting, Combination) {
    // The product of the top r factors is divided by r!, in 32 bits. For 20 over 10 the product
    // 670442572800 wraps to 427674624, and dividing by 3628800 leaves 117. A negative n, or an r
    // above n, gives 1.
    const struct {
        int n, r, expected;
    } cases[] = {
        {5, 2, 10},
        {4, 0, 1},
        {10, 3, 120},
        {10, 7, 120},
        {5, 5, 1},
        {0, 0, 1},
        {13, 6, 1716},
        {3, 5, 1},
        {-3, 2, 1},
        {20, 10, 117},  // 20×…×11 wraps at 32 bits before the division
        {68, 34, 0},    // 34! wraps to 0: no quotient
        {std::numeric_limits<int>::min(), 1, 1},
        {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::Combination(c.n, c.r), c.expected) << c.n << " " << c.r;
}

// The product runs from x down to just above the bound: 5 with bound 3 is 5 × 4 = 20. When x is
// not above the bound there are no factors and the result is 1.
TEST(UtilCounting, Factorial) {
    // Wrapped values are expected as they come: 13! is 6227020800, less 4294967296 gives
    // 1932053504. Any 34 factors in a row hold at least 32 twos, so 34! and the product from the
    // largest int both end at 0.
    const struct {
        int x, bound, expected;
    } cases[] = {
        {5, 0, 120},
        {5, 3, 20},
        {6, 5, 6},
        {1, 0, 1},
        {0, 0, 1},
        {-4, -10, 1},
        {3, 3, 1},
        {3, 5, 1},
        {5, -3, 120},  // stops after the factor 1 instead of multiplying in 0
        // 32-bit wrap
        {13, 0, 1932053504},
        {17, 0, -288522240},
        {34, 0, 0},
        {std::numeric_limits<int>::max(), 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::Factorial(c.x, c.bound), c.expected) << c.x << " " << c.bound;
}

}  // namespace
}  // namespace d2g
