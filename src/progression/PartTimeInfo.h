#pragma once
// One part-time job of the catalogue: a run of real time that pays a lump of money, bought and upgraded with
// money; each level takes a little off the run's duration, and a running job can be finished at once for
// gems. Its level ("_KEY_4" + index) and the start of its run ("_KEY_5" + index) are stored per job.
#include <string>

namespace d2g {

struct PartTimeInfo {
    // Share of the base duration each level takes off.
    static constexpr double dReduceSecRate = 0.003;

    int _Int_Index = 0;                 // position in the catalogue; suffix of "JOB_"
    double _Double_RewardRate = 0.0;    // reward factor
    double _Double_RefSec = 0.0;        // price factor, in seconds of income
    double _Double_TotalWorkSec = 1.0;  // base duration of a run, in seconds
    int _Int_CostImdComp = 1;           // gems to finish a whole run at once
    int _Int_RequirementIndex = -1;     // job bought first; -1 none
    int _Int_RequireSpoonIndex = 0;     // spoon class needed; also the cell's frame
    int _Int_MAXlevel = 100;
    std::string _Sprite_Icon;

    // Price of the next level, following the player's income: `totalMPS` is the game manager's total money
    // per second at the moment of asking. From level 1 on the growth 1.03^level is taken in single precision.
    double GetCostWithLevel(int level, double totalMPS) const;
    // Duration of a run at a level, in seconds.
    double GetTotalWorkSecWithLevel(int level) const;
    // Gems to finish now with `remainingSec` left of a run at `level`: the remaining share of the full price,
    // rounded up; 0 once nothing is left, never more than the full price.
    int GetCurrentGemCost(int level, double remainingSec) const;
};

}  // namespace d2g
