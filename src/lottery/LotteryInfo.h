#pragma once
// One lottery of the catalogue: the designer's prize weights, prize unit, level limits and cost factors, and
// the values derived from them once InitWithLevel has run (total weight, prize table, money per second at
// level 1, unlock price). It answers what the lottery earns per second, what the next level costs and what a
// grade pays at a level. The level itself is stored per lottery ("KEY_1" + index) and passed in.
//
// Balance arithmetic is 32-bit: int sums and products wrap, int division truncates toward zero and a zero
// divisor gives 0, so every device pays the same prizes.
#include <memory>
#include <string>
#include <vector>

namespace d2g {

struct LotteryInfo {
    // --- authored ---
    int _Int_LotteryIndex = 0;         // position in the catalogue; suffix of "KEY_1" and "LOTTERY_"
    int _Int_LotteryType = 0;          // ticket type: slot layout and prize-list colour, cell frame
    int _Int_RequireItemIndex = -1;    // item that must be owned before the lottery can be unlocked
    int _Int_MAXHP = 1;                // scratches a ticket takes before it pays
    std::vector<int> _Arr_probabilty;  // grade weights; grade 0 the first prize, the last the commonest
    std::string _Str_Name;             // designer's label, shown in item requirement texts
    int _Int_MAXRequiredCount = 0;     // base multiplier of the level cost
    int _Int_MAXLevel = 1;
    int _Int_CostIncFactor = 0;         // levels per step of the cost multiplier; 0 drops the step
    int _Int_BackColorIndex = 0;        // scratch-surface colours
    double _Double_BasicPrize = 0.0;    // prize unit, in money
    double _Double_IncreaseRate = 0.0;  // growth of prizes and income per level (0.1: +10 % of level 1)
    std::vector<std::string> _Arr_SlotSprite;  // symbols of slots that show no win
    std::string _Sprite_WinSlot;
    std::string _Sprite_Icon;  // icon in the upgrade cell

    // --- derived by InitWithLevel, never stored ---
    int _Int_TotalAmount = 0;
    // Base prize of each grade at level 1. Each InitWithLevel makes a new table, so a ticket holding an older
    // one keeps valid values (the table does not depend on the level).
    std::shared_ptr<const std::vector<double>> _Arr_Prize = std::make_shared<const std::vector<double>>();
    double _Double_BasicMPS = 0.0;   // expected prize of one ticket at level 1
    double _Double_BasicCost = 0.0;  // unlock price (level 0 to 1)

    // Slots of a ticket type's layout: the grades below the first prize must each find a slot.
    static int SlotCount(int lotteryType);

    // Computes the derived values; the level is accepted and not used.
    void InitWithLevel(int level);

    // --- at a level (InitWithLevel first) ---
    double GetMPS(int level) const;
    double GetCostWithLevel(int level) const;  // price of going from `level` to the next; 0 at the top
    // Prize of any grade (despite the name) at a level; 0 for a grade outside the table.
    double GetFirstPrizeWithLevel(int grade, int level) const;

    int Get_TotalAmount() const { return _Int_TotalAmount; }
    const std::shared_ptr<const std::vector<double>>& Get_PrizeArr() const { return _Arr_Prize; }
    double Get_BasicMPS() const { return _Double_BasicMPS; }
    double GetBasicMPS() const { return _Double_BasicMPS; }
};

}  // namespace d2g
