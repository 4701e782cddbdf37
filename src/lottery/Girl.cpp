/*
 * Splits walking into timing and steps: RUN counts seconds and switches the animator's "IsMove"
 * flag, while Move, bound to the animator's "Move" event, changes the position. The direction and
 * the mirrored picture are changed together, so she faces the way she walks.
 */
#include "lottery/Girl.h"

#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace d2g {

void Girl::Configure(ComponentConfig& config) {
    config.Ref("_Image", _Image);
    config.Ref("_Animator", _Animator);
    config.Get("_Sprite", _Sprite);
    config.Get("_Float_MoveSpeed", _Float_MoveSpeed);
    config.Get("_Float_MAX_X", _Float_MAX_X);
    config.Get("_Float_MIN_X", _Float_MIN_X);
}

void Girl::Wake() {
    if (!_Image) _Image = node().GetComponentInChildren<Image>();
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    // The base picture name must be known before SetFlipX below, which changes no picture while
    // _Sprite is empty.
    if (_Image && _Sprite.empty()) _Sprite = _Image->Picture();
    if (_Animator) _Animator->BindEvent("Move", [this] { Move(); });
    const bool right = scene().random().Range(0, 2) == 1;
    SetFlipX(right);
    _Direction = {right ? 1.0f : -1.0f, 0.0f};
    // A visitor laid out hidden waits for the game manager to bring her (popularity); one laid out shown
    // starts walking at once.
    if (node().ActiveSelf()) Init();
}

void Girl::Init() {
    node().SetActive(true);
    // Init may be called again; without this stop, two RUN routines would switch the same flag.
    StopAllRoutines();
    StartRoutine("RUN", RUN());
}

void Girl::SetMove(bool moving) {
    isMove_ = moving;
    if (_Animator) _Animator->SetBool("IsMove", moving);
}

Routine Girl::RUN() {
    Random& random = scene().random();
    int count = random.Range(3, 6);
    SetMove(true);
    for (;;) {
        // A count of 3 is used up by the passes at 0, 1 and 2 seconds, and the pass at 3 seconds
        // switches the state and draws a new count.
        if (count <= 0) {
            if (isMove_) {
                SetMove(false);
                count = random.Range(1, 4);
            } else {
                SetMove(true);
                count = random.Range(3, 6);
            }
        }
        --count;
        co_await WaitSeconds{1.0};
    }
}

void Girl::Move() {
    Vec2& p = node().position;
    // The edge is tested before the step, so she may pass it by less than one step: with an edge
    // of 90 and a step of 0.2 she goes from 89.9 to 90.1, and the next call turns her back to
    // 89.9.
    if (p.x >= _Float_MAX_X) {
        _Direction = {-1.0f, 0.0f};
        SetFlipX(false);
    } else if (p.x <= _Float_MIN_X) {
        _Direction = {1.0f, 0.0f};
        SetFlipX(true);
    }
    p = {p.x + _Direction.x * _Float_MoveSpeed, p.y};
}

void Girl::ShowPrizeAnim() {
    if (_Animator) _Animator->SetTrigger("GetPrize");
}

bool Girl::IsShown() const {
    return node().ActiveSelf();
}

void Girl::SetFlipX(bool mirrored) {
    mirrored_ = mirrored;
    // The name is built from the base picture each time, so suffixes cannot pile up.
    if (_Image && !_Sprite.empty()) _Image->SetPicture(mirrored ? _Sprite + kMirroredSuffix : _Sprite);
}

}  // namespace d2g
