#pragma once
// One outcome of catching the lucky cat (the moon rabbit in space 2): coins as a multiple of the current
// lottery's money per second, gems, and a buff. The outcome's title and description are language texts
// ("CAT_T"/"CAT_D" or "RABBIT_T"/"RABBIT_D" followed by the outcome number).
#include <string>

namespace d2g {

struct LuckyCatEventInfo {
    std::string INDEX = "KEY";  // designer's key; not read
    // Buff started with the reward: 0 cat scratch, 1 auto scratch, 2 double income, 3 double income for six
    // times its usual time; negative for none.
    int Reward_Buf = -1;
    int Reward_Cash = 0;        // gems
    double Reward_Money = 0.0;  // coins, in seconds of the current lottery's income
};

}  // namespace d2g
