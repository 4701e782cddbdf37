#pragma once
// Small helpers the whole game shares: the money texts shown on every screen, the counting helpers of the
// lottery odds, and the space the player was last in.
#include <string>

namespace d2g {

class Util {
  public:
    // The space number of the last space scene that started; -1 until one has started since launch.
    static inline int _LASTSCENE = -1;

    // Money texts. Both round the amount's shortest round-trip digits (the text that reads back as the same
    // double), halves away from zero, so 1005 shows "1.01t" although the double 1.005 lies a hair
    // below 1.005. NaN shows "0" and infinities "Infinity" / "-Infinity"; amounts are never negative in the
    // game, but a negative one shows as its magnitude's text with a leading '-'.

    // The short form: "0.5", "12.5", "999", then 1000 upward in units ("1.5t", "2.5B", … "ii" from 10^45 on,
    // without an upper end: 10^48 is "1000ii"). At most two decimals, trailing zeros dropped; the unit is
    // chosen before rounding, so 999999 is "1000t".
    static std::string GetMoenyString(double money);
    // The full form: above 1000 every whole digit grouped in threes ("2,500,000,000"); up to 1000 two
    // decimals
    // ("0.50", "1,000.00").
    static std::string GetMoneyString_OnlyNum(double money);

    // n! / (r! (n-r)!), computed as n × … × (m+1) divided by k!, m and k the larger and smaller of r and n-r.
    // Like every int product of the game it wraps at 32 bits; a quotient that cannot be formed (a wrapped
    // divisor of 0) is 0.
    static int Combination(int n, int r);
    // x × (x-1) × … × (bound+1), stopping after the factor 1; 1 when x <= 0 or x <= bound. Wraps at 32 bits.
    static int Factorial(int x, int bound);
};

}  // namespace d2g
