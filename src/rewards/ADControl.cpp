/*
 * Turns a request for a rewarded ad into at most one call of the receiver registered under its
 * index. ShowAd sets showing_ and gives the ad client a call-back; the call-back clears showing_
 * and passes the result to OnAdResult, which chooses between notice, silence and reward. Receivers
 * live in a map by index, so one has to be registered before its ad finishes. Ad client, analytics
 * and clock are fetched from the scene's platform at each use, and each may be null.
 */
#include "rewards/ADControl.h"

#include <memory>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "rewards/NoticeView.h"
#include "rewards/NoticeView_YorN.h"

namespace d2g {

ADControl* ADControl::Instance(Scene& scene) {
    return scene.Find<ADControl>();
}

const char* ADControl::AnalyticsEventOf(int rewardIndex) {
    switch (rewardIndex) {
        case kRewardFreeCoin:
            return "REWARD_COIN";
        case kRewardLuckyCat:
            return "REWARD_CAT";
        case kRewardOffline:
            return "REWARD_OFFLINE";
        case kRewardRoulette:
            return "REWARD_SPIN";
        default:
            return nullptr;  // the gem event's reward logs nothing
    }
}

void ADControl::Configure(ComponentConfig& config) {
    config.Ref("_NoticeView", _NoticeView);
    config.Get("gameId", gameId);
    config.Get("placementId", placementId);
}

void ADControl::Wake() {
    if (!_NoticeView) _NoticeView = scene().Find<NoticeView>();
}

void ADControl::Start() {
    RewardedAds* ads = Ads();
    // The client belongs to the platform, not to this component, so it may already be initialised
    // when a scene starts.
    if (ads && ads->IsSupported() && !ads->IsInitialized()) ads->Initialize(gameId, false);
}

void ADControl::OnDestroy() {
    if (showing_)
        if (RewardedAds* ads = Ads()) ads->Cancel();
    showing_ = false;
    receivers_.clear();
}

// --- showing ---

void ADControl::ShowAd(int rewardIndex) {
    // One ad at a time: a second request while one plays would answer its reward twice.
    if (showing_) {
        LogInfo("An ad is already showing; the ad for reward ", rewardIndex, " is not shown");
        return;
    }
    cRewardIndex = rewardIndex;
    RewardedAds* ads = Ads();
    // Without an ad client the request ends as a failed ad inside this very call, and showing_
    // stays false.
    if (!ads) {
        OnAdResult(rewardIndex, AdResult::Failed);
        return;
    }
    // Set before Show, because a client may answer inside that call: set afterwards, it would
    // overwrite the call-back's false and block later ads.
    showing_ = true;
    // Whatever the client does, this ad's result is acted on once.
    auto answered = std::make_shared<bool>(false);
    ads->Show(placementId, [this, rewardIndex, answered](AdResult result) {
        if (*answered) return;
        *answered = true;
        // Cleared before the result goes on, so that a receiver may ask for another ad, or read
        // IsShowingAd, from inside its own call.
        showing_ = false;
        OnAdResult(rewardIndex, result);
    });
}

void ADControl::OnAdResult(int rewardIndex, AdResult result) {
    LogInfo("Ad for reward ", rewardIndex, ": ", AdResultName(result));
    switch (result) {
        case AdResult::Failed:
            if (_NoticeView) _NoticeView->ShowNoticeViewWithIndex(kNoticeAdFailed);
            return;
        case AdResult::Skipped:
            return;
        case AdResult::Finished:
            break;
    }
    // Indexes 1 to 5 pass. Index 4 has no event name, so it skips the logging below but still
    // reaches its receiver.
    if (rewardIndex < kRewardFreeCoin || rewardIndex > kRewardRoulette) return;
    if (const char* event = AnalyticsEventOf(rewardIndex)) {
        if (Analytics* analytics = scene().platform().analytics) {
            double now = scene().platform().clock ? scene().platform().clock->NowSeconds() : 0.0;
            analytics->LogEvent(event, {{"TIME", NoticeView_YorN::LocalDateTimeText(now)}});
        }
    }
    auto receiver = receivers_.find(rewardIndex);
    if (receiver != receivers_.end() && receiver->second) {
        // A copy: the receiver may register again while it runs.
        auto handOver = receiver->second;
        handOver(true);
    }
}

// --- receivers ---

void ADControl::RegisterReceiver(int rewardIndex, std::function<void(bool finished)> receiver) {
    receivers_[rewardIndex] = std::move(receiver);
}

void ADControl::UnregisterReceiver(int rewardIndex) {
    receivers_.erase(rewardIndex);
}

RewardedAds* ADControl::Ads() const {
    return scene().platform().ads;
}

}  // namespace d2g
