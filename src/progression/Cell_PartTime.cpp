#include "progression/Cell_PartTime.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/NumberText.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lottery/Lottery.h"
#include "platform/DeviceClock.h"
#include "progression/PartTimeInfo.h"
#include "progression/Tap.h"
#include "progression/TapView.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

void SetShown(Button* button, bool shown) {
    if (button) button->node().SetActive(shown);
}

void SetPressable(Button* button, bool on) {
    if (button) button->SetInteractable(on);
}

void AppendTwoDigits(std::string& out, long long value) {
    if (value < 10) out += '0';
    out += std::to_string(value);
}

}  // namespace

void Cell_PartTime::Configure(ComponentConfig& config) {
    config.Ref("_Tap", _Tap);
    config.Ref("_Btn_Reward", _Btn_Reward);
    config.Ref("_Btn_Upgrade", _Btn_Upgrade);
    config.Ref("_Btn_ImdComp", _Btn_ImdComp);
    config.RefNode("_Rtr_ProgressBar", _Rtr_ProgressBar);
    config.Ref("_Text_Level", _Text_Level);
    config.Ref("_Text_RemainTime", _Text_RemainTime);
    config.Ref("_Text_Name", _Text_Name);
    config.Ref("_Text_Reward", _Text_Reward);
    config.Ref("_Text_Cost", _Text_Cost);
    config.Ref("_Text_GemCost", _Text_GemCost);
    config.Ref("_Text_DecTime", _Text_DecTime);
    config.Ref("_Image_Frame", _Image_Frame);
    config.Ref("_Image_Icon", _Image_Icon);
    config.RefNode("_Image_Cover", _Image_Cover);
    config.Get("_Arr_FrameSprite", _Arr_FrameSprite);
    config.Get("_Float_ProgressBarOrigin_x", _Float_ProgressBarOrigin_x);
}

void Cell_PartTime::Wake() {
    Cell::Wake();
    if (!_Tap) _Tap = node().GetComponentInParent<Tap>();
    if (_Btn_Upgrade) _Btn_Upgrade->AddListener([this] { OnClickedUpgrade(); });
    if (_Btn_Reward) _Btn_Reward->AddListener([this] { OnClickedRewardButton(); });
    if (_Btn_ImdComp) _Btn_ImdComp->AddListener([this] { OnClickedImdCompButton(); });
}

void Cell_PartTime::Start() {
    StartRoutine("CheckPartTime", CheckPartTime());
}

// --- what the list asks ---

void Cell_PartTime::InitWithIndex(int position) {
    _Info = nullptr;
    if (GM && position >= 0 && position < static_cast<int>(GM->_Arr_PartTimeInfo.size()))
        _Info = &GM->_Arr_PartTimeInfo[static_cast<size_t>(position)];
    _Int_Index = position;
    _Double_StartTime = 0.0;
    _IsStarted = false;
    Init();
}

bool Cell_PartTime::GetIsCanUpgrade() {
    return _Info && GM && _Int_Level < _Info->_Int_MAXlevel && GM->GetMoney() >= _Double_Cost;
}

int Cell_PartTime::GetTotalCellNum() {
    return GM ? static_cast<int>(GM->_Arr_PartTimeInfo.size()) : 0;
}

// --- showing ---

std::string Cell_PartTime::RemainTimeText(double remainingSeconds) {
    // Whole milliseconds, as a time span keeps them; a day or more shows only the hours within the day.
    long long ms = 0;
    if (remainingSeconds > 0.0) ms = remainingSeconds < 1e15 ? std::llround(remainingSeconds * 1000.0) : 0;
    long long seconds = ms / 1000;
    std::string out;
    AppendTwoDigits(out, seconds / 3600 % 24);
    out += " H ";
    AppendTwoDigits(out, seconds / 60 % 60);
    out += " M ";
    AppendTwoDigits(out, seconds % 60);
    out += " S ";
    return out;
}

std::string Cell_PartTime::DecTimeText(const PartTimeInfo& record, int level) {
    if (level >= record._Int_MAXlevel) return "MAX";
    return "- " + FormatGeneral(record._Double_TotalWorkSec * kShownReduceRate) + "s\"";
}

void Cell_PartTime::Init() {
    _IsStarted = false;
    if (!GM || !_Info) {
        // A position beyond the catalogue offers nothing.
        SetPressable(_Btn_Upgrade, false);
        SetShown(_Btn_Reward, false);
        SetPressable(_Btn_ImdComp, false);
        return;
    }
    _Int_Level = GM->LoadPartTimeLevel(_Int_Index);
    _Double_StartTime = GM->LoadParttimeStartDate(_Int_Index);

    // The first job is always open.
    bool unlocked = IsUnlocked();
    if (_Image_Cover) _Image_Cover->SetActive(!unlocked);

    _Double_Cost = GetCost();
    int frame = _Info->_Int_RequireSpoonIndex;
    if (_Image_Frame && frame >= 0 && frame < static_cast<int>(_Arr_FrameSprite.size()))
        _Image_Frame->SetPicture(_Arr_FrameSprite[static_cast<size_t>(frame)]);
    if (_Image_Icon) _Image_Icon->SetPicture(_Info->_Sprite_Icon);

    if (_Text_Level) _Text_Level->SetText("Lv " + std::to_string(_Int_Level));
    if (_Text_Name) {
        if (LanguageControl* languages = GM->LC ? GM->LC : LanguageControl::Instance(scene())) {
            languages->SetLanguageToTextComp_1(*_Text_Name, kNameFontUnit);
            _Text_Name->SetText(languages->getCurrentLanguageText("JOB_" + std::to_string(_Int_Index)));
        }
    }
    if (_Text_Reward) _Text_Reward->SetText(Util::GetMoenyString(GetReward()));
    if (_Text_Cost) _Text_Cost->SetText(Util::GetMoenyString(_Double_Cost));
    _Int_GemCost = _Info->_Int_CostImdComp;
    if (_Text_GemCost) _Text_GemCost->SetText(std::to_string(_Int_GemCost));
    if (_Text_DecTime) _Text_DecTime->SetText(DecTimeText(*_Info, _Int_Level));

    // A covered job's button lies under the cover; it is not pressable either.
    SetPressable(_Btn_Upgrade, unlocked && GetIsCanUpgrade());
    SetShown(_Btn_Reward, false);
    SetShown(_Btn_ImdComp, true);

    if (_Int_Level <= 0) {
        if (_Text_DecTime) _Text_DecTime->SetText("BUY");
        SetBarWidth(0.0f);
        InitRemainTime(_Info->GetTotalWorkSecWithLevel(_Int_Level));
        SetPressable(_Btn_ImdComp, false);
        return;
    }
    if (_Double_StartTime < 0.0) {
        // Bought but idle (a restored save): the run starts by itself, and shows at once.
        StartRun();
    }
    InitProgress();
}

void Cell_PartTime::InitProgress() {
    _IsStarted = false;
    if (!GM || !_Info || _Int_Level <= 0) return;
    double now = NowSeconds();
    // A run finished for gems stays finished, whatever the clock says.
    bool paidOff = _Double_StartTime == 0.0;
    double elapsed = now - _Double_StartTime;
    if (!paidOff && !(elapsed >= 0.0)) {
        // The device clock went back before the run's start: the run starts again from now. The badge's entry
        // starts again with it, so that the two never disagree by more than the level's shorter duration. A
        // clock before the game's epoch would store a start that reads as "not running"; it waits instead.
        if (now >= 0.0) StartRun();
        elapsed = 0.0;
    }
    double duration = _Info->GetTotalWorkSecWithLevel(_Int_Level);
    if (paidOff || elapsed >= duration) {
        SetShown(_Btn_Reward, true);
        SetPressable(_Btn_Reward, true);
        SetShown(_Btn_ImdComp, false);
        if (_Text_RemainTime) _Text_RemainTime->SetText("Complete");
        SetBarWidth(_Float_ProgressBarOrigin_x);
    } else {
        _IsStarted = true;
        SetShown(_Btn_Reward, false);
        SetShown(_Btn_ImdComp, true);
        double remaining = duration - elapsed;
        _Int_GemCost = _Info->GetCurrentGemCost(_Int_Level, remaining);
        InitRemainTime(remaining);
        SetBarWidth(static_cast<float>(_Float_ProgressBarOrigin_x * (elapsed / duration)));
    }
    SetPressable(_Btn_ImdComp, GM->GetCrystal() >= _Int_GemCost);
}

void Cell_PartTime::InitRemainTime(double remainingSeconds) {
    if (_Text_RemainTime) _Text_RemainTime->SetText(RemainTimeText(remainingSeconds));
    if (_Text_GemCost) _Text_GemCost->SetText(std::to_string(_Int_GemCost));
}

Routine Cell_PartTime::CheckPartTime() {
    for (;;) {
        if (_IsStarted) InitProgress();
        co_await WaitSeconds{1.0};
    }
}

// --- buttons ---

void Cell_PartTime::OnClickedUpgrade() {
    if (!GM) return;
    // The stored level and the income now decide, not what was last shown.
    Init();
    if (!_Info || !IsUnlocked() || !GetIsCanUpgrade()) return;
    bool firstPurchase = _Int_Level <= 0;
    if (!GM->SubMoney(_Double_Cost)) return;

    if (GM->SC) GM->SC->PlayButtonSFX_ClassUp();
    LevelUp();
    // The first purchase starts the first run, whatever start an old save left behind.
    if (firstPurchase || _Double_StartTime < 0.0) StartRun();

    Refill();
    GM->CheckUpgrade();
}

void Cell_PartTime::OnClickedRewardButton() {
    if (!GM || !_Info) return;
    // Only a run that is over by the stored start pays, once: the next run starts before the money comes.
    if (!StoredRunFinished()) {
        Init();
        return;
    }
    if (GM->SC) GM->SC->PlayButtonSFX_OK();
    double reward = GetReward();
    _IsStarted = false;
    StartRun();
    GM->AddMoney(reward);
    GM->ShowMoneyAnimOnPlayer(reward);
    // The tasks count a part-time reward here.
    Refill();
}

void Cell_PartTime::OnClickedImdCompButton() {
    if (!GM) return;
    // The price of the remaining time now.
    Init();
    if (!_IsStarted || GM->GetCrystal() < _Int_GemCost) return;
    if (GM->SC) GM->SC->PlayButtonSFX_OK();
    NoticeView_YorN* dialog = GM->noticeView_YorN;
    if (!dialog) return;
    dialog->InitForParttime(_Int_Index, _Int_GemCost);
    dialog->Show();
}

void Cell_PartTime::OnClickedStartButton() {
    if (!GM || !_Info) return;
    // Only a bought job that is not running can be started; a running one keeps its run.
    if (GM->LoadPartTimeLevel(_Int_Index) <= 0 || GM->LoadParttimeStartDate(_Int_Index) >= 0.0) return;
    if (GM->SC) GM->SC->PlayButtonSFX_OK();
    StartRun();
    Refill();
}

void Cell_PartTime::LevelUp() {
    ++_Int_Level;
    GM->SavePartTimeLevel(_Int_Index, _Int_Level);
}

// --- the job's numbers now ---

double Cell_PartTime::GetReward() {
    if (!_Info || !GM || !GM->_Lottery) return 0.0;
    return _Info->_Double_RewardRate * _Info->_Double_TotalWorkSec * GM->_Lottery->GetCurrentMPS();
}

double Cell_PartTime::GetCost() {
    if (!_Info || !GM) return 0.0;
    return _Info->GetCostWithLevel(_Int_Level, GM->GetTotalMPS());
}

bool Cell_PartTime::GetRequirement() {
    if (!_Info || !GM) return false;
    return GM->LoadPartTimeLevel(_Info->_Int_RequirementIndex) > 0 &&
           GM->GetSpoonIndex() >= _Info->_Int_RequireSpoonIndex;
}

bool Cell_PartTime::IsUnlocked() {
    return _Info && (_Int_Index == 0 || GetRequirement());
}

// --- private ---

double Cell_PartTime::NowSeconds() const {
    DeviceClock* clock = scene().platform().clock;
    return clock ? clock->NowSeconds() : 0.0;
}

TapView* Cell_PartTime::Panel() {
    if (!panel_) panel_ = GM && GM->_TapView ? GM->_TapView : scene().Find<TapView>();
    return panel_;
}

bool Cell_PartTime::StoredRunFinished() {
    if (!_Info) return false;
    int level = GM->LoadPartTimeLevel(_Int_Index);
    if (level <= 0) return false;
    double start = GM->LoadParttimeStartDate(_Int_Index);
    if (start == 0.0) return true;
    if (start < 0.0) return false;
    double elapsed = NowSeconds() - start;
    return elapsed > 0.0 && elapsed >= _Info->GetTotalWorkSecWithLevel(level);
}

void Cell_PartTime::StartRun() {
    GM->SavePartTimeStartTime(_Int_Index);
    if (TapView* panel = Panel()) {
        panel->RemoveParttime(_Int_Index);
        panel->AddPartTime(_Int_Index);
    }
    _Double_StartTime = GM->LoadParttimeStartDate(_Int_Index);
}

void Cell_PartTime::SetBarWidth(float width) {
    if (!_Rtr_ProgressBar) return;
    RectLayout& layout = _Rtr_ProgressBar->layout;
    layout.offsetMax.x = layout.offsetMin.x + (width > 0.0f ? width : 0.0f);
}

void Cell_PartTime::Refill() {
    if (_Tap)
        _Tap->InitCell();
    else
        Init();
}

}  // namespace d2g
