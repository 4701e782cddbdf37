/*
 * Fills a shop cell from one catalogue record and carries its purchase through from the press to
 * the reveal. InitWithIndex picks the record, and Init then sets the name, the button state and
 * the cover from what GameManager has stored. RequirementMet is the single rule behind both the
 * look of the cell and the purchase, while RequirementText only words what is missing. A press
 * opens the shared pop-up and starts WaitAnswer, which polls it each frame and passes the answer
 * to BuyItem or BuyItem_Crystal. Both test the rule again before paying, because the state may
 * have changed while the pop-up was open.
 */
#include "progression/Cell_Item.h"

#include <charconv>

#include "core/GameManager.h"
#include "core/MoneyControl.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "progression/GetItemView.h"
#include "progression/Item.h"
#include "progression/ItemInfo.h"
#include "progression/PopUpView_BuyItem.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

// The red diamond spoon: its goals are those of the move to the Moon.
constexpr int kMoonSpoon = GameManager::kItemSpace2;
// The check of owned items runs from here down to 1, so it stops short of the red diamond spoon
// itself and skips item 0.
constexpr int kLastRoomItem = 45;
// Friends 12 to 15 must all be at their top level. With ladders such as 0, 4, 8, 12, that is the
// last class of each of the four types.
constexpr int kFirstTopFriend = 12;
constexpr int kLastTopFriend = 15;

// The sixteen characters hold any 32-bit int, whose longest form is eleven ("-2147483648").
// to_chars writes no terminator, so the string is built from the two end pointers.
std::string Digits(int value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// A null target is skipped, so a layout may leave out a band, a text or the cover without a test
// at every call.
void Show(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
void Show(Component* widget, bool shown) {
    if (widget) widget->node().SetActive(shown);
}

}  // namespace

void Cell_Item::Configure(ComponentConfig& config) {
    config.Ref("GM", GM);
    config.Ref("_GetItemView", _GetItemView);
    config.Ref("_Text_Name", _Text_Name);
    config.Ref("_Btn_Buy", _Btn_Buy);
    config.Ref("_Text_Cost", _Text_Cost);
    config.Ref("_Text_Requirement", _Text_Requirement);
    config.Ref("_Image_BG", _Image_BG);
    config.Ref("_Image_IconBack", _Image_IconBack);
    config.Ref("_Image_Item", _Image_Item);
    config.RefNode("_Gobj_Cover", _Gobj_Cover);
    config.Ref("_PopUpView", _PopUpView);
    config.Get("_Arr_BGSprite", _Arr_BGSprite);
    config.Get("_Arr_IconBackSprite", _Arr_IconBackSprite);
    config.RefNode("_Gobj_PriceBand", _Gobj_PriceBand);
    config.RefNode("_Gobj_OwnedBand", _Gobj_OwnedBand);
}

void Cell_Item::Wake() {
    Cell::Wake();
    if (!_GetItemView) _GetItemView = scene().Find<GetItemView>();
    if (!_PopUpView) _PopUpView = scene().Find<PopUpView_BuyItem>();
    if (_Btn_Buy) _Btn_Buy->AddListener([this] { OnClicked_BuyButton(); });
}

// --- what the list asks ---

void Cell_Item::InitWithIndex(int position) {
    // Without a record the cell returns early and keeps what it showed before; Init is not
    // reached.
    _Info = Record(position + 1);
    if (!_Info) return;
    if (_Image_Item) {
        _Image_Item->SetPicture(_Info->_Sprite_Item);
        _Image_Item->node().scale = {_Info->_Float_IconScale, _Info->_Float_IconScale};
    }
    // A spoon class without a picture of its own leaves the icon back as it is.
    int back = _Info->_Int_RequireSpoonIndex;
    if (_Image_IconBack && back >= 0 && back < static_cast<int>(_Arr_IconBackSprite.size()))
        _Image_IconBack->SetPicture(_Arr_IconBackSprite[back]);
    Init();
}

bool Cell_Item::GetIsCanUpgrade() {
    if (!GM || !_Info) return false;
    int object = _Info->_Int_ObjectIndex;
    // An index outside the actor list, or an empty slot in it, counts as not standing in the room,
    // and the money alone then decides.
    const std::vector<Item*>& actors = GM->_Arr_Items;
    if (object >= 0 && object < static_cast<int>(actors.size()) && actors[object] &&
        actors[object]->GetIsActive())
        return false;
    return GM->GetMoney() >= _Info->_Double_Cost;
}

int Cell_Item::GetTotalCellNum() {
    if (!GM) return 0;
    // Item 0 is left out of the count: 47 records give 46 cells. An empty catalogue would give -1,
    // which is raised to 0.
    int count = static_cast<int>(GM->_Arr_ItemInfo.size()) - 1;
    return count > 0 ? count : 0;
}

// --- set-up ---

void Cell_Item::Init() {
    if (!_Info) return;
    LanguageControl* languages = LanguageControl::Instance(scene());
    if (_Text_Name && languages) {
        languages->SetLanguageToTextComp(*_Text_Name, kTextUnit);
        _Text_Name->SetText(languages->getCurrentLanguageText("ITEM_" + Digits(_Info->_Int_Index)));
    }
    InitButton();
    Show(_Gobj_Cover, !CheckRequirement());
}

void Cell_Item::InitButton() {
    if (!_Info || !GM) return;
    Show(_Image_Item, true);
    // Ownership is tested before the requirements, so an owned item cannot turn up as buyable.
    // Each of the three branches sets every text, band and button again, because the cell may come
    // from any other state.
    if (GM->LoadItem(_Info->_Int_Index)) {
        if (_Text_Cost) _Text_Cost->SetText(kOwnedText);
        Show(_Text_Cost, true);
        Show(_Text_Name, true);
        Show(_Text_Requirement, false);
        Show(_Gobj_PriceBand, false);
        Show(_Gobj_OwnedBand, true);
        if (_Btn_Buy) _Btn_Buy->SetInteractable(false);
        SetBackground(kBackOwned);
        return;
    }
    if (CheckRequirement()) {
        if (_Text_Cost) _Text_Cost->SetText(Util::GetMoenyString(_Info->_Double_Cost));
        Show(_Text_Cost, true);
        Show(_Text_Name, true);
        Show(_Text_Requirement, false);
        Show(_Gobj_PriceBand, true);
        Show(_Gobj_OwnedBand, false);
        if (_Btn_Buy) _Btn_Buy->SetInteractable(true);
        SetBackground(kBackBuyable);
        return;
    }
    // Locked: the cell names what is still missing. The cover lies over it; the button does not open the
    // pop-up either, so a purchase cannot skip a requirement.
    Show(_Text_Cost, false);
    Show(_Text_Name, false);
    Show(_Text_Requirement, true);
    Show(_Gobj_PriceBand, false);
    Show(_Gobj_OwnedBand, false);
    if (_Btn_Buy) _Btn_Buy->SetInteractable(false);
    SetBackground(kBackLocked);
    // An empty text is not written, as it would wipe the goal that CheckRequirement has just put
    // there for the red diamond spoon.
    std::string missing = RequirementText();
    if (_Text_Requirement && !missing.empty()) _Text_Requirement->SetText(missing);
}

// Besides answering, this may write to the requirement text. MayBuy calls RequirementMet with a
// null goal instead, so a purchase check leaves the cell's texts alone.
bool Cell_Item::CheckRequirement() {
    if (!_Info) return false;
    std::string goal;
    bool met = RequirementMet(*_Info, &goal);
    if (!goal.empty() && _Text_Requirement) _Text_Requirement->SetText(goal);
    return met;
}

bool Cell_Item::RequirementMet(const ItemInfo& item, std::string* goalText) {
    if (!GM) return false;
    const auto& lotteries = GM->_Arr_LotteryInfo;
    auto lotteryAtTop = [&](int lottery) {
        // A lottery index beyond the catalogue counts as not finished, which keeps the item
        // locked. Negative indexes mean "no lottery needed" and are filtered out by the callers.
        if (lottery < 0 || lottery >= static_cast<int>(lotteries.size())) return false;
        return GM->LoadLotteryLevel(lottery) >= lotteries[lottery]._Int_MAXLevel;
    };
    if (item._Int_Index == kMoonSpoon) {
        LanguageControl* languages = LanguageControl::Instance(scene());
        // Returns false in every case, so that a failed goal can be written and reported in one
        // return statement.
        auto goal = [&](const char* tab) {
            if (goalText) *goalText = (languages ? languages->getCurrentLanguageText(tab) : "") + " MAX";
            return false;
        };
        if (item._Int_RequirementLottery >= 0 && !lotteryAtTop(item._Int_RequirementLottery))
            return goal("TAB_0");
        // The goals are tested in a fixed order, lottery, items, friends, and the first open one
        // is named. A single item not owned between 45 and 1 is enough to stop here.
        for (int i = kLastRoomItem; i >= 1; --i)
            if (!GM->LoadItem(i)) return goal("TAB_3");
        const auto& friends = GM->_Arr_FriendInfo;
        for (int i = kFirstTopFriend; i <= kLastTopFriend; ++i) {
            // A missing friend record counts as an open goal; testing the size first also keeps
            // the index within the list.
            if (i >= static_cast<int>(friends.size()) || GM->LoadFriendLevel(i) < friends[i]._Int_MaxLevel)
                return goal("TAB_2");
        }
        return true;
    }
    // All four conditions must hold. A negative item or lottery index, or a popularity of 0,
    // switches that condition off.
    if (item._Int_RequirementItem >= 0 && !GM->LoadItem(item._Int_RequirementItem)) return false;
    if (item._Int_RequirementLottery >= 0 && !lotteryAtTop(item._Int_RequirementLottery)) return false;
    if (item._Int_RequirePop > 0 && GM->GetPop() < item._Int_RequirePop) return false;
    return GM->GetSpoonIndex() >= item._Int_RequireSpoonIndex;
}

std::string Cell_Item::RequirementText() {
    if (!_Info || !GM) return {};
    LanguageControl* languages = LanguageControl::Instance(scene());
    auto adapted = [&](std::string text) {
        if (_Text_Requirement && languages) languages->SetLanguageToTextComp(*_Text_Requirement, kTextUnit);
        return text;
    };
    const ItemInfo& item = *_Info;
    // The spoon is named first here although RequirementMet tests it last; the order changes only
    // the wording, not the result. With spoon 2 in hand and 3 required, the text names the item
    // that spoon 3 converts to.
    if (GM->GetSpoonIndex() < item._Int_RequireSpoonIndex) {
        int spoonItem = GameManager::ConvertSpoonIndexToItemIndex(item._Int_RequireSpoonIndex);
        return adapted(languages ? languages->GetCurrentLanguageItemRequireText(spoonItem) : std::string());
    }
    const auto& lotteries = GM->_Arr_LotteryInfo;
    int lottery = item._Int_RequirementLottery;
    if (lottery >= 0 && lottery < static_cast<int>(lotteries.size()) &&
        GM->LoadLotteryLevel(lottery) < lotteries[lottery]._Int_MAXLevel)
        return adapted(lotteries[lottery]._Str_Name + "\nMAX Lv");
    if (item._Int_RequirementItem >= 0 && !GM->LoadItem(item._Int_RequirementItem))
        return adapted(languages ? languages->GetCurrentLanguageItemRequireText(item._Int_RequirementItem)
                                 : std::string());
    // This text is the same in every language, for example "POP 500", and does not go through the
    // font adaptation.
    if (item._Int_RequirePop > 0 && GM->GetPop() < item._Int_RequirePop)
        return "POP " + Digits(item._Int_RequirePop);
    return {};
}

// --- purchase ---

void Cell_Item::OnClicked_BuyButton() {
    if (!_Info || !_PopUpView) return;
    // One purchase at a time, and none while a reveal runs: the answer of a pop-up belongs to the cell that
    // opened it.
    if (_PopUpView->IsShown() || (_GetItemView && _GetItemView->IsShown())) return;
    // The stored state is tested again, as the cell may have been drawn before something changed.
    // Money is not tested here: the pop-up also offers gems, and the wallet decides once an answer
    // is given.
    if (!MayBuy(*_Info)) return;
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
    // The pop-up must be shown before WaitAnswer starts, since the routine stops waiting as soon
    // as it finds the pop-up hidden. The item index is passed by value, so filling this cell with
    // another item meanwhile does not change what is bought.
    _PopUpView->InitWithItem(*_Info);
    _PopUpView->ShowPopUpView();
    StartRoutine("WaitAnswer", WaitAnswer(_Info->_Int_Index));
}

Routine Cell_Item::WaitAnswer(int itemIndex) {
    PopUpView_BuyItem* popUp = _PopUpView;
    // The session number marks this opening of the pop-up; once it differs, the answer belongs to
    // someone else and is read as closed.
    int session = popUp ? popUp->Session() : 0;
    // A pop-up shown again for another item counts as closed for this one.
    auto mine = [&] { return popUp && popUp->Session() == session; };
    while (mine() && popUp->GetAnswerIndex() == PopUpView_BuyItem::kNoAnswer && popUp->IsShown())
        co_await NextFrame{};
    int answer = mine() ? popUp->GetAnswerIndex() : PopUpView_BuyItem::kAnswerClosed;
    // Closed without an answer (the back key): nothing is bought.
    if (answer == PopUpView_BuyItem::kAnswerMoney)
        BuyItem(itemIndex);
    else if (answer == PopUpView_BuyItem::kAnswerGem)
        BuyItem_Crystal(itemIndex);
    // Runs after a refusal or a closed pop-up too, so the cell shows the stored state whatever the
    // outcome.
    Init();
}

bool Cell_Item::BuyItem(int itemIndex) {
    const ItemInfo* item = Record(itemIndex);
    if (!item || !MayBuy(*item)) return false;
    // Payment comes before storing: if the wallet refuses, the item is neither saved nor revealed.
    if (!GM->SubMoney(item->_Double_Cost)) return false;
    AfterPurchase(*item);
    return true;
}

bool Cell_Item::BuyItem_Crystal(int itemIndex) {
    const ItemInfo* item = Record(itemIndex);
    if (!item || !MayBuy(*item)) return false;
    if (!GM->SubCrystal(item->_Int_CrystalCost)) return false;
    AfterPurchase(*item);
    // Paid with gems: the cloud copy of the progress follows.
    if (GM->moneyControl && GM->moneyControl->onCloudSaveRequested) GM->moneyControl->onCloudSaveRequested();
    return true;
}

// The pointer leads into GameManager's own list, so it holds only as long as that list is not
// resized.
const ItemInfo* Cell_Item::Record(int itemIndex) const {
    if (!GM || itemIndex < 0 || itemIndex >= static_cast<int>(GM->_Arr_ItemInfo.size())) return nullptr;
    return &GM->_Arr_ItemInfo[itemIndex];
}

bool Cell_Item::MayBuy(const ItemInfo& item) {
    // Bought once: an owned item is never paid for again.
    return GM && !GM->LoadItem(item._Int_Index) && RequirementMet(item, nullptr);
}

void Cell_Item::AfterPurchase(const ItemInfo& item) {
    // Saved first, so that whatever the upgrade check and the reveal read from the store already
    // includes this item.
    GM->SaveItem(item._Int_Index, 1);
    GM->CheckUpgrade();
    if (_GetItemView) _GetItemView->InitWithItemIndex(item._Int_Index);
}

// Only the upper bound is tested, so callers must pass one of the kBack constants. A state without
// a picture keeps the previous background.
void Cell_Item::SetBackground(int state) {
    if (_Image_BG && state < static_cast<int>(_Arr_BGSprite.size()))
        _Image_BG->SetPicture(_Arr_BGSprite[state]);
}

}  // namespace d2g
