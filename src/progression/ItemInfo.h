#pragma once
// One item of the catalogue: a spoon or a piece of furniture, bought once with money or gems, with purchase
// requirements, its furniture picture and a bonus to the five stats while owned. Ownership is stored per item
// ("KEY_2" + index as 1). Spoon classes 1 to 7 come from items 5, 11, 18, 26, 36, 46 and 57.
#include <string>

namespace d2g {

struct ItemInfo {
    int _Int_Index = 0;        // position in the catalogue; suffix of "KEY_2" and "ITEM_"
    int _Int_ObjectIndex = 0;  // furniture actor that shows it; object 0 is the spoon in the hand
    double _Double_Cost = 0.0;
    int _Int_CrystalCost = 0;          // price in gems
    int _Int_SpoonIndex = 0;           // spoon class it grants; 0 for furniture
    int _Int_RequirementItem = -1;     // item owned first; -1 none
    int _Int_RequirementLottery = -1;  // lottery that must stand at its highest level; -1 none
    int _Int_RequireSpoonIndex = 0;    // spoon class needed; also the icon background of its cell
    int _Int_RequirePop = 0;           // popularity needed; 0 or less none
    int _Int_SpriteIndex = 0;          // kept with the record; nothing reads it
    int _Int_ObjectCount = 1;          // copies of the furniture picture shown
    float _Float_IconScale = 1.0f;     // icon scale in its cell
    std::string _Sprite_Item;          // furniture and icon
    std::string _Sprite_SubItem;       // drawn with each copy where the actor has a second renderer
    int _Int_Luk = 0;
    int _Int_Int = 0;
    int _Int_Will = 0;
    int _Int_Mood = 0;
    int _Int_Pop = 0;
};

}  // namespace d2g
