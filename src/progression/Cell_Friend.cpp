/*
 * Shows one ladder of friend classes and sells its next step: the first hire, a level, or the next
 * class. Init finds the records, picks the highest hired class and ends in InitButton, which sets
 * the buttons and leaves the price in _Double_Cost. The click handlers run Init again, pay that
 * price, save the new level through the manager, and then either redraw the cell or open the
 * reveal view. Saved levels are the source of truth; _info, _Int_Class and _Int_Level only mirror
 * them between calls.
 */
#include "progression/Cell_Friend.h"

#include <string>
#include <utility>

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
#include "platform/Log.h"
#include "progression/FriendInfo.h"
#include "progression/GetFriendView.h"
#include "progression/Tap.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

constexpr float kUnpressableAlpha = 0.3f;

// This helper and the three below skip null widgets, so a layout may leave any of them out.
void Show(Button* button, bool shown) {
    if (button) button->node().SetActive(shown);
}

void SetPressable(Button* button, bool pressable) {
    if (button) button->SetInteractable(pressable);
}

void ShowNode(Component* widget, bool shown) {
    if (widget) widget->node().SetActive(shown);
}

void SetText(Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

}  // namespace

void Cell_Friend::Configure(ComponentConfig& config) {
    config.Ref("GM", GM);
    config.Ref("_GetFriendView", _GetFriendView);
    // The layout lists record indexes under this name; ResolveClasses later turns them into the
    // record pointers held in the member _Arr_FriendInfo.
    config.Get("_Arr_FriendInfo", classIndexes_);
    config.Ref("_Tap", _Tap);
    config.Ref("_Text_Cost", _Text_Cost);
    config.Ref("_Btn_Buy", _Btn_Buy);
    config.Ref("_Image_BtnBuy", _Image_BtnBuy);
    config.Ref("_Btn_Upgrade", _Btn_Upgrade);
    config.Ref("_Image_BtnUpgrade", _Image_BtnUpgrade);
    config.Ref("_Btn_ClassUp", _Btn_ClassUp);
    config.Ref("_Image_BtnClassUp", _Image_BtnClassUp);
    config.Ref("_Text_Name", _Text_Name);
    config.Ref("_Text_Income", _Text_Income);
    config.Ref("_Text_Level", _Text_Level);
    config.Ref("_Text_IncMPS", _Text_IncMPS);
    config.Ref("_Text_Unlock", _Text_Unlock);
    config.Ref("_Imgae_BG", _Imgae_BG);
    config.Ref("_image_Icon", _image_Icon);
    config.RefList("_Arr_StarImage", _Arr_StarImage);
    config.Get("_Sprite_StartOff", _Sprite_StartOff);
    config.Get("_Sprite_StartON", _Sprite_StartON);
    config.Get("_Sprite_Back", _Sprite_Back);
    config.Get("_Sprite_BackLocked", _Sprite_BackLocked);
}

void Cell_Friend::Wake() {
    Cell::Wake();
    if (!_GetFriendView) _GetFriendView = scene().Find<GetFriendView>();
    if (!_Tap) _Tap = node().GetComponentInParent<Tap>();
    if (!_Imgae_BG) _Imgae_BG = node().GetComponent<Image>();
    // Hiring and levelling share one handler, since a hire is just the step from level 0 to level
    // 1.
    if (_Btn_Buy) _Btn_Buy->AddListener([this] { OnClicked_Upgrade(); });
    if (_Btn_Upgrade) _Btn_Upgrade->AddListener([this] { OnClicked_Upgrade(); });
    if (_Btn_ClassUp) _Btn_ClassUp->AddListener([this] { OnClicked_ClassUp(); });
}

// --- what the lists ask ---

void Cell_Friend::InitWithIndex(int position) {
    (void)position;
    // The position is not used: which friend the cell sells comes from its class list.
    Init();
}

// Judges by the record, level and price the last Init left, with only spoon and money read fresh.
// Before a first successful Init there is no record and the answer is false.
bool Cell_Friend::GetIsCanUpgrade() {
    if (!GM || !_info) return false;
    int spoon = SpoonClass();
    if (spoon < _info->_Int_RequirementSpoonIndex) return false;
    int classes = static_cast<int>(_Arr_FriendInfo.size());
    bool hasNext = _info->_Int_Class + 1 < classes;
    bool atTop = _Int_Level >= _info->_Int_MaxLevel;
    if (hasNext && atTop && spoon < _Arr_FriendInfo[_info->_Int_Class + 1]->_Int_RequirementSpoonIndex)
        return false;
    // This test is needed because InitButton leaves a price of 0 at the very top, which the money
    // test below would accept.
    if (!hasNext && atTop) return false;
    return GM->GetMoney() >= _Double_Cost;
}

// --- set-up ---

void Cell_Friend::ResolveClasses() {
    // A class list set in code stands as it is.
    if (resolved_ || !_Arr_FriendInfo.empty() || !GM || GM->_Arr_FriendInfo.empty()) return;
    // Set before the loop so that a faulty list is reported once and not on every redraw. While
    // the manager or its records are missing the flag stays false, and a later Init tries again.
    resolved_ = true;
    const auto& records = GM->_Arr_FriendInfo;
    for (int index : classIndexes_) {
        // The next class expected equals the number accepted so far. Records of classes 0, 1 and 3
        // give a ladder of two, because the third entry had to be class 2.
        int klass = static_cast<int>(_Arr_FriendInfo.size());
        bool known = index >= 0 && index < static_cast<int>(records.size());
        const FriendInfo* record = known ? &records[static_cast<size_t>(index)] : nullptr;
        // A ladder: entry c is the class c of the first entry's type.
        if (!record || record->_Int_Class != klass ||
            (klass > 0 && record->_Int_Type != _Arr_FriendInfo[0]->_Int_Type)) {
            LogWarning("Friend cell ", node().Path(), ": friend ", index, " is not class ", klass,
                       " of its type; the cell sells the classes before it only");
            // Stops instead of skipping the entry, because other methods use a record's class as
            // its position in the ladder.
            break;
        }
        // The pointer leads into the manager's own vector, so those records must stay in place
        // while the cell uses them.
        _Arr_FriendInfo.push_back(record);
    }
    if (_Arr_FriendInfo.empty()) LogWarning("Friend cell ", node().Path(), " has no friends to sell");
}

int Cell_Friend::SpoonClass() const {
    return GM ? GM->GetSpoonIndex() : 0;
}

void Cell_Friend::ShowUnlock(int spoonClass) {
    if (!_Text_Unlock) return;
    LanguageControl* languages = GM && GM->LC ? GM->LC : LanguageControl::Instance(scene());
    // The spoon class is converted to an item index first, because the text key is numbered by
    // item.
    std::string item = "ITEM_" + std::to_string(GameManager::ConvertSpoonIndexToItemIndex(spoonClass));
    if (languages) languages->SetLanguageToTextComp(*_Text_Unlock, kUnlockFontUnit);
    _Text_Unlock->SetText("[UNLOCK] " +
                          (languages ? languages->getCurrentLanguageText(item) : std::string()));
    _Text_Unlock->node().SetActive(true);
}

void Cell_Friend::Init() {
    ResolveClasses();
    if (!GM || _Arr_FriendInfo.empty()) return;
    const FriendInfo& first = *_Arr_FriendInfo[0];

    if (SpoonClass() < first._Int_RequirementSpoonIndex) {
        // The whole type still waits for a better spoon.
        Show(_Btn_Buy, false);
        Show(_Btn_ClassUp, false);
        Show(_Btn_Upgrade, false);
        ShowNode(_image_Icon, false);
        if (_Imgae_BG) _Imgae_BG->SetPicture(_Sprite_BackLocked);
        SetText(_Text_Level, kLockedLevelText);
        SetText(_Text_Name, first._Str_Name);
        SetText(_Text_Income, "0 / s");
        ShowNode(_Text_Cost, false);
        ShowUnlock(first._Int_RequirementSpoonIndex);
        // InitButton works from _info, so it is set first. That call brings the buy button back,
        // unpressable, after it was hidden above.
        _info = &first;
        InitButton();
        return;
    }

    // The highest class hired shows; the stars mark every class above the first that is hired.
    int classes = static_cast<int>(_Arr_FriendInfo.size());
    // Starts at class 0 so that a friend never hired shows its first class. With saved levels 10,
    // 0 and 1 the result is class 2, the first star off and the second on, since star c - 1 stands
    // for class c.
    _Int_Class = 0;
    for (int c = 0; c < classes; ++c) {
        bool hired = GM->LoadFriendLevel(_Arr_FriendInfo[c]->_Int_Index) > 0;
        if (hired) _Int_Class = c;
        if (c >= 1 && c - 1 < static_cast<int>(_Arr_StarImage.size()) && _Arr_StarImage[c - 1])
            _Arr_StarImage[c - 1]->SetPicture(hired ? _Sprite_StartON : _Sprite_StartOff);
    }
    _info = _Arr_FriendInfo[_Int_Class];
    _Int_Level = GM->LoadFriendLevel(_info->_Int_Index);

    if (_image_Icon) {
        _image_Icon->SetPicture(_info->_Srite_Basic);
        _image_Icon->node().SetActive(true);
    }
    if (_Imgae_BG) _Imgae_BG->SetPicture(_Sprite_Back);
    SetText(_Text_Level, "Lv " + std::to_string(_Int_Level) + "/" + std::to_string(_info->_Int_MaxLevel));
    SetText(_Text_Name, _info->_Str_Name);
    ShowNode(_Text_Cost, true);
    // The amount is what one work period earns: 20 per second with a duration of 3 gives 60 for 3
    // seconds.
    SetText(_Text_Income,
            Util::GetMoenyString(_info->GetMPSWithLevl(_Int_Level) * _info->_Double_WorkDuration) + "/" +
                FormatGeneral(_info->_Double_WorkDuration) + "s");
    ShowNode(_Text_Unlock, false);
    InitButton();
}

// Picks one of five states, and the order of the tests matters: the spoon lock comes before any
// sale, and the class step is reached only once the level is at its maximum. With a maximum of 10,
// level 9 still offers an upgrade and level 10 offers the next class.
void Cell_Friend::InitButton() {
    if (!GM || !_info) return;
    const FriendInfo& info = *_info;
    const int level = _Int_Level;
    const int classes = static_cast<int>(_Arr_FriendInfo.size());
    const int spoon = SpoonClass();
    const double money = GM->GetMoney();
    const FriendInfo* next = _Int_Class >= 0 && _Int_Class + 1 < classes
                                 ? _Arr_FriendInfo[static_cast<size_t>(_Int_Class + 1)]
                                 : nullptr;
    double price = 0.0;

    if (spoon < info._Int_RequirementSpoonIndex) {
        // Locked: the first price shows, but the button cannot be pressed yet.
        price = info.GetCostWithLevel(level);
        Show(_Btn_Buy, true);
        SetPressable(_Btn_Buy, false);
        Show(_Btn_ClassUp, false);
        Show(_Btn_Upgrade, false);
        ShowUnlock(info._Int_RequirementSpoonIndex);
    } else if (info._Int_Class == 0 && level == 0) {
        price = info.GetCostWithLevel(0);
        Show(_Btn_Buy, true);
        SetPressable(_Btn_Buy, money >= price);
        Show(_Btn_ClassUp, false);
        Show(_Btn_Upgrade, false);
        ShowNode(_Text_Unlock, false);
    } else if (level < info._Int_MaxLevel) {
        price = info.GetCostWithLevel(level);
        Show(_Btn_Upgrade, true);
        SetPressable(_Btn_Upgrade, money >= price);
        Show(_Btn_Buy, false);
        Show(_Btn_ClassUp, false);
        ShowNode(_Text_Unlock, false);
    } else if (next) {
        // Moving up costs the next class's level 0 price. Enough money without the spoon leaves
        // the button shown but unpressable, with the unlock line naming what is needed.
        price = next->GetCostWithLevel(0);
        bool spoonMet = spoon >= next->_Int_RequirementSpoonIndex;
        Show(_Btn_ClassUp, true);
        SetPressable(_Btn_ClassUp, money >= price && spoonMet);
        Show(_Btn_Buy, false);
        Show(_Btn_Upgrade, false);
        if (spoonMet)
            ShowNode(_Text_Unlock, false);
        else
            ShowUnlock(next->_Int_RequirementSpoonIndex);
    } else {
        // The last class at its top: nothing left to buy.
        Show(_Btn_Buy, false);
        // The class-up button stays visible but disabled, and price keeps its initial 0.
        Show(_Btn_ClassUp, true);
        SetPressable(_Btn_ClassUp, false);
        Show(_Btn_Upgrade, false);
        ShowNode(_Text_Unlock, false);
    }
    // Both click handlers pay exactly this amount, so every branch above must have settled the
    // price by now.
    _Double_Cost = price;

    bool finished = level >= info._Int_MaxLevel && _Int_Class == classes - 1;
    SetText(_Text_Cost, finished ? std::string("MAX") : Util::GetMoenyString(price));

    // Looked up by the shown record's own class, because the locked path in Init sets _info
    // without updating _Int_Class.
    const FriendInfo* nextOfShown =
        info._Int_Class + 1 < classes ? _Arr_FriendInfo[static_cast<size_t>(info._Int_Class + 1)] : nullptr;
    // Below the maximum the line shows the gain of one level: 30 now and 40 next reads as +10. At
    // the maximum it shows the next class's base income, not a difference.
    if (level < info._Int_MaxLevel)
        SetText(_Text_IncMPS,
                "NEXT +" + Util::GetMoenyString(info.GetMPSWithLevl(level + 1) - info.GetMPSWithLevl(level)) +
                    "/s");
    else if (nextOfShown)
        SetText(_Text_IncMPS, Util::GetMoenyString(nextOfShown->_Double_BaseMPS) + "/s");
    else
        SetText(_Text_IncMPS, "MAX");

    // Runs after the branches, since it reads the pressable state they set. A missing button dims
    // its image.
    SetImageAlpaValue(_Image_BtnBuy, _Btn_Buy && _Btn_Buy->Interactable());
    SetImageAlpaValue(_Image_BtnUpgrade, _Btn_Upgrade && _Btn_Upgrade->Interactable());
    SetImageAlpaValue(_Image_BtnClassUp, _Btn_ClassUp && _Btn_ClassUp->Interactable());
}

// --- purchases ---

void Cell_Friend::OnClicked_Upgrade() {
    if (!GM) return;
    // Nothing is sold while a reveal is on screen; and what the cell showed may be stale (a second quick
    // tap, a tap behind a purchase elsewhere), so the stored levels decide again before anything is paid.
    if (_GetFriendView && _GetFriendView->IsShown()) return;
    // Also refreshes _Double_Cost, so the price paid matches the level read here.
    Init();
    if (!_info || SpoonClass() < _info->_Int_RequirementSpoonIndex) return;
    // The first hire is exempt from the level cap, just as InitButton tests for it before
    // comparing levels.
    bool firstHire = _info->_Int_Class == 0 && _Int_Level == 0;
    if (!firstHire && _Int_Level >= _info->_Int_MaxLevel) return;
    // Payment is the last test: a refusal leaves the saved level untouched, and nothing after it
    // can turn the purchase down.
    if (!GM->SubMoney(_Double_Cost)) return;

    if (GM->SC) GM->SC->PlayButtonSFX_Purchase();
    int before = _Int_Level;
    ++_Int_Level;
    GM->SaveFriendLevel(_info->_Int_Index, _Int_Level);

    // Going from level 4 to 5 redraws at once; going from 0 to 1 opens the reveal when there is a
    // view for it.
    if (before > 0 || !_GetFriendView) {
        GM->InitFriend();
        Init();
    } else {
        _GetFriendView->InitWithFriendIndex(_info->_Int_Index);
    }
    GM->CheckUpgrade();
}

void Cell_Friend::OnClicked_ClassUp() {
    if (!GM) return;
    if (_GetFriendView && _GetFriendView->IsShown()) return;
    Init();
    int classes = static_cast<int>(_Arr_FriendInfo.size());
    if (!_info || _Int_Class + 1 >= classes || _Int_Level < _info->_Int_MaxLevel) return;
    const FriendInfo& next = *_Arr_FriendInfo[static_cast<size_t>(_Int_Class + 1)];
    if (SpoonClass() < next._Int_RequirementSpoonIndex) return;
    // For an unlocked class at its maximum, Init has just set this to the next class's level 0
    // price.
    if (!GM->SubMoney(_Double_Cost)) return;

    if (GM->SC) GM->SC->PlayButtonSFX_Purchase();
    // The lower class keeps its level; the room shows the new class from the next set-up of the actors.
    GM->SaveFriendLevel(next._Int_Index, 1);
    // The saved level 1 is what moves the cell on: the next Init finds that class hired, lights
    // its star and shows it.
    if (_GetFriendView) {
        _GetFriendView->InitWithFriendIndex(next._Int_Index);
    } else {
        GM->InitFriend();
        Init();
    }
    GM->CheckUpgrade();
}

void Cell_Friend::SetImageAlpaValue(Image* image, bool pressable) {
    if (!image) return;
    // Works on a copy of the colour so that only the alpha changes and the image keeps its tint.
    Color color = image->color;
    color.a = pressable ? 1.0f : kUnpressableAlpha;
    image->color = color;
}

}  // namespace d2g
