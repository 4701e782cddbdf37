/*
 * Runs one ad at a time through the attached presenter and hands its result to the handler given
 * to Show. A set pending_ means an ad is showing, and adNumber_ ties each presenter callback to
 * its own ad, so one with an older number, or with nothing pending, is dropped. Initialize and
 * AttachPresenter must come before Show, or the ad fails.
 */
#include "platform/local/LocalRewardedAds.h"

#include <utility>

#include "platform/Log.h"

namespace d2g {

void LocalRewardedAds::Initialize(std::string_view gameId, bool testMode) {
    gameId_ = std::string(gameId);
    initialized_ = true;
    LogDebug("in-house ads ready for game ", gameId_, testMode ? " (test mode)" : "",
             available_ ? "" : "; ads are switched off");
}

void LocalRewardedAds::Show(std::string_view placementId, ResultHandler onResult) {
    if (!onResult) return;
    if (!available_ || !initialized_ || !presenter_ || pending_) {
        LogInfo("no ad for placement ", placementId,
                !available_     ? ": ads are switched off"
                : !initialized_ ? ": ads are not set up"
                : !presenter_   ? ": nothing can show it"
                                : ": another ad is showing");
        onResult(AdResult::Failed);
        return;
    }
    unsigned long number = ++adNumber_;
    // Set before PresentAd, which may report a result before it returns; copied, since onResult is
    // still needed if nothing is shown.
    pending_ = onResult;
    placement_ = std::string(placementId);
    bool shown =
        presenter_->PresentAd(placementId, [this, number](AdResult result) { Deliver(number, result); });
    // Skipped when the result was already delivered or a newer ad has begun, so the handler is not
    // called twice.
    if (!shown && number == adNumber_ && pending_) {
        pending_ = nullptr;
        placement_.clear();
        onResult(AdResult::Failed);
    }
}

void LocalRewardedAds::Cancel() {
    if (!pending_) return;
    pending_ = nullptr;
    placement_.clear();
    ++adNumber_;  // whatever the view still reports of it is dropped
    if (presenter_) presenter_->DismissAd();
}

void LocalRewardedAds::AttachPresenter(AdPresenter* presenter) {
    // An ad of the previous scene's view cannot end any more.
    if (pending_ && presenter_ != presenter) {
        pending_ = nullptr;
        placement_.clear();
        ++adNumber_;
    }
    presenter_ = presenter;
}

void LocalRewardedAds::DetachPresenter(AdPresenter* presenter) {
    // A scene that detaches late must not remove the presenter of the next one.
    if (presenter_ != presenter) return;
    presenter_ = nullptr;
    if (pending_) {
        pending_ = nullptr;
        placement_.clear();
        ++adNumber_;
    }
}

bool LocalRewardedAds::AnswerShownAd(AdResult result) {
    if (!pending_) return false;
    // Taken before EndAd, during which the handler may already start another ad.
    unsigned long number = adNumber_;
    if (presenter_) presenter_->EndAd(result);
    // A view that did not report it still gets this ad answered.
    Deliver(number, result);
    return true;
}

void LocalRewardedAds::Deliver(unsigned long adNumber, AdResult result) {
    if (adNumber != adNumber_ || !pending_) return;
    // Emptied before the call, so that the handler may show the next ad.
    ResultHandler handler = std::move(pending_);
    pending_ = nullptr;
    placement_.clear();
    handler(result);
}

}  // namespace d2g
