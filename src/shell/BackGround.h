#pragma once
// The room behind everything, one picture per spoon class: the rooftop room from shabby to rich in space 1,
// the Moon villa in space 2, the star palace in space 3. Each space has pictures only up to the class it can
// show; the first room has a Korean variant ("0_KR").
#include <string>

#include "engine/Component.h"

namespace d2g {

class GameManager;
class Image;

class BackGround : public Component {
  public:
    static constexpr const char* kKoreanSuffix = "_KR";

    // --- references and scene values ---
    GameManager* _GameManager = nullptr;
    Image* _SpriteRenderer = nullptr;  // the image on this node when not named
    std::string _Str_Path;             // resource path prefix ("Sprite/BackGround/Space1/")

    int _Int_Index = -1;  // picture shown; -1 until the first one is chosen

    // The picture a spoon class shows in a space: space 1 goes up to 5, space 2 up to 6.
    static int IndexForSpace(int index, int space);

    void InitBackGroundSpriteWithIndex(int index);

    void Configure(ComponentConfig& config) override;
    void Wake() override;
};

}  // namespace d2g
