#pragma once
// One friend of the catalogue: a companion of a type (the actor it shows on) and a class within that type
// (a higher class replaces the lower one on screen), with its income curve, work rhythm and price curve.
// Its level is stored per friend ("KEY_3" + index), 0 until bought, and passed in.
#include <string>

namespace d2g {

struct FriendInfo {
    int _Int_Index = 0;                  // position in the catalogue; suffix of "KEY_3"
    int _Int_Type = 0;                   // the friend actor it shows on
    int _Int_Class = 0;                  // rung within its type, 0 first
    int _Int_RequirementSpoonIndex = 0;  // spoon class needed before it can be bought
    int _Int_MaxLevel = 1;
    std::string _Str_Name;              // shown as is in every language
    double _Double_BaseMPS = 0.0;       // money per second at levels 0 and 1
    double _Double_BaseRate = 1.0;      // growth factor of the money per second per level
    double _Double_WorkDuration = 1.0;  // seconds of game time per work cycle
    double _Double_BaseCost = 0.0;      // kept with the record; no price reads it
    double _Double_CostPerMPS = 0.0;    // price factor per unit of money per second
    int _Int_CostPerLevel = 0;          // price factor added per level
    int _Int_FeverChance = 0;           // base chance of a fast cycle, in thousandths
    std::string _Srite_Basic;           // the friend's picture (actor and cell icon)

    // Money per second at a level: the base at levels 0 and 1, then times the rate per level.
    double GetMPSWithLevl(int level) const;
    // Money paid per work cycle at a level.
    double GetIncomeWithLevel(int level) const;
    // Price of the next step from a level. The first purchase (level 0) costs half as much again as the
    // level's multiple, so it can cost more than the first upgrade.
    double GetCostWithLevel(int level) const;
};

}  // namespace d2g
