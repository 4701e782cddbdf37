#include "progression/FriendInfo.h"

#include <cmath>
#include <cstdint>

namespace d2g {
namespace {

// Money per second of the step from `level`: for level 0 this is the base divided by the rate.
double StepMPS(const FriendInfo& f, int level) {
    return f._Double_BaseMPS * std::pow(f._Double_BaseRate, static_cast<double>(level) - 1.0);
}

// The per-level factor is an int product and wraps at 32 bits like every int product of the balance.
int WrapMul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

double FriendInfo::GetMPSWithLevl(int level) const {
    if (level == 0) return _Double_BaseMPS;
    return StepMPS(*this, level);
}

double FriendInfo::GetIncomeWithLevel(int level) const {
    return GetMPSWithLevl(level) * _Double_WorkDuration;
}

double FriendInfo::GetCostWithLevel(int level) const {
    double mps = StepMPS(*this, level);
    if (level >= 1) return mps * (_Double_CostPerMPS + WrapMul(_Int_CostPerLevel, level));
    return mps * (_Double_CostPerMPS + _Int_CostPerLevel) * 1.5;
}

}  // namespace d2g
