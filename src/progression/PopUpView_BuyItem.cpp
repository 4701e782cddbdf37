/*
 * Presents one item for purchase and records the player's answer; no money or gems are taken here.
 * InitWithItem copies the record, clears the last answer and fills the texts and stat slots, and
 * ShowPopUpView then puts the node on the game manager's pop-up stack. The three button handlers
 * meet in Answer, which stores the choice and closes the pop-up, and the opener reads it through
 * GetAnswerIndex. Until an answer is given, Update keeps matching the price buttons to the wallet.
 */
#include "progression/PopUpView_BuyItem.h"

#include <algorithm>
#include <charconv>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

// The longest int, -2147483648, takes 11 characters, so 16 are enough and the conversion cannot
// run out of room. std::to_chars writes no terminating zero, hence the string is built up to
// `result.ptr`.
std::string Digits(int value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// The stats in the order the slots are filled, with their labels.
struct StatSlot {
    // Picks the sprite and colour; it is not the slot position, which depends on how many earlier
    // bonuses were positive.
    int stat;
    const char* label;
    int ItemInfo::*bonus;
};
// Slots fill without gaps in this order: an item with luck 3 and willpower 2 shows "LUK + 3" in
// slot 0 and "WILL + 2" in slot 1.
constexpr StatSlot kSlotOrder[] = {
    {PopUpView_BuyItem::kStatInt, "INT + ", &ItemInfo::_Int_Int},
    {PopUpView_BuyItem::kStatLuk, "LUK + ", &ItemInfo::_Int_Luk},
    {PopUpView_BuyItem::kStatMood, "MOOD + ", &ItemInfo::_Int_Mood},
    {PopUpView_BuyItem::kStatPop, "POP + ", &ItemInfo::_Int_Pop},
    {PopUpView_BuyItem::kStatWill, "WILL + ", &ItemInfo::_Int_Will},
};

// Null for an index outside the list, so the panel, image and text lists may differ in length.
template <typename T>
T* At(const std::vector<T*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

}  // namespace

void PopUpView_BuyItem::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_Text_Title", _Text_Title);
    config.Ref("_Text_CostMoney", _Text_CostMoney);
    config.Ref("_Text_CostCrystal", _Text_CostCrystal);
    config.Ref("_Text_Discription", _Text_Discription);
    config.Ref("_Image_ItemIcon", _Image_ItemIcon);
    config.Ref("_Text_ItemName", _Text_ItemName);
    config.Ref("_Btn_BuyMoney", _Btn_BuyMoney);
    config.Ref("_Btn_BuyGem", _Btn_BuyGem);
    config.Ref("_Btn_Close", _Btn_Close);
    config.Get("_Arr_StatsSprite", _Arr_StatsSprite);
    // Without this entry in the layout, the colours already in the array are kept.
    if (config.Has("_Arr_StatsColor")) {
        std::vector<std::string> colours;
        config.Get("_Arr_StatsColor", colours);
        _Arr_StatsColor.clear();
        for (const std::string& hex : colours) {
            std::optional<Color> colour = Color::FromHex(hex);
            // Entry k belongs to stat k, so a bad value stops the loading; leaving it out would
            // shift the later colours onto the wrong stats.
            if (!colour)
                throw LayoutError(config.Where("_Arr_StatsColor") + ": '" + hex + "' is not a colour");
            _Arr_StatsColor.push_back(*colour);
        }
    }
    config.RefNodeList("_Arr_StatsPanel", _Arr_StatsPanel);
    config.RefList("_Arr_StatsImage", _Arr_StatsImage);
    config.RefList("_Arr_StatsText", _Arr_StatsText);
    config.Get("_Float_TextAnimDuration", _Float_TextAnimDuration);
}

void PopUpView_BuyItem::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (_Btn_BuyMoney) _Btn_BuyMoney->AddListener([this] { OnClicked_BuyWithMoney(); });
    if (_Btn_BuyGem) _Btn_BuyGem->AddListener([this] { OnClicked_BuyWithCrystal(); });
    if (_Btn_Close) _Btn_Close->AddListener([this] { OnClicked_CloseButton(); });
}

void PopUpView_BuyItem::Update() {
    // Once an answer is stored the buttons are left alone until InitWithItem clears it.
    if (_Int_AnswerIndex == kNoAnswer) InitPriceButtons();
}

// --- showing ---

void PopUpView_BuyItem::InitWithItem(const ItemInfo& record) {
    // Kept as a copy because the price buttons are checked against it long after this call.
    _Info = record;
    // Has to be cleared for each item: while an old answer stands, Answer ignores all three
    // buttons.
    _Int_AnswerIndex = kNoAnswer;
    ++session_;
    if (_Text_Title) _Text_Title->SetText(kTitle);
    if (_Text_CostMoney) _Text_CostMoney->SetText(Util::GetMoenyString(record._Double_Cost));
    if (_Text_CostCrystal) _Text_CostCrystal->SetText(Digits(record._Int_CrystalCost));
    if (_Image_ItemIcon) _Image_ItemIcon->SetPicture(record._Sprite_Item);
    LanguageControl* languages = LanguageControl::Instance(scene());
    if (_Text_ItemName && languages) {
        languages->SetLanguageToTextComp(*_Text_ItemName, kNameUnit);
        _Text_ItemName->SetText(languages->getCurrentLanguageText("ITEM_" + Digits(record._Int_Index)));
    }
    InitPriceButtons();

    int slots = static_cast<int>(_Arr_StatsPanel.size());
    filled_ = 0;
    // A spoon leaves here with `filled_` at 0, so stat bonuses in its record are not shown.
    if (record._Int_SpoonIndex > 0) {
        // A spoon brings no stats: it moves the character up a class.
        for (Node* panel : _Arr_StatsPanel)
            if (panel) panel->SetActive(false);
        if (_Text_Discription) {
            _Text_Discription->node().SetActive(true);
            if (languages) {
                languages->SetLanguageToTextComp(*_Text_Discription, kTextUnit);
                _Text_Discription->SetText(languages->getCurrentLanguageText("BUYSPOON"));
            }
        }
        return;
    }

    for (const StatSlot& slot : kSlotOrder) {
        int bonus = record.*slot.bonus;
        if (bonus <= 0) continue;
        // With three slots and four positive bonuses, the fourth is logged and left off the
        // display; the item's record is not changed.
        if (filled_ >= slots) {
            LogWarning("Purchase pop-up: no slot left for the bonuses of item ", record._Int_Index);
            break;
        }
        if (Node* panel = At(_Arr_StatsPanel, filled_)) panel->SetActive(true);
        if (Image* image = At(_Arr_StatsImage, filled_); image && slot.stat < int(_Arr_StatsSprite.size()))
            image->SetPicture(_Arr_StatsSprite[slot.stat]);
        if (Text* text = At(_Arr_StatsText, filled_)) {
            text->SetText(slot.label + Digits(bonus));
            if (slot.stat < static_cast<int>(_Arr_StatsColor.size()))
                text->color = _Arr_StatsColor[slot.stat];
        }
        ++filled_;
    }
    if (_Text_Discription) _Text_Discription->node().SetActive(false);
    // The panels still carry the previous item: if that one filled four slots and this one two,
    // slots 2 and 3 have to be hidden.
    for (int a = filled_; a < slots; ++a)
        if (Node* panel = _Arr_StatsPanel[a]) panel->SetActive(false);
}

// Expects InitWithItem to have run for the item. The stack entry is added before the node is
// activated, because IsShown reads that same active flag.
void PopUpView_BuyItem::ShowPopUpView() {
    // Shown twice, it would lie twice on the stack and the back key would pop a view in vain.
    if (!IsShown() && _GameManager) _GameManager->PopListAdd(node());
    node().SetActive(true);
}

// Sets no answer itself, so a close that does not come through Answer leaves kNoAnswer in place. A
// second call returns at once and cannot take another view's entry off the stack.
void PopUpView_BuyItem::ClosePupUpView() {
    if (!IsShown()) return;
    if (_GameManager) {
        std::vector<Node*>& stack = _GameManager->PopList;
        if (!stack.empty() && stack.back() == &node()) {
            _GameManager->PopListRemoveLast();
        } else {
            // Something opened over it: take this pop-up's own entry off, not the other view's.
            auto entry = std::find(stack.begin(), stack.end(), &node());
            // The views above keep their order, and a stack that no longer holds this node is left
            // as it is.
            if (entry != stack.end()) stack.erase(entry);
        }
    }
    node().SetActive(false);
}

bool PopUpView_BuyItem::IsShown() const {
    return node().ActiveSelf();
}

// --- buttons ---

void PopUpView_BuyItem::OnClicked_BuyWithMoney() {
    Answer(kAnswerMoney);
}

void PopUpView_BuyItem::OnClicked_BuyWithCrystal() {
    Answer(kAnswerGem);
}

void PopUpView_BuyItem::OnClicked_CloseButton() {
    Answer(kAnswerClosed);
}

void PopUpView_BuyItem::InitPriceButtons() {
    if (!_GameManager) return;
    // A balance equal to the price is enough: 20 gems pay for a cost of 20. Both prices are judged
    // separately, so one button can be live while the other is not.
    if (_Btn_BuyGem) _Btn_BuyGem->SetInteractable(_GameManager->GetCrystal() >= _Info._Int_CrystalCost);
    if (_Btn_BuyMoney) _Btn_BuyMoney->SetInteractable(_Info._Double_Cost <= _GameManager->GetMoney());
}

void PopUpView_BuyItem::Answer(int answer) {
    // One answer per showing: a second quick tap finds the pop-up closed and its answer given.
    if (!IsShown() || _Int_AnswerIndex != kNoAnswer) return;
    if (SoundControl* sound = SoundControl::Instance(scene())) {
        if (answer == kAnswerClosed)
            sound->PlayButtonSFX_OK();
        else
            sound->PlayButtonSFX_Purchase();
    }
    // Stored before closing, so that whoever finds the pop-up hidden after a tap can already read
    // the answer.
    _Int_AnswerIndex = answer;
    ClosePupUpView();
}

}  // namespace d2g
