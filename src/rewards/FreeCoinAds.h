#pragma once
// The free-coin button of the top bar: an ad pays a quarter of an hour of the current income, then the button
// stays locked for the clock's cool-down and counts the time left down once a second ("2 : 5"). With no
// income yet it stays locked with an empty label.
//
// The component sits on the button itself ("Btn_FreeCoin"); its label is the child text "text_Ads".
#include <string>

#include "engine/Component.h"

namespace d2g {

class Button;
class Clock;
class GameManager;
class Text;

class FreeCoinAds : public Component {
  public:
    static constexpr int kRewardIndex = 1;

    // --- scene values ---
    double adRewardRate = 900.0;  // seconds of income one ad pays

    // --- found when the button starts ---
    Button* Button_Ads = nullptr;
    Text* text_Ads = nullptr;
    GameManager* GM = nullptr;
    Clock* clock = nullptr;

    void Configure(ComponentConfig& config) override;
    // Wires the button's press and registers for the reward with the ad gateway.
    void Wake() override;
    void Start() override;  // (re)starts "CheckADTime"

    // --- the reward ---
    double GetAdReward();  // the total money per second × adRewardRate
    // Pays the reward, flies the coins from the character, starts the cool-down and locks the button.
    void OnAdsFinishedReward();
    void DisableFreeCoinAdsBtn();
    // The button: locks itself and asks for an ad with reward index 1.
    void OnClickButton_Ads_Open();

    // The label during the cool-down: whole minutes, " : ", whole seconds of the minute (125.7 reads "2 :
    // 5").
    static std::string RemainTimeText(double seconds);

    // Once a second for as long as the button exists: lock and count down during the cool-down, else unlock
    // and show the reward (locked and empty with no income).
    Routine CheckADTime();

  private:
    void Refresh();
};

}  // namespace d2g
