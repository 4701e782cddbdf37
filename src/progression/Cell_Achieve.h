#pragma once
// A cell of the achievements shelf: one item, its name once owned, the scene's requirement line while not.
// The achievements are not open yet, so the cell always lies under its cover and its button only clicks.
#include <string>
#include <vector>

#include "progression/Cell.h"

namespace d2g {

class Button;
class GameManager;
class Image;
class Node;
class Text;
struct ItemInfo;

class Cell_Achieve : public Cell {
  public:
    static constexpr int kNameFontUnit = 6;

    GameManager* _GameManager = nullptr;
    Text* _Text_Name = nullptr;
    Button* _Btn_Reward = nullptr;
    Text* _Text_Requirement = nullptr;
    Image* _Image_BG = nullptr;
    Image* _Image_IconBack = nullptr;
    Image* _Image_Icon = nullptr;
    Node* _Gobj_Cover = nullptr;
    std::vector<std::string> _Arr_BGSprite;        // 1: owned, 2: not owned
    std::vector<std::string> _Arr_IconBackSprite;  // by spoon class
    const ItemInfo* _Info = nullptr;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    void InitWithIndex(int position) override;
    void Init();
    void InitButton();
    bool CheckRequirement() { return false; }
    void OnClicked_RewardButton();
};

}  // namespace d2g
