#pragma once
// A visitor of the room: from enough popularity on she walks about in turns of 3 to 5 seconds of walking
// and 1 to 3 seconds of standing, turns at the room's edges, and cheers when the character wins a first
// prize. The game manager decides who is shown (popularity thresholds).
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Animator;
class Image;

class Girl : public Component {
  public:
    Image* _Image = nullptr;        // the picture drawer; found on the same node when not wired
    Animator* _Animator = nullptr;  // bool "IsMove", trigger "GetPrize"; found on the same node
    // The picture facing left; facing right (mirrored) shows its copy with the suffix kMirroredSuffix.
    std::string _Sprite;
    static constexpr const char* kMirroredSuffix = "_flip";

    // --- scene values ---
    float _Float_MoveSpeed = 0.2f;  // step per walking call, world units
    float _Float_MAX_X = 90.0f;     // turning points
    float _Float_MIN_X = 6.0f;
    Vec2 _Direction{-1.0f, 0.0f};  // left or right

    // Shows the visitor and restarts her walk-and-idle routine.
    void Init();
    // The walk-and-idle routine: a tick a second, switching between walking (3..5 s) and idling (1..3 s).
    Routine RUN();
    // One walking step; called by the walking animation.
    void Move();
    // The first-prize cheer.
    void ShowPrizeAnim();
    void GetPrize() { ShowPrizeAnim(); }
    bool IsShown() const;
    bool IsMoving() const { return isMove_; }

    // Faces left (not mirrored) or right (mirrored).
    void SetFlipX(bool mirrored);
    bool FlipX() const { return mirrored_; }

    void Configure(ComponentConfig& config) override;
    // Faces left or right at random; a visitor laid out shown then starts (Init), one laid out hidden waits.
    void Wake() override;

  private:
    void SetMove(bool moving);
    bool mirrored_ = false;
    bool isMove_ = false;
};

}  // namespace d2g
