#pragma once
// A cell of the friend tab: one friend type with its ladder of classes. It shows the highest class the player
// has, its level and income, and sells the next step: the first hire (buy), a level-up (upgrade) or the next
// class (class-up). While the type or its next class needs a better spoon it names that spoon.
//
// The class list is scene data: "_Arr_FriendInfo" lists the friend indexes of the type, class 0 first
// (e.g. [0, 4, 8, 12] for the dogs). A first hire and every class-up open the friend reveal, which sets the
// room's actors up again when it closes; a level-up sets them up at once.
#include <string>
#include <vector>

#include "progression/Cell.h"

namespace d2g {

class Button;
class GetFriendView;
class Image;
class Tap;
class Text;
struct FriendInfo;

class Cell_Friend : public Cell {
  public:
    GetFriendView* _GetFriendView = nullptr;         // found in the scene when the layout names none
    std::vector<const FriendInfo*> _Arr_FriendInfo;  // by class, resolved from the friend indexes given
    Tap* _Tap = nullptr;
    Text* _Text_Cost = nullptr;
    Button* _Btn_Buy = nullptr;
    Image* _Image_BtnBuy = nullptr;
    Button* _Btn_Upgrade = nullptr;
    Image* _Image_BtnUpgrade = nullptr;
    Button* _Btn_ClassUp = nullptr;
    Image* _Image_BtnClassUp = nullptr;
    Text* _Text_Name = nullptr;
    Text* _Text_Income = nullptr;
    Text* _Text_Level = nullptr;
    Text* _Text_IncMPS = nullptr;
    Text* _Text_Unlock = nullptr;
    Image* _Imgae_BG = nullptr;
    Image* _image_Icon = nullptr;
    std::vector<Image*> _Arr_StarImage;  // star c - 1 stands for class c
    std::string _Sprite_StartOff;
    std::string _Sprite_StartON;
    std::string _Sprite_Back;
    std::string _Sprite_BackLocked;

    int _Int_Class = 0;
    int _Int_Level = 0;
    double _Double_Cost = 0.0;  // price of the next step, 0 when nothing is left
    const FriendInfo* _info = nullptr;

    // --- what the lists ask ---
    // The cell keeps its own friend type whatever position it is given.
    void InitWithIndex(int position) override;
    bool GetIsCanUpgrade() override;
    int GetTotalCellNum() override { return 4; }

    // --- set-up ---
    void Init();
    void InitButton();

    // --- purchases ---
    void OnClicked_Upgrade();  // the buy and the upgrade buttons
    void OnClicked_ClassUp();

    // Alpha 1 for a pressable button's image, 0.3 otherwise; the colour stays.
    static void SetImageAlpaValue(Image* image, bool pressable);

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // The fixed level text of a locked type, whatever its top level.
    static constexpr const char* kLockedLevelText = "Lv 0/50";
    static constexpr int kUnlockFontUnit = 2;

  private:
    // The class list from the friend indexes of the layout, unless one was set in code; entries that are
    // not a ladder of one type are dropped with a warning.
    void ResolveClasses();
    int SpoonClass() const;
    // "[UNLOCK] " and the name of the spoon a class needs, shown.
    void ShowUnlock(int spoonClass);
    std::vector<int> classIndexes_;
    bool resolved_ = false;
};

}  // namespace d2g
