#pragma once
// The desktop's rewarded ads: in-house ads drawn by the game's own ad view (the scene's AdPresenter), since
// this machine has no ad network. Ads can be switched off (`--no-ads`): every ad then fails, as on a phone
// without a network. One ad at a time; its result is handed on once, and a second result or a result after
// the ad was cancelled is dropped.
#include <string>

#include "platform/RewardedAds.h"

namespace d2g {

class LocalRewardedAds : public RewardedAds {
  public:
    explicit LocalRewardedAds(bool available = true) : available_(available) {}

    bool Available() const { return available_; }
    void SetAvailable(bool available) { available_ = available; }

    // --- RewardedAds ---
    bool IsSupported() const override { return true; }
    void Initialize(std::string_view gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized_; }
    void Show(std::string_view placementId, ResultHandler onResult) override;
    bool IsShowing() const override { return static_cast<bool>(pending_); }
    void Cancel() override;
    void AttachPresenter(AdPresenter* presenter) override;
    void DetachPresenter(AdPresenter* presenter) override;

    // --- the automation driver ---
    // Ends the shown ad with `result` as the player would; false when no ad is showing.
    bool AnswerShownAd(AdResult result);
    // Placement of the shown ad ("" when none).
    const std::string& ShownPlacement() const { return placement_; }
    const std::string& GameId() const { return gameId_; }

  private:
    // Hands the result of the shown ad on, once.
    void Deliver(unsigned long adNumber, AdResult result);

    bool available_;
    bool initialized_ = false;
    std::string gameId_;
    AdPresenter* presenter_ = nullptr;
    ResultHandler pending_;
    std::string placement_;
    unsigned long adNumber_ = 0;  // tells a late result of an earlier ad from the shown one
};

}  // namespace d2g
