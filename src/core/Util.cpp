#include "core/Util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/NumberText.h"

namespace d2g {

namespace {

struct MoneyUnit {
    double threshold;
    const char* suffix;
};

// Exact powers of ten as literals: a unit chosen through log10 could miss 1000 itself by a rounding error.
constexpr MoneyUnit kMoneyUnits[] = {
    {1e3, "t"},   {1e6, "M"},   {1e9, "B"},   {1e12, "T"},  {1e15, "q"},
    {1e18, "Q"},  {1e21, "aa"}, {1e24, "bb"}, {1e27, "cc"}, {1e30, "dd"},
    {1e33, "ee"}, {1e36, "ff"}, {1e39, "gg"}, {1e42, "hh"}, {1e45, "ii"},
};

std::string AtMostTwoDecimals(double amount) {
    return TrimFractionZeros(FormatFixed(amount, 2, DigitSource::Shortest));
}

}  // namespace

std::string Util::GetMoenyString(double money) {
    if (std::isnan(money) || money == 0) return "0";
    if (std::isinf(money)) return money < 0 ? "-Infinity" : "Infinity";
    const double amount = std::fabs(money);
    // FormatFixed drops the sign of an amount that rounds to zero.
    if (amount < kMoneyUnits[0].threshold) return AtMostTwoDecimals(money);
    const MoneyUnit* unit = std::begin(kMoneyUnits);
    for (const MoneyUnit& candidate : kMoneyUnits) {
        if (candidate.threshold <= amount) unit = &candidate;
    }
    return (money < 0 ? "-" : "") + AtMostTwoDecimals(amount / unit->threshold) + unit->suffix;
}

std::string Util::GetMoneyString_OnlyNum(double money) {
    if (std::isnan(money) || money == 0) return "0";
    if (std::isinf(money)) return money < 0 ? "-Infinity" : "Infinity";
    const int decimals = std::fabs(money) > 1000 ? 0 : 2;
    return GroupThousands(FormatFixed(money, decimals, DigitSource::Shortest));
}

int Util::Combination(int n, int r) {
    // n - r in 64 bits: clamping it back to int changes no product, only avoids the overflow.
    const std::int64_t rest = std::clamp<std::int64_t>(std::int64_t{n} - r, INT_MIN, INT_MAX);
    const int m = static_cast<int>(std::max<std::int64_t>(r, rest));
    const int k = static_cast<int>(std::min<std::int64_t>(r, rest));
    const int product = Factorial(n, m);
    const int divisor = Factorial(k, 0);
    if (divisor == 0 || (product == INT_MIN && divisor == -1)) return 0;
    return product / divisor;
}

int Util::Factorial(int x, int bound) {
    // Unsigned arithmetic wraps like the game's 32-bit ints without undefined behaviour. Once 32 factors of
    // two are in, the product stays 0, which ends long runs after a few dozen steps.
    std::uint32_t product = 1;
    for (int factor = x; factor > bound && factor >= 1 && product != 0; --factor) {
        product *= static_cast<std::uint32_t>(factor);
    }
    return static_cast<int>(product);
}

}  // namespace d2g
