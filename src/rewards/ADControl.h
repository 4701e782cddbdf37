#pragma once
// The single gateway to the rewarded-video ads. A caller asks for an ad with a reward index; when the ad has
// been watched to the end, the gateway logs the reward's analytics event and hands the reward to whoever
// registered for that index. A failed ad shows notice 0; a skipped one does nothing. Each ad hands its reward
// over at most once, and only for a Finished result.
//
// Reward indexes: 1 free coins, 2 lucky cat or rabbit, 3 offline income doubled, 4 gem event, 5 roulette
// spin. Receivers register themselves when they wake (free coins, offline pop-up, lucky cat, gem event,
// roulette).
//
// One instance per space scene, on an always-shown node; others reach it through Instance(scene).
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"
#include "platform/RewardedAds.h"

namespace d2g {

class NoticeView;

class ADControl : public Component {
  public:
    static constexpr int kRewardFreeCoin = 1;
    static constexpr int kRewardLuckyCat = 2;
    static constexpr int kRewardOffline = 3;
    static constexpr int kRewardGemEvent = 4;
    static constexpr int kRewardRoulette = 5;
    static constexpr int kNoticeAdFailed = 0;
    static constexpr const char* kPlacementId = "admobRewarededMediation";

    static ADControl* Instance(Scene& scene);

    // --- wired by the scene ---
    NoticeView* _NoticeView = nullptr;  // the failure notice; found when the layout names none

    // --- scene values ---
    std::string gameId = "3145926";
    std::string placementId = kPlacementId;

    int cRewardIndex = -1;  // reward index of the ad being shown; -1 before the first

    // The analytics event of a reward index; nullptr for an index that logs none.
    static const char* AnalyticsEventOf(int rewardIndex);

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void Start() override;      // initialises the ad client where it is supported
    void OnDestroy() override;  // a shown ad's result must not reach a scene that has ended

    // --- showing ---
    // Shows an ad for the reward. Ignored while an ad of this gateway is still showing.
    void ShowAd(int rewardIndex);
    bool IsShowingAd() const { return showing_; }
    // The result call-back: Failed shows notice 0, Skipped nothing, Finished logs and rewards.
    void OnAdResult(int rewardIndex, AdResult result);

    // --- receivers ---
    // The receiver of a reward index, called with true once its ad was watched to the end; a later
    // registration for the same index replaces the earlier one.
    void RegisterReceiver(int rewardIndex, std::function<void(bool finished)> receiver);
    void UnregisterReceiver(int rewardIndex);

  private:
    RewardedAds* Ads() const;

    std::map<int, std::function<void(bool)>> receivers_;
    bool showing_ = false;
};

}  // namespace d2g
