#include "rewards/AdView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace d2g {

void AdView::Configure(ComponentConfig& config) {
    config.Ref("_Text_Countdown", _Text_Countdown);
    config.Ref("_Image_Progress", _Image_Progress);
    config.Ref("_Btn_Close", _Btn_Close);
    config.RefNode("_Node_Counting", _Node_Counting);
    config.RefNode("_Node_Done", _Node_Done);
    config.Get("_Float_Duration", _Float_Duration);
}

void AdView::Wake() {
    if (!_Btn_Close)
        if (Node* close = node().Find("_Btn_Close")) _Btn_Close = close->GetComponent<Button>();
    if (_Btn_Close) _Btn_Close->AddListener([this] { OnClicked_Close(); });
    if (RewardedAds* ads = scene().platform().ads) ads->AttachPresenter(this);
    node().SetActive(false);
}

void AdView::OnDestroy() {
    // A shown ad ends with the scene, unanswered.
    playing_ = false;
    ended_ = nullptr;
    if (RewardedAds* ads = scene().platform().ads) ads->DetachPresenter(this);
}

// --- AdPresenter ---

bool AdView::PresentAd(std::string_view placementId, std::function<void(AdResult)> ended) {
    (void)placementId;  // one in-house ad serves every placement
    if (playing_) return false;
    ended_ = std::move(ended);
    remaining_ = std::max(0.0f, _Float_Duration);
    playing_ = true;
    node().SetActive(true);
    ShowRemaining();
    // On the pop-up stack, so that the back key closes the ad (without its reward) before anything else.
    if (GameManager* manager = Manager()) manager->PopListAdd(node());
    StartRoutine("Play", Play());
    return true;
}

void AdView::EndAd(AdResult result) {
    if (playing_) Finish(result);
}

void AdView::DismissAd() {
    if (!playing_) return;
    playing_ = false;
    ended_ = nullptr;
    Hide();
}

// --- the player ---

void AdView::OnClicked_Close() {
    if (!playing_) return;
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
    Finish(IsWatched() ? AdResult::Finished : AdResult::Skipped);
}

bool AdView::IsShown() const {
    return node().ActiveSelf();
}

// --- helpers ---

Routine AdView::Play() {
    while (playing_) {
        co_await NextFrame{};
        if (!playing_) break;
        // Hidden by someone else: the back key took the ad off the pop-up stack.
        if (!node().ActiveSelf()) {
            Finish(AdResult::Skipped);
            break;
        }
        if (remaining_ > 0.0) {
            remaining_ = std::max(0.0, remaining_ - scene().Time().deltaTime);
            ShowRemaining();
        }
    }
}

void AdView::ShowRemaining() {
    if (_Text_Countdown) {
        std::string text;
        if (remaining_ > 0.0) {
            char digits[24];
            auto end =
                std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::ceil(remaining_)));
            text.assign(digits, end.ptr);
        }
        _Text_Countdown->SetText(std::move(text));
    }
    double duration = _Float_Duration > 0.0f ? _Float_Duration : 1.0;
    if (_Image_Progress)
        _Image_Progress->fillAmount = static_cast<float>(std::clamp(1.0 - remaining_ / duration, 0.0, 1.0));
    if (_Node_Counting) _Node_Counting->SetActive(!IsWatched());
    if (_Node_Done) _Node_Done->SetActive(IsWatched());
}

void AdView::Finish(AdResult result) {
    if (!playing_) return;
    playing_ = false;
    Hide();
    // Handed on last and once: the receiver may show the next ad from its call-back.
    auto ended = std::move(ended_);
    ended_ = nullptr;
    if (ended) ended(result);
}

void AdView::Hide() {
    // Off the pop-up stack wherever it stands there, so that no later back key is spent on it.
    if (GameManager* manager = Manager()) {
        std::vector<Node*>& views = manager->PopList;
        views.erase(std::remove(views.begin(), views.end(), &node()), views.end());
    }
    node().SetActive(false);
}

GameManager* AdView::Manager() {
    return GameManager::Instance(scene());
}

}  // namespace d2g
