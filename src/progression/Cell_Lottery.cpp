/*
 * Shows one lottery row and sells its next level. Init is the centre: it reads the stored level,
 * fills the texts, works out the price and decides whether the row is covered and its button
 * usable. The list reaches it through InitWithIndex, and a press runs it again before paying, so
 * the level, price and active flag kept in the cell are only a copy of what GameManager stores.
 * After a purchase the new level is saved first, then the ticket and the lists are refreshed from
 * it.
 */
#include "progression/Cell_Lottery.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lottery/LotteryInfo.h"
#include "platform/Log.h"
#include "progression/Tap.h"
#include "shell/LanguageControl.h"

namespace d2g {

void Cell_Lottery::Configure(ComponentConfig& config) {
    config.Ref("_Tap", _Tap);
    config.Ref("_Text_Level", _Text_Level);
    config.Ref("_Text_Name", _Text_Name);
    config.Ref("_Text_Cost", _Text_Cost);
    config.Ref("_Text_1stPrize", _Text_1stPrize);
    config.Ref("_Text_MPSInc", _Text_MPSInc);
    config.Ref("_Btn_Upgrade", _Btn_Upgrade);
    config.Ref("_Image_Frame", _Image_Frame);
    config.Ref("_Image_Icon", _Image_Icon);
    config.RefNode("_Gmobj_Cover", _Gmobj_Cover);
    config.Get("_Arr_FrameSprite", _Arr_FrameSprite);
}

void Cell_Lottery::Wake() {
    Cell::Wake();
    if (!_Tap) _Tap = node().GetComponentInParent<Tap>();
    if (_Btn_Upgrade) _Btn_Upgrade->AddListener([this] { OnClickedUpgrade(); });
}

// --- what the list asks ---

void Cell_Lottery::InitWithIndex(int position) {
    _Int_Index = position;
    Init();
}

bool Cell_Lottery::GetIsCanUpgrade() {
    // The level test is needed as well as the money test: a finished lottery has price 0, which
    // any balance would cover. The cover is not considered here; InitButton and OnClickedUpgrade
    // add that test through _IsActive.
    return _Int_Level < _Int_MaxLevel && GM && GM->GetMoney() >= _Double_Cost;
}

int Cell_Lottery::GetTotalCellNum() {
    return GM ? static_cast<int>(GM->_Arr_LotteryInfo.size()) : 0;
}

// --- showing ---

std::string Cell_Lottery::LevelText(int level) {
    return "Lv " + std::to_string(level);
}

std::string Cell_Lottery::FirstPrizeText(const LotteryInfo& record, int level) {
    // A locked lottery shows what it pays once unlocked.
    return "1st Prize - " + Util::GetMoenyString(record.GetFirstPrizeWithLevel(0, std::max(level, 1)));
}

// The gain is the difference between two first prizes, so at level 4 it is the prize at 5 minus
// the prize at 4. The top level returns early, and no level beyond it is asked for.
std::string Cell_Lottery::GainText(const LotteryInfo& record, int level) {
    if (level >= record._Int_MAXLevel) return "MAX";
    double gain = record.GetFirstPrizeWithLevel(0, level + 1) - record.GetFirstPrizeWithLevel(0, level);
    return "+ " + Util::GetMoenyString(gain);
}

bool Cell_Lottery::CanUnlock() const {
    if (!GM || !_info) return false;
    if (!GM->LoadItem(_info->_Int_RequireItemIndex)) return false;
    // The first lottery has no lottery before it to finish.
    int previous = _Int_LotteryIndex - 1;
    if (previous < 0) return true;
    if (previous >= static_cast<int>(GM->_Arr_LotteryInfo.size())) return false;
    // For lottery 3 this compares the stored level of lottery 2 with that lottery's own top level,
    // not with this row's.
    return GM->LoadLotteryLevel(previous) == GM->_Arr_LotteryInfo[previous]._Int_MAXLevel;
}

void Cell_Lottery::Init() {
    if (!GM) return;
    int count = static_cast<int>(GM->_Arr_LotteryInfo.size());
    if (_Int_Index < 0 || _Int_Index >= count) {
        // A position beyond the catalogue shows nothing that can be bought.
        _info = nullptr;
        _IsActive = false;
        if (_Btn_Upgrade) _Btn_Upgrade->SetInteractable(false);
        return;
    }
    // Points into GameManager's catalogue, so the InitWithLevel call below acts on the shared
    // record and not on a copy.
    _info = &GM->_Arr_LotteryInfo[_Int_Index];
    int type = _info->_Int_LotteryType;
    if (_Image_Frame && type >= 0 && type < static_cast<int>(_Arr_FrameSprite.size()))
        _Image_Frame->SetPicture(_Arr_FrameSprite[static_cast<size_t>(type)]);
    if (_Image_Icon) _Image_Icon->SetPicture(_info->_Sprite_Icon);

    _Int_LotteryIndex = _info->_Int_LotteryIndex;
    _Int_MaxLevel = _info->_Int_MAXLevel;
    // The row stands at its lottery's index in the catalogue.
    _Int_Level = GM->LoadLotteryLevel(_Int_Index);
    _info->InitWithLevel(_Int_Level);

    if (_Text_Name) {
        if (LanguageControl* languages = GM->LC ? GM->LC : LanguageControl::Instance(scene())) {
            languages->SetLanguageToTextComp(*_Text_Name, kNameFontUnit);
            _Text_Name->SetText(
                languages->getCurrentLanguageText("LOTTERY_" + std::to_string(_Int_LotteryIndex)));
        }
    }
    if (_Text_Level) _Text_Level->SetText(LevelText(_Int_Level));
    if (_Text_1stPrize) _Text_1stPrize->SetText(FirstPrizeText(*_info, _Int_Level));
    if (_Text_MPSInc) _Text_MPSInc->SetText(GainText(*_info, _Int_Level));

    // The cost is looked up by the current level: at level 3 the step to 4 costs
    // GetCostWithLevel(3), and unlocking costs GetCostWithLevel(0). At the top level the price
    // stays 0.
    double price = 0.0;
    if (_Int_Level > 0) {
        SetEnable(true);
        if (_Int_Level < _Int_MaxLevel) price = _info->GetCostWithLevel(_Int_Level);
    } else {
        SetEnable(CanUnlock());
        price = _info->GetCostWithLevel(0);
    }
    _Double_Cost = price;
    if (_Text_Cost) _Text_Cost->SetText(Util::GetMoenyString(price));
    // SetEnable may already have set the button, but with the price of the previous fill. This
    // call repeats it with the new price and also covers the locked case, where SetEnable leaves
    // the button alone.
    InitButton();
}

void Cell_Lottery::SetEnable(bool value) {
    _IsActive = value;
    if (value) InitButton();
    if (_Gmobj_Cover) _Gmobj_Cover->SetActive(!value);
}

void Cell_Lottery::InitButton() {
    if (_Btn_Upgrade) _Btn_Upgrade->SetInteractable(_IsActive && GetIsCanUpgrade());
}

// --- buying ---

void Cell_Lottery::OnClickedUpgrade() {
    if (!GM) return;
    // What was shown may be stale (a tap queued behind another purchase): the stored level decides.
    Init();
    if (!_info || !_IsActive || !GetIsCanUpgrade()) return;
    // The level rises only after the wallet has accepted the payment; a refusal leaves the level,
    // the ticket and the lists untouched.
    if (!GM->SubMoney(_Double_Cost)) return;

    if (GM->SC) GM->SC->PlayButtonSFX_ClassUp();
    ++_Int_Level;
    GM->SaveLotteryLevel(_Int_LotteryIndex, _Int_Level);

    // The bought lottery goes onto the ticket at once, with a fresh ticket.
    GM->SetCurrentLotteryIndex(_info->_Int_LotteryIndex);
    // Must follow the change of the current lottery, so that the fresh ticket is set up for the
    // one just bought.
    GM->InitLottery();
    // Money and level are both settled by now. The whole list is then refilled where there is one,
    // because reaching a top level can open the next row and the smaller balance can disable
    // others.
    GM->CheckUpgrade();
    // The tasks count a lottery upgrade here.

    if (_Tap)
        _Tap->InitCell();
    else
        Init();
}

}  // namespace d2g
