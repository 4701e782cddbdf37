#pragma once
// A cell of the spaces tab: its button takes the player to one space (the rooftop room, the Moon villa, the
// star palace). A space whose item is not owned yet lies under a lock and a cover; the cell of the space the
// player is in cannot be pressed. Target 4 stands for a space not open yet and only shows a notice.
#include "progression/Cell.h"

namespace d2g {

class Button;
class Node;

class Cell_Space : public Cell {
  public:
    static constexpr int kSpaceNotOpen = 4;
    static constexpr int kNoticeNotOpen = 7;

    Button* _Btn_Move = nullptr;  // the child "_Btn_Move" when the layout names none
    Node* _Gobj_Lock = nullptr;
    Node* _Gobj_Cover = nullptr;
    int _Int_TargetScenNum = 1;
    int _Int_RequireItemIndex = 0;  // the item that opens the target

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    void InitWithIndex(int position) override;
    bool GetIsCanUpgrade() override { return true; }
    int GetTotalCellNum() override { return 4; }
    void OnClicked_BtnMove();
};

}  // namespace d2g
