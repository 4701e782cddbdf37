#pragma once
// The character in the room who does the scratching. It wears the look of its spoon class (limited by what
// the space can show), feeds its animation with the fever gauge, flickers a flame around itself while fever
// runs, walks to and fro when its animation asks, and jumps for joy at a first prize while the visitors
// cheer. It decides nothing about money.
//
// The node carrying this component is the walking actor; its child `_PlayerSprite` shows the look and
// `_FeverSprite` the flame. The animation (an Animator on the same node) calls StartMove, EndMove,
// InitPlayerSprite and PlayerFirstPrizeSFX by name and reads "SpoonIndex", "Count" and "FirstPrize"; the item
// reveal fires "ChangeSpoon" on it.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Animator;
class Comment_Player;
class FeverGauge;
class Girl;
class Image;
class SoundControl;

class Player : public Component {
  public:
    // Offset of the picture while it faces right, so that the mirrored figure keeps its place.
    static constexpr float kMirroredOffsetX = 1.7f;
    // Suffix of the right-facing copy of a look or flame picture.
    static constexpr const char* kMirroredSuffix = "_flip";

    // --- references; found in the scene at wake when the layout does not name them ---
    Comment_Player* _Comment = nullptr;
    SoundControl* _SoundControl = nullptr;
    FeverGauge* _FeverGauge = nullptr;
    Image* _PlayerSprite = nullptr;
    Image* _FeverSprite = nullptr;
    Animator* _Animator = nullptr;
    std::vector<Girl*> _Arr_Girl;  // the visitors who cheer; every visitor of the scene when not named

    // --- scene values ---
    std::vector<std::string> _Arr_BasicSprite;  // still look per spoon look 0..7
    std::vector<std::string> _Arr_FeverSprite;  // flame frames (a list, or a sheet path in the layout)
    float _Float_MoveSpeed = 0.25f;             // world units per frame
    float _Float_Max_x = 88.0f;
    float _Float_Min_x = 8.0f;
    int _Int_FeverFrameCount = 3;  // frames a flame picture is held, minus one

    // --- state ---
    Vec2 _Direction{-1.0f, 0.0f};
    bool IsMove = false;

    // The look a spoon class shows in a space: the room of space 1 goes up to look 5, the Moon villa to 6.
    static int LookForSpace(int spoonClass, int space);
    // Flame scale for a gauge value: 30 at 700 and one more for each 30 points above (integer arithmetic).
    static int FlameScale(int gauge);

    // Sets the look for the spoon class and restarts the character.
    void InitPlayer(int spoonClass);
    // The per-frame routine: gauge to the animation, the flame, the walk. It does not scratch.
    Routine Scratch();
    // One walking step, turning at the bounds.
    void Move();
    // Called by the animation.
    void StartMove();
    void EndMove();
    void InitPlayerSprite();
    void PlayerFirstPrizeSFX();
    // The first-prize jump, with the shown visitors cheering along.
    void GetFirstPrize();

    bool IsMirrored() const { return mirrored_; }
    int FlamePictureIndex() const { return flameIndex_; }

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void Start() override;

  private:
    void ShowLook();
    void SetMirrored(bool mirrored);

    bool mirrored_ = false;
    int flameIndex_ = 0;  // next flame frame
    bool namedGirls_ = false;
};

}  // namespace d2g
