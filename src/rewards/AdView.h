#pragma once
// The full-screen in-house ad that the desktop shows for a rewarded ad: a cheerful card with a countdown and
// a close button. Watched until the countdown ends, the close button collects: Finished. Closed before, or
// closed by the back key: Skipped. The view reports each ad once, then hides.
//
// It is the scene's AdPresenter: it attaches itself to the ad client when it wakes and detaches when the
// scene ends (a shown ad's result is then dropped). The component sits on the view's root node "AdView";
// the close button is its child node "_Btn_Close".
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "platform/RewardedAds.h"

namespace d2g {

class Button;
class GameManager;
class Image;
class Node;
class Text;

class AdView : public Component, public AdPresenter {
  public:
    // --- wired by the scene ---
    Text* _Text_Countdown = nullptr;   // whole seconds left
    Image* _Image_Progress = nullptr;  // the bar that fills while the ad plays
    Button* _Btn_Close = nullptr;
    Node* _Node_Counting = nullptr;  // shown while the ad plays (the countdown)
    Node* _Node_Done = nullptr;      // shown once the ad has been watched to the end (collect)

    // --- scene values ---
    float _Float_Duration = 15.0f;  // seconds to watch

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void OnDestroy() override;

    // --- AdPresenter ---
    bool PresentAd(std::string_view placementId, std::function<void(AdResult)> ended) override;
    void EndAd(AdResult result) override;
    void DismissAd() override;

    // --- the player ---
    // Collects after the countdown (Finished), else gives up on the reward (Skipped).
    void OnClicked_Close();
    bool IsShown() const;
    bool IsWatched() const { return remaining_ <= 0.0; }
    double RemainingSeconds() const { return remaining_; }

  private:
    // Counts the ad down in game time; notices the view hidden by the back key.
    Routine Play();
    void ShowRemaining();
    // Hides the view, leaves the pop-up stack, and hands the result on once.
    void Finish(AdResult result);
    void Hide();
    GameManager* Manager();

    std::function<void(AdResult)> ended_;
    double remaining_ = 0.0;
    bool playing_ = false;
};

}  // namespace d2g
