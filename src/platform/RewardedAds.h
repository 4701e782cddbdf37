#pragma once
// The rewarded-video ad client: the player watches an ad to its end for a reward. The game asks whether ads
// work on this device, initialises the client once per scene, and shows the content of a placement. The
// result of a shown ad arrives exactly once, on the game's main thread: Finished (watched to the end),
// Skipped (closed early) or Failed (nothing could be shown).
//
// A client that draws its ads in the game's own window (the desktop's in-house ads) shows them through the
// AdPresenter that the running scene attaches; clients with screens of their own ignore the presenter.
#include <functional>
#include <string_view>

namespace d2g {

enum class AdResult { Failed, Skipped, Finished };

// "failed", "skipped", "finished": the words the automation driver and the log use.
inline const char* AdResultName(AdResult result) {
    switch (result) {
        case AdResult::Finished:
            return "finished";
        case AdResult::Skipped:
            return "skipped";
        case AdResult::Failed:
            break;
    }
    return "failed";
}

// The scene's full-screen view that plays an ad drawn by the game itself.
class AdPresenter {
  public:
    virtual ~AdPresenter() = default;
    // Starts showing an ad of the placement; false when it cannot. The view calls `ended` exactly once, with
    // how the ad ended, unless the ad is dismissed first.
    virtual bool PresentAd(std::string_view placementId, std::function<void(AdResult)> ended) = 0;
    // Ends the shown ad as if it had ended that way (the automation driver answers a shown ad).
    virtual void EndAd(AdResult result) = 0;
    // Closes the shown ad without a result: whoever asked for it is going away.
    virtual void DismissAd() = 0;
};

class RewardedAds {
  public:
    using ResultHandler = std::function<void(AdResult)>;

    virtual ~RewardedAds() = default;

    // --- set-up ---
    virtual bool IsSupported() const = 0;
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;

    // --- showing ---
    // Fetches the placement's content and shows it. `onResult` is called exactly once: at once with Failed
    // when nothing can be shown (not initialised, no content, another ad still showing), else when the ad
    // ends.
    virtual void Show(std::string_view placementId, ResultHandler onResult) = 0;
    // An ad is on screen and its result has not arrived yet.
    virtual bool IsShowing() const = 0;
    // Closes the shown ad and forgets its handler without calling it (the scene that asked is ending).
    virtual void Cancel() = 0;

    // --- ads drawn by the game ---
    virtual void AttachPresenter(AdPresenter* presenter) { (void)presenter; }
    // Detaching the presenter of a shown ad drops that ad's handler uncalled.
    virtual void DetachPresenter(AdPresenter* presenter) { (void)presenter; }
};

}  // namespace d2g
