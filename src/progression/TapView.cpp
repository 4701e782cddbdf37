/*
 * Slides a panel of tabs up and down, keeps at most one tab's list open, and counts finished timed
 * jobs for a badge. Wake resolves the nodes, hooks up the buttons and puts the panel down; Start
 * then fills the titles and launches the badge loop. A tab press prepares its list, swaps it with
 * the open one and starts the slide up if needed, while a close press starts the slide down. Both
 * slides move the shared panelDrop_, and _Int_ActiveIndex stays set until the slide down has
 * ended.
 */
#include "progression/TapView.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "progression/PartTimeInfo.h"
#include "progression/Tap.h"
#include "rewards/NoticeView.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

// The panel's top edge stays this far under its resting place when down.
constexpr float kSlideOverlap = 6.0f;
// Seconds between two counts of the finished jobs.
constexpr double kBadgeInterval = 1.0;

}  // namespace

// --- life ---

void TapView::Configure(ComponentConfig& config) {
    config.RefNode("_Rtr_TapView", _Rtr_TapView);
    config.RefNode("_Rtr_Target", _Rtr_Target);
    config.Ref("_Image_Back", _Image_Back);
    config.RefList("_Arr_TapButton", _Arr_TapButton);
    config.RefList("_Arr_TapCloseButton", _Arr_TapCloseButton);
    config.RefList("_Arr_TapTitle", _Arr_TapTitle);
    config.Ref("_Text_PartTimeCount", _Text_PartTimeCount);
    config.RefNodeList("_Arr_TapButtonAlert", _Arr_TapButtonAlert);
    config.Ref("_Button_TapClose", _Button_TapClose);
    config.RefList("_Arr_Tap", _Arr_Tap);
    config.Ref("_NoticeView", _NoticeView);
    config.Get("_Float_TapViewShowAnimFrame", _Float_TapViewShowAnimFrame);
}

void TapView::Wake() {
    _GameManager = GameManager::Instance(scene());
    // The panel is resolved first because it is also the fallback for the node whose height is
    // measured.
    if (!_Rtr_TapView) _Rtr_TapView = node().Find("Panel");
    if (!_Rtr_Target) _Rtr_Target = _Rtr_TapView;
    if (!_NoticeView) _NoticeView = scene().Find<NoticeView>();
    if (_Rtr_Target) {
        const RectLayout& l = _Rtr_Target->layout;
        // The slide distance is the height less the overlap: a panel 400 high travels 394.
        _Float_MAXTapView_Y = (l.offsetMax.y - l.offsetMin.y) - kSlideOverlap;
    }
    // Both slides divide by this value, so it must not be zero or negative.
    if (_Float_TapViewShowAnimFrame < 1.0f) _Float_TapViewShowAnimFrame = 1.0f;

    for (size_t i = 0; i < _Arr_TapButton.size(); ++i) {
        int index = static_cast<int>(i);
        // The index is captured by value, since the loop variable is gone by the time the button
        // is pressed.
        if (_Arr_TapButton[i]) _Arr_TapButton[i]->AddListener([this, index] { OnClickedTapButton(index); });
    }
    for (Button* close : _Arr_TapCloseButton)
        if (close) close->AddListener([this] { OnClickedCloseTapButton(); });
    if (_Button_TapClose) _Button_TapClose->AddListener([this] { OnClickedCloseTapButton(); });

    // Down at start: every list hidden, the panel out of sight.
    panelDrop_ = _Float_MAXTapView_Y;
    if (_Rtr_TapView) {
        _Rtr_TapView->position.y = panelDrop_;
        _Rtr_TapView->SetActive(false);
    }
    for (Tap* tap : _Arr_Tap)
        if (tap) tap->node().SetActive(false);
    // No button has index -1, so this hides them all.
    SetHideAllTapCloseButtonWithout(-1);
    if (_Button_TapClose) _Button_TapClose->node().SetActive(false);
    for (Node* alert : _Arr_TapButtonAlert)
        if (alert) alert->SetActive(false);
    if (_Text_PartTimeCount) _Text_PartTimeCount->node().SetActive(false);
}

void TapView::Start() {
    LanguageControl* languages = LanguageControl::Instance(scene());
    for (size_t i = 0; i < _Arr_TapTitle.size(); ++i) {
        Text* title = _Arr_TapTitle[i];
        if (!title || !languages) continue;
        languages->SetLanguageToTextComp(*title, kTitleFontUnit);
        // Titles take their keys from their place in the list: the third one reads "TAB_2".
        title->SetText(languages->getCurrentLanguageText("TAB_" + std::to_string(i)));
    }
    // The job list is filled before the loop starts, so that the first count already includes the
    // stored jobs.
    InitPartTime();
    StartRoutine("CheckPartTime", CheckPartTime());
}

// --- tabs ---

void TapView::InitTapViewWithIndex(int index) {
    if (index < 0 || index >= static_cast<int>(_Arr_Tap.size()) || !_Arr_Tap[index]) return;
    _Arr_Tap[index]->Init();
}

void TapView::OnClickedTapButton(int index) {
    if (index < 0 || index >= static_cast<int>(_Arr_TapButton.size())) return;
    if (index == _Int_ActiveIndex) return;
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
    GameManager* gm = _GameManager;
    Tap* tap = GetTap(index);

    // The list is positioned while its node is still inactive; it is switched on further down,
    // once its cells are in place.
    if (gm && tap) {
        if (index == INDEX_LOTTERY) {
            // The list opens on the highest lottery of the unbroken run from the first.
            int count = static_cast<int>(gm->_Arr_LotteryInfo.size());
            // With levels 2, 1, 0, 3 the loop stops at the third lottery and last is 1. If the
            // first has no level, last stays 0.
            int last = 0;
            for (int i = 0; i < count && gm->LoadLotteryLevel(i) > 0; ++i) last = i;
            tap->ShowWithIndex(last);
        } else if (index == INDEX_PARTTIME) {
            tap->InitCell();
        } else if (index == INDEX_ITEMSTORE) {
            // The list opens near the first item still to buy.
            int count = static_cast<int>(gm->_Arr_ItemInfo.size());
            // The scan starts at item 1. With items 1 to 4 owned and 5 not, k is 5 and the list
            // jumps to position 4. If the first missing item is 1, 2 or 3, or none is missing, the
            // list stays where it was.
            int k = 1;
            while (k < count && gm->LoadItem(k)) ++k;
            if (k < count && k - 1 >= 3) tap->ShowWithIndex_Item(k - 1);
        }
    }

    // The previous tab has to be released before _Int_ActiveIndex is overwritten below. Its button
    // becomes pressable again and its list is hidden.
    if (_Int_ActiveIndex >= 0) {
        if (Tap* open = GetTap(_Int_ActiveIndex)) open->node().SetActive(false);
        if (_Int_ActiveIndex < static_cast<int>(_Arr_TapButton.size()) && _Arr_TapButton[_Int_ActiveIndex])
            _Arr_TapButton[_Int_ActiveIndex]->SetInteractable(true);
    }
    // A tab chosen while the panel goes down brings it back up.
    if (_Int_ActiveIndex < 0 || IsRoutineRunning("HideTapView")) {
        // The slide down must be stopped here, because its last steps would hide the newly chosen
        // list and reset _Int_ActiveIndex.
        StopRoutine("HideTapView");
        StartRoutine("ShowTapView", ShowTapView());
    }

    _Int_ActiveIndex = index;
    if (_Arr_TapButton[index]) _Arr_TapButton[index]->SetInteractable(false);
    if (tap) tap->node().SetActive(true);
    SetHideAllTapCloseButtonWithout(index);
}

void TapView::OnClickedCloseTapButton() {
    SetHideAllTapCloseButtonWithout(-1);
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
    // The active index remains set during the slide down, so the running routine is checked too,
    // and a second press does not start another slide.
    if (_Int_ActiveIndex < 0 || IsRoutineRunning("HideTapView")) return;
    if (_Button_TapClose) _Button_TapClose->node().SetActive(false);
    // The slide down may run alongside a slide up still under way; it ends last and leaves the panel down.
    StartRoutine("HideTapView", HideTapView());
}

void TapView::SetAlertWithIndex(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(_Arr_TapButtonAlert.size())) return;
    if (_Arr_TapButtonAlert[index]) _Arr_TapButtonAlert[index]->SetActive(on);
}

void TapView::SetHideAllTapCloseButtonWithout(int index) {
    for (size_t i = 0; i < _Arr_TapCloseButton.size(); ++i)
        if (_Arr_TapCloseButton[i]) _Arr_TapCloseButton[i]->node().SetActive(static_cast<int>(i) == index);
}

bool TapView::IsShown() const {
    return _Rtr_TapView && _Rtr_TapView->ActiveSelf();
}

Node* TapView::GetTapButtonNode(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(_Arr_TapButton.size()) || !_Arr_TapButton[tab]) return nullptr;
    return &_Arr_TapButton[tab]->node();
}

Tap* TapView::GetTap(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(_Arr_Tap.size())) return nullptr;
    return _Arr_Tap[tab];
}

// Moves up by an equal step per frame: a distance of 360 over 12 frames gives 30 each. The slide
// starts from the current panelDrop_, so a panel caught halfway down reaches 0 early and waits
// there for the remaining frames.
Routine TapView::ShowTapView() {
    if (_Rtr_TapView) _Rtr_TapView->SetActive(true);
    float frames = _Float_TapViewShowAnimFrame;
    float step = _Float_MAXTapView_Y / frames;
    for (int frame = 0; static_cast<float>(frame) < frames; ++frame) {
        panelDrop_ = std::max(panelDrop_ - step, 0.0f);
        if (_Rtr_TapView) _Rtr_TapView->position.y = panelDrop_;
        co_await NextFrame{};
    }
    // A close during the slide wins: the panel settles and the button to close appears only while it stays
    // up.
    if (IsRoutineRunning("HideTapView")) co_return;
    // Removes any rounding remainder left by the steps.
    panelDrop_ = 0.0f;
    if (_Rtr_TapView) _Rtr_TapView->position.y = panelDrop_;
    if (_Int_ActiveIndex >= 0 && _Button_TapClose) _Button_TapClose->node().SetActive(true);
}

Routine TapView::HideTapView() {
    float frames = _Float_TapViewShowAnimFrame;
    float step = _Float_MAXTapView_Y / frames;
    for (int frame = 0; static_cast<float>(frame) < frames; ++frame) {
        panelDrop_ = std::min(panelDrop_ + step, _Float_MAXTapView_Y);
        if (_Rtr_TapView) _Rtr_TapView->position.y = panelDrop_;
        co_await NextFrame{};
    }
    // The list stays visible while the panel moves and is hidden only now. The index is needed to
    // find the list and its button, so it is cleared afterwards.
    if (_Int_ActiveIndex >= 0) {
        if (_Int_ActiveIndex < static_cast<int>(_Arr_TapButton.size()) && _Arr_TapButton[_Int_ActiveIndex])
            _Arr_TapButton[_Int_ActiveIndex]->SetInteractable(true);
        if (Tap* open = GetTap(_Int_ActiveIndex)) open->node().SetActive(false);
    }
    _Int_ActiveIndex = -1;
    if (_Button_TapClose) _Button_TapClose->node().SetActive(false);
    panelDrop_ = _Float_MAXTapView_Y;
    if (_Rtr_TapView) {
        _Rtr_TapView->position.y = panelDrop_;
        _Rtr_TapView->SetActive(false);
    }
}

// --- the part-time badge ---

double TapView::ClockSeconds() const {
    // A negative result means there is no clock; callers test for it before using the time.
    return scene().platform().clock ? scene().platform().clock->NowSeconds() : -1.0;
}

void TapView::InitPartTime() {
    _ParttimeList.clear();
    if (!_GameManager) return;
    int count = static_cast<int>(_GameManager->_Arr_PartTimeInfo.size());
    for (int i = 0; i < count; ++i) {
        // A negative stored start marks a job that is not running.
        double start = _GameManager->LoadParttimeStartDate(i);
        if (start >= 0.0) _ParttimeList.push_back({i, start});
    }
}

Routine TapView::CheckPartTime() {
    for (;;) {
        // Counts before the first wait, so the badge does not lag a second behind at start.
        SetPartTimeCount(CountFinishedPartTime());
        co_await WaitSeconds{kBadgeInterval};
    }
}

int TapView::CountFinishedPartTime() const {
    if (!_GameManager) return 0;
    double now = ClockSeconds();
    if (now < 0.0) return 0;
    const auto& jobs = _GameManager->_Arr_PartTimeInfo;
    int finished = 0;
    // PartTimeInfo here is the nested struct with index and start time, not the element type of
    // jobs, which holds the durations.
    for (const PartTimeInfo& entry : _ParttimeList) {
        if (entry._Time < 0.0 || entry._Index < 0 || entry._Index >= static_cast<int>(jobs.size())) continue;
        // The badge counts the full base duration, whatever the level.
        if (now - entry._Time >= jobs[static_cast<size_t>(entry._Index)]._Double_TotalWorkSec) ++finished;
    }
    return finished;
}

// The job should not be listed yet: nothing here checks for it, and RemoveParttime takes out only
// the first match. Without a clock nothing is added.
void TapView::AddPartTime(int index) {
    double now = ClockSeconds();
    if (now >= 0.0) _ParttimeList.push_back({index, now});
}

void TapView::RemoveParttime(int index) {
    auto it = std::find_if(_ParttimeList.begin(), _ParttimeList.end(),
                           [index](const PartTimeInfo& e) { return e._Index == index; });
    if (it != _ParttimeList.end()) _ParttimeList.erase(it);
}

// Replaces the entry with one whose start is 0. A job that is not listed is ignored, and the badge
// follows at the next count.
void TapView::CompleteParttime(int index) {
    auto it = std::find_if(_ParttimeList.begin(), _ParttimeList.end(),
                           [index](const PartTimeInfo& e) { return e._Index == index; });
    if (it == _ParttimeList.end()) return;
    _ParttimeList.erase(it);
    _ParttimeList.push_back({index, 0.0});
}

void TapView::SetPartTimeCount(int count) {
    // The count is kept even when no badge text is wired, so GetPartTimeCount still works;
    // negative values become 0.
    partTimeCount_ = count > 0 ? count : 0;
    SetAlertWithIndex(INDEX_PARTTIME, count > 0);
    if (!_Text_PartTimeCount) return;
    _Text_PartTimeCount->SetText(count > 0 ? std::to_string(count) : "0");
    _Text_PartTimeCount->node().SetActive(count > 0);
}

void TapView::RemoveAllParttime() {
    _ParttimeList.clear();
    // Clears the badge at once instead of waiting for the next count.
    SetPartTimeCount(0);
}

}  // namespace d2g
