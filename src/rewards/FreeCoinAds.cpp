/*
 * Pays income for a watched ad and keeps the button and its label in step with the cool-down, the
 * income and the ad gateway. A press goes to ADControl, which calls the receiver registered in
 * Wake once the ad is finished; that pays, saves the ad time and redraws. Refresh alone unlocks
 * the button, and CheckADTime repeats it, so the other methods need only lock. GM and clock are
 * set in Start and may be null: without GM there is no reward, without clock no cool-down.
 */
#include "rewards/FreeCoinAds.h"

#include <charconv>
#include <cmath>

#include "core/Clock.h"
#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "rewards/ADControl.h"

namespace d2g {

void FreeCoinAds::Configure(ComponentConfig& config) {
    config.Get("adRewardRate", adRewardRate);
    config.Ref("Button_Ads", Button_Ads);
    config.Ref("text_Ads", text_Ads);
}

void FreeCoinAds::Wake() {
    if (!Button_Ads) Button_Ads = node().GetComponent<Button>();
    if (!text_Ads)
        if (Node* label = node().Find("text_Ads")) text_Ads = label->GetComponent<Text>();
    if (Button_Ads) Button_Ads->AddListener([this] { OnClickButton_Ads_Open(); });
    if (ADControl* ads = ADControl::Instance(scene()))
        ads->RegisterReceiver(kRewardIndex, [this](bool finished) {
            if (finished) OnAdsFinishedReward();
        });
}

void FreeCoinAds::Start() {
    GM = GameManager::Instance(scene());
    clock = Clock::Instance(scene());
    StartRoutine("CheckADTime", CheckADTime());
}

// --- the reward ---

double FreeCoinAds::GetAdReward() {
    double reward = GM ? GM->GetTotalMPS() * adRewardRate : 0.0;
    // An infinite or NaN income counts as nothing to pay. An income of 2 per second at the rate
    // 900 gives 1800.
    return std::isfinite(reward) && reward > 0.0 ? reward : 0.0;
}

void FreeCoinAds::OnAdsFinishedReward() {
    // Worked out when the ad ends, so income gained since the press counts too.
    double reward = GetAdReward();
    if (GM && reward > 0.0) {
        GM->AddMoney(reward);
        GM->ShowMoneyAnimOnPlayer(reward);
    }
    // Has to come before Refresh, which reads the remaining time back from the clock and would
    // otherwise unlock the button again.
    if (clock) clock->SaveAdTime();
    DisableFreeCoinAdsBtn();
    // The countdown shows at once, not at the routine's next step.
    Refresh();
}

void FreeCoinAds::DisableFreeCoinAdsBtn() {
    if (Button_Ads) Button_Ads->SetInteractable(false);
}

void FreeCoinAds::OnClickButton_Ads_Open() {
    // The same check the label follows: nothing to pay, or the cool-down still running, asks for no ad.
    if ((clock && clock->GetAdRemainTime() > 0.0) || GetAdReward() <= 0.0) return;
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
    // A skipped or failed ad sends nothing back here; the routine's next Refresh unlocks the
    // button.
    DisableFreeCoinAdsBtn();
    if (ADControl* ads = ADControl::Instance(scene())) ads->ShowAd(kRewardIndex);
}

std::string FreeCoinAds::RemainTimeText(double seconds) {
    // Fractions are cut, not rounded: 59.9 reads "0 : 59". Negative, NaN and infinite values read
    // "0 : 0".
    long long whole = seconds > 0.0 && std::isfinite(seconds) ? static_cast<long long>(seconds) : 0;
    char minutes[24];
    char rest[8];
    auto minutesEnd = std::to_chars(minutes, minutes + sizeof minutes, whole / 60).ptr;
    auto restEnd = std::to_chars(rest, rest + sizeof rest, whole % 60).ptr;
    std::string text(minutes, minutesEnd);
    text += " : ";
    text.append(rest, restEnd);
    return text;
}

Routine FreeCoinAds::CheckADTime() {
    for (;;) {
        Refresh();
        co_await WaitSeconds{1.0};
    }
}

void FreeCoinAds::Refresh() {
    double remain = clock ? clock->GetAdRemainTime() : 0.0;
    if (remain > 0.0) {
        DisableFreeCoinAdsBtn();
        if (text_Ads) text_Ads->SetText(RemainTimeText(remain));
        return;
    }
    double reward = GetAdReward();
    // While the ad plays, the button stays locked: its answer is still to come.
    ADControl* ads = ADControl::Instance(scene());
    bool adShowing = ads && ads->IsShowingAd();
    if (Button_Ads) Button_Ads->SetInteractable(reward > 0.0 && !adShowing);
    if (text_Ads) text_Ads->SetText(reward > 0.0 ? Util::GetMoenyString(reward) : std::string());
}

}  // namespace d2g
