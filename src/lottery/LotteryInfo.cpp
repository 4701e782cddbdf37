/*
 * Turns a lottery's grade weights and prize unit into a prize table, an expected income per ticket
 * and level prices. InitWithLevel has to run first: the income, cost and prize readers all scale
 * the values it leaves behind. Income and prizes grow by a fixed share of their level-1 value per
 * level, not compounding.
 */
#include "lottery/LotteryInfo.h"

#include <cstdint>
#include <limits>

namespace d2g {
namespace {

// 32-bit int arithmetic as the balance tables were made with: sums wrap, division truncates toward zero and
// a zero divisor gives 0.
int WrapAdd(int a, int b) {
    // The sum goes through unsigned because signed overflow is undefined in C++.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
int Div(int a, int b) {
    if (b == 0) return 0;
    if (a == std::numeric_limits<int>::min() && b == -1) return a;  // wraps back onto itself
    return a / b;
}

}  // namespace

int LotteryInfo::SlotCount(int lotteryType) {
    if (lotteryType < 0) return 0;
    if (lotteryType <= 1) return 3;
    if (lotteryType <= 3) return 4;
    if (lotteryType == 4) return 5;
    return 6;
}

// Rarer grades pay more: weights 1, 9, 90 with a prize unit of 10 total 100 and give prizes 1000,
// 110 (100 / 9 cut to 11) and 10, so the basic income is 10 + 9.9 + 9 = 28.9.
void LotteryInfo::InitWithLevel(int /*level*/) {
    _Double_BasicMPS = 0.0;
    auto prizes = std::make_shared<std::vector<double>>(_Arr_probabilty.size());
    _Int_TotalAmount = 0;
    for (int weight : _Arr_probabilty) _Int_TotalAmount = WrapAdd(_Int_TotalAmount, weight);

    for (size_t i = 0; i < _Arr_probabilty.size(); ++i) {
        int weight = _Arr_probabilty[i];
        (*prizes)[i] = _Double_BasicPrize * static_cast<double>(Div(_Int_TotalAmount, weight));
        // Each grade adds its prize times its chance; a catalogue without any weight has no chances at all.
        if (_Int_TotalAmount != 0)
            _Double_BasicMPS += (*prizes)[i] * (static_cast<double>(weight) / _Int_TotalAmount);
    }
    _Arr_Prize = std::move(prizes);

    if (_Int_MAXLevel == 1) {
        _Double_BasicCost = 0.0;
    } else {
        // This is twice the level-1 upgrade price, since the step count for level 1 is also 2 /
        // factor.
        int multiple = WrapAdd(_Int_MAXRequiredCount, Div(2, _Int_CostIncFactor));
        _Double_BasicCost = 2.0 * _Double_BasicMPS * static_cast<double>(multiple);
    }
}

double LotteryInfo::GetMPS(int level) const {
    return _Double_BasicMPS +
           _Double_BasicMPS * static_cast<double>(WrapSub(level, 1)) * _Double_IncreaseRate;
}

double LotteryInfo::GetCostWithLevel(int level) const {
    if (level == _Int_MAXLevel) return 0.0;
    if (level == 0) return _Double_BasicCost;
    // With a base of 20 and a factor of 10, level 8 still multiplies by 20 and level 9 by 21.
    int multiple = WrapAdd(_Int_MAXRequiredCount, Div(WrapAdd(level, 1), _Int_CostIncFactor));
    return GetMPS(level) * static_cast<double>(multiple);
}

double LotteryInfo::GetFirstPrizeWithLevel(int grade, int level) const {
    if (!_Arr_Prize || grade < 0 || static_cast<size_t>(grade) >= _Arr_Prize->size()) return 0.0;
    double prize = (*_Arr_Prize)[static_cast<size_t>(grade)];
    return prize + _Double_IncreaseRate * static_cast<double>(WrapSub(level, 1)) * prize;
}

}  // namespace d2g
