/*
 * Draws one item of the achievements shelf. InitWithIndex turns a list position into an item
 * record, then Init and InitButton use whether that item is owned to choose the text and
 * background that show. Cells are pooled, so each fill has to replace what the previous position
 * left behind.
 */
#include "progression/Cell_Achieve.h"

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "progression/ItemInfo.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

constexpr size_t kBackOwned = 1;
constexpr size_t kBackNotOwned = 2;

}  // namespace

void Cell_Achieve::Configure(ComponentConfig& config) {
    config.Ref("_Text_Name", _Text_Name);
    config.Ref("_Btn_Reward", _Btn_Reward);
    config.Ref("_Text_Requirement", _Text_Requirement);
    config.Ref("_Image_BG", _Image_BG);
    config.Ref("_Image_IconBack", _Image_IconBack);
    config.Ref("_Image_Icon", _Image_Icon);
    config.RefNode("_Gobj_Cover", _Gobj_Cover);
    config.Get("_Arr_BGSprite", _Arr_BGSprite);
    config.Get("_Arr_IconBackSprite", _Arr_IconBackSprite);
}

void Cell_Achieve::Wake() {
    Cell::Wake();
    _GameManager = GM;
    if (!_Image_BG) _Image_BG = node().GetComponent<Image>();
    if (_Btn_Reward) _Btn_Reward->AddListener([this] { OnClicked_RewardButton(); });
}

void Cell_Achieve::InitWithIndex(int position) {
    _GameManager = GM;
    _Info = nullptr;
    if (GM) {
        // Item 0 has no place on the shelf: position 0 shows item 1, and with 10 records position
        // 9 asks for item 10, finds none and leaves _Info null.
        int item = position + 1;
        if (item >= 0 && item < static_cast<int>(GM->_Arr_ItemInfo.size()))
            _Info = &GM->_Arr_ItemInfo[static_cast<size_t>(item)];
    }
    if (_Info && _Image_IconBack) {
        // A spoon class without a picture in the list leaves the icon back as the last fill drew
        // it.
        int spoon = _Info->_Int_RequireSpoonIndex;
        if (spoon >= 0 && spoon < static_cast<int>(_Arr_IconBackSprite.size()))
            _Image_IconBack->SetPicture(_Arr_IconBackSprite[static_cast<size_t>(spoon)]);
    }
    Init();
}

void Cell_Achieve::Init() {
    if (LanguageControl* languages = LanguageControl::Instance(scene()); languages && _Text_Name)
        languages->SetLanguageToTextComp(*_Text_Name, kNameFontUnit);
    InitButton();
    if (_Gobj_Cover) _Gobj_Cover->SetActive(true);
}

void Cell_Achieve::InitButton() {
    // With no record or no manager the item counts as not owned, so the requirement line shows
    // instead of the name.
    bool owned = _Info && GM && GM->LoadItem(_Info->_Int_Index);
    if (_Text_Name) _Text_Name->node().SetActive(owned);
    if (_Text_Requirement) _Text_Requirement->node().SetActive(!owned);
    size_t back = owned ? kBackOwned : kBackNotOwned;
    if (_Image_BG && back < _Arr_BGSprite.size()) _Image_BG->SetPicture(_Arr_BGSprite[back]);
}

void Cell_Achieve::OnClicked_RewardButton() {
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
}

}  // namespace d2g
