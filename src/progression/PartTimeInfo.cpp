#include "progression/PartTimeInfo.h"

#include <cmath>

namespace d2g {

double PartTimeInfo::GetCostWithLevel(int level, double totalMPS) const {
    if (level <= 0) return totalMPS * _Double_RefSec;
    // The power of the single-precision 1.03, rounded to single precision, then widened.
    float growth = static_cast<float>(
        std::pow(static_cast<double>(1.03f), static_cast<double>(static_cast<float>(level))));
    return totalMPS * _Double_RefSec * 0.5 * static_cast<double>(growth);
}

double PartTimeInfo::GetTotalWorkSecWithLevel(int level) const {
    return (1.0 - dReduceSecRate * level) * _Double_TotalWorkSec;
}

int PartTimeInfo::GetCurrentGemCost(int level, double remainingSec) const {
    double duration = GetTotalWorkSecWithLevel(level);
    if (!(duration > 0.0)) return 0;  // a run without duration is over at once
    double gems = std::ceil(remainingSec / duration * _Int_CostImdComp);
    if (!(gems >= 1.0)) return 0;
    if (gems >= _Int_CostImdComp) return _Int_CostImdComp;
    return static_cast<int>(gems);
}

}  // namespace d2g
