#pragma once
// The floating prize text over the ticket: "+ " and the paid amount rise when a ticket pays, with the
// intelligence bonus in brackets on the top three grades, and the ticket's stamp marks the grade. A first
// prize also bursts the first-prize flash. The ticket keeps four of them and takes the first idle one.
#include <string>

#include "engine/Component.h"

namespace d2g {

class Animator;
class GameManager;
class Stamp;
class Text;

class PrizeEffect : public Component {
  public:
    GameManager* _GameManager = nullptr;     // stats, buffs and sound; the scene's manager when not wired
    Text* _Text_PrizeText = nullptr;         // the amount text
    Animator* _Animator = nullptr;           // state "GetPrize"; found on the same node when not wired
    Animator* _Animator_1stPrize = nullptr;  // trigger "1stPrize"; may be absent
    Stamp* _Stamp = nullptr;                 // the ticket's stamp; may be absent
    bool _IsAnimating = false;               // set when the effect starts, cleared when its animation ends

    // Shows a payout of the grade's bare prize (before tax and doubling): the text, the rise, the stamp and
    // its sound.
    void SetPrizeText(int grade, double prize);
    // Called by the effect's animation when it ends.
    void EndAnimating() { _IsAnimating = false; }
    bool GetIsAnimating() const { return _IsAnimating; }

    // "+ " and the money text of the paid amount; on the top three grades then "(+", Int and "%)". The amount
    // comes from the game manager's payout rule, so the text shows exactly what the wallet gets.
    static std::string PrizeText(int grade, double paid, int intStat);

    void Configure(ComponentConfig& config) override;
    void Wake() override;
};

}  // namespace d2g
