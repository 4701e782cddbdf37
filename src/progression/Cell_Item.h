#pragma once
// One cell of the item tab: an item of the catalogue shown as owned, buyable or locked. A locked cell names
// the first requirement still missing (the spoon, the lottery at its top level, the item before it, the
// popularity); the red diamond spoon (item 46) names the first goal of the move to the Moon instead. Pressing
// a buyable cell opens the purchase pop-up and waits for its answer; a purchase pays, stores the item as
// owned and hands it to the reveal.
//
// The list shows item p + 1 at position p: item 0, the wooden spoon, is every player's from the start.
#include <string>
#include <vector>

#include "progression/Cell.h"

namespace d2g {

class Button;
class GetItemView;
class Image;
class Node;
class PopUpView_BuyItem;
class Text;
struct ItemInfo;

class Cell_Item : public Cell {
  public:
    // Backgrounds by state, and the size unit of the names' font adaptation.
    static constexpr int kBackBuyable = 0;
    static constexpr int kBackOwned = 1;
    static constexpr int kBackLocked = 2;
    static constexpr int kTextUnit = 6;
    static constexpr const char* kOwnedText = "Owned";

    // --- references; the reveal and the pop-up are found in the scene when the layout names none ---
    GetItemView* _GetItemView = nullptr;
    Text* _Text_Name = nullptr;
    Button* _Btn_Buy = nullptr;
    Text* _Text_Cost = nullptr;
    Text* _Text_Requirement = nullptr;
    Image* _Image_BG = nullptr;
    Image* _Image_IconBack = nullptr;
    Image* _Image_Item = nullptr;
    Node* _Gobj_Cover = nullptr;
    PopUpView_BuyItem* _PopUpView = nullptr;
    // --- scene values ---
    std::vector<std::string> _Arr_BGSprite;        // 0 buyable, 1 owned, 2 locked
    std::vector<std::string> _Arr_IconBackSprite;  // by the spoon class the item needs
    // The price band of a buyable cell and the ribbon of an owned one; may be absent.
    Node* _Gobj_PriceBand = nullptr;
    Node* _Gobj_OwnedBand = nullptr;
    // --- state ---
    const ItemInfo* _Info = nullptr;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // --- what the list asks ---
    void InitWithIndex(int position) override;  // item position + 1
    // Not while its furniture stands in the room; otherwise whenever the money reaches the price.
    bool GetIsCanUpgrade() override;
    int GetTotalCellNum() override;  // every item but the wooden spoon

    // --- set-up ---
    void Init();
    void InitButton();
    // Whether the item may be bought now; for item 46 it also writes the first open goal into the
    // requirement.
    bool CheckRequirement();
    // The text of the first missing requirement, in the order the cell names them; "" when none is missing
    // (item 46 then keeps the goal CheckRequirement wrote).
    std::string RequirementText();
    // The purchase rule for any item; for item 46 the first open goal goes into goalText.
    bool RequirementMet(const ItemInfo& item, std::string* goalText);

    // --- purchase ---
    // Opens the pop-up for this cell's item, unless a purchase or a reveal is already under way.
    void OnClicked_BuyButton();
    // Waits for the pop-up's answer, buys the item the pop-up was opened for, and sets the cell up again.
    Routine WaitAnswer(int itemIndex);
    // Pay, store as owned, refresh the marks, reveal. Refused (nothing changes) for an item already owned,
    // one whose requirements are not met, or a payment the wallet turns down.
    bool BuyItem(int itemIndex);
    bool BuyItem_Crystal(int itemIndex);

  private:
    const ItemInfo* Record(int itemIndex) const;
    bool MayBuy(const ItemInfo& item);
    // Owned now: the marks, the list and the reveal follow.
    void AfterPurchase(const ItemInfo& item);
    void SetBackground(int state);
};

}  // namespace d2g
