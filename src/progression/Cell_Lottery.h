#pragma once
// A row of the lottery tab: one lottery of the catalogue with its name, level, first prize, what the next
// level adds to the first prize, and the price of that level. Its upgrade button buys the next level; level 0
// is locked, and unlocking is offered only once the lottery's required item is owned and the lottery before
// it has reached its top level (until then a cover lies over the row). Every purchase makes the bought
// lottery the one on the ticket.
//
// A purchase is a check then an apply: the cell first refreshes itself from the stored level, and pays only
// when the same test that makes its button usable still holds, so a stale tap, a second quick tap or a tap on
// a covered or finished row buys nothing.
#include <string>
#include <vector>

#include "progression/Cell.h"

namespace d2g {

class Button;
class Image;
class Node;
class Tap;
class Text;
struct LotteryInfo;

class Cell_Lottery : public Cell {
  public:
    // Size unit of the name's font adaptation.
    static constexpr int kNameFontUnit = 4;

    Tap* _Tap = nullptr;  // the list that owns the cell; the parent list when the layout names none
    Text* _Text_Level = nullptr;
    Text* _Text_Name = nullptr;
    Text* _Text_Cost = nullptr;
    Text* _Text_1stPrize = nullptr;
    Text* _Text_MPSInc = nullptr;
    Button* _Btn_Upgrade = nullptr;
    Image* _Image_Frame = nullptr;
    Image* _Image_Icon = nullptr;
    Node* _Gmobj_Cover = nullptr;               // over a locked row that cannot be unlocked yet
    std::vector<std::string> _Arr_FrameSprite;  // frame picture per ticket type
    LotteryInfo* _info = nullptr;               // the record shown; null before the first fill
    int _Int_Level = 0;
    int _Int_MaxLevel = 0;
    int _Int_LotteryIndex = 0;
    double _Double_Cost = 0.0;
    bool _IsActive = false;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // --- what the list asks ---
    void InitWithIndex(int position) override;
    bool GetIsCanUpgrade() override;
    int GetTotalCellNum() override;

    // --- showing ---
    // Everything shown, from the record and the stored level.
    void Init();
    // Uncovers (true) or covers (false) the row.
    void SetEnable(bool value);
    void InitButton();
    bool GetIsActive() const { return _IsActive; }
    int GetLevel() const { return _Int_Level; }
    double GetCost() const { return _Double_Cost; }  // price of the next level as last shown

    // --- buying ---
    void OnClickedUpgrade();

    // The texts of a row, apart from the widgets so that they can be checked on their own.
    static std::string LevelText(int level);
    static std::string FirstPrizeText(const LotteryInfo& record, int level);
    static std::string GainText(const LotteryInfo& record, int level);
    // Whether a locked lottery may be unlocked now: its item owned and the lottery before it at the top.
    bool CanUnlock() const;
};

}  // namespace d2g
