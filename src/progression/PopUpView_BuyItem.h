#pragma once
// The purchase pop-up of an item: its icon, the stat bonuses it brings (one slot per positive bonus, in the
// order intelligence, luck, mood, popularity, willpower) or, for a spoon, the line about moving up, and two
// prices, money and gems. It lies on the pop-up stack while shown, so the back key closes it; a close without
// an answer buys nothing. The cell that opened it waits for GetAnswerIndex.
//
// The component sits on the pop-up's root node, a veil over the whole screen that keeps taps off the list
// beneath: only one cell can wait for an answer at a time.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "progression/ItemInfo.h"

namespace d2g {

class Button;
class GameManager;
class Image;
class Node;
class Text;

class PopUpView_BuyItem : public Component {
  public:
    // Answers.
    static constexpr int kNoAnswer = -1;
    static constexpr int kAnswerMoney = 0;
    static constexpr int kAnswerGem = 1;
    static constexpr int kAnswerClosed = 2;
    // Stats by their number in the sprite and colour arrays.
    static constexpr int kStatInt = 0;
    static constexpr int kStatLuk = 1;
    static constexpr int kStatMood = 2;
    static constexpr int kStatPop = 3;
    static constexpr int kStatWill = 4;
    static constexpr int kStatCount = 5;
    static constexpr int kTextUnit = 4;  // size unit of the spoon line's font adaptation
    static constexpr int kNameUnit = 6;
    static constexpr const char* kTitle = "BUY ITEM";

    // --- references ---
    GameManager* _GameManager = nullptr;
    Text* _Text_Title = nullptr;
    Text* _Text_CostMoney = nullptr;
    Text* _Text_CostCrystal = nullptr;
    Text* _Text_Discription = nullptr;
    Image* _Image_ItemIcon = nullptr;
    Text* _Text_ItemName = nullptr;  // the item's name; may be absent
    Button* _Btn_BuyMoney = nullptr;
    Button* _Btn_BuyGem = nullptr;
    Button* _Btn_Close = nullptr;
    // --- scene values: entry k of these two belongs to stat k ---
    std::vector<std::string> _Arr_StatsSprite;
    std::vector<Color> _Arr_StatsColor;
    // --- slots, filled in order ---
    std::vector<Node*> _Arr_StatsPanel;
    std::vector<Image*> _Arr_StatsImage;
    std::vector<Text*> _Arr_StatsText;
    float _Float_TextAnimDuration = 0.0f;
    // --- state ---
    ItemInfo _Info;
    int _Int_AnswerIndex = kNoAnswer;

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    // While shown, the price buttons follow the wallet: money earned meanwhile makes a price payable.
    void Update() override;

    // --- showing ---
    void InitWithItem(const ItemInfo& record);
    void ShowPopUpView();   // onto the pop-up stack
    void ClosePupUpView();  // off the stack (when it is on top) and hidden
    int GetAnswerIndex() const { return _Int_AnswerIndex; }
    bool IsShown() const;
    // Counts the showings, so that a cell waiting for an answer knows the pop-up it opened from a later one.
    int Session() const { return session_; }

    // --- buttons ---
    void OnClicked_BuyWithMoney();
    void OnClicked_BuyWithCrystal();
    void OnClicked_CloseButton();

    // Number of stat slots the shown item fills (0 for a spoon).
    int FilledSlots() const { return filled_; }

  private:
    void InitPriceButtons();
    void Answer(int answer);
    int filled_ = 0;
    int session_ = 0;
};

}  // namespace d2g
