/*
 * Shows remarks through two routines: Run starts a ShowText every _Float_MinTime seconds, and
 * ShowText gets one text from PickText, opens the bubble and repositions it each frame through
 * FollowPlayer. The keys still unused in the round sit in _List_CommentKey, which PickText drains
 * and refills through InitCommentKeyList. Wake only fills in unwired references and hides the
 * bubble, so nothing is said until InitComment starts Run.
 */
#include "lottery/Comment_Player.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "shell/LanguageControl.h"

namespace d2g {

namespace {
constexpr float kPopSeconds = 0.22f;   // the bubble pops in
constexpr float kFadeSeconds = 0.25f;  // and fades at the end of its time
constexpr float kEdgeMargin = 8.0f;    // the bubble stays this far inside the room
}  // namespace

void Comment_Player::Configure(ComponentConfig& config) {
    config.RefNode("_CommentUI", _CommentUI);
    config.Ref("_GameManager", _GameManager);
    config.Ref("_LanguageControl", _LanguageControl);
    config.RefNode("_Tr_Player", _Tr_Player);
    config.RefNode("_Rtr_This", _Rtr_This);
    config.Ref("_Text_Comment", _Text_Comment);
    config.Get("_Int_MaxNumOfPublicComment", _Int_MaxNumOfPublicComment);
    config.Get("_Arr_MaxNumOfComment", _Arr_MaxNumOfComment);
    config.Get("_Float_MinTime", _Float_MinTime);
    config.Get("_Float_DisappearTime", _Float_DisappearTime);
    config.Get("_Vec2_Offset", _Vec2_Offset);
}

void Comment_Player::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_LanguageControl) _LanguageControl = LanguageControl::Instance(scene());
    if (!_Rtr_This) _Rtr_This = _CommentUI;
    if (_CommentUI) _CommentUI->SetActive(false);
}

void Comment_Player::InitComment() {
    // Stopping ShowText halfway would leave its bubble on screen, so the bubble and the stored
    // text are reset by hand right after.
    StopAllRoutines();
    if (_CommentUI) _CommentUI->SetActive(false);
    shownText_.clear();
    _Int_SpoonIndex = _GameManager ? _GameManager->_Int_SpoonIndex : 0;
    InitCommentKeyList();
    // PickText uses this full round size to limit its tries, so it is taken here, before any key
    // has been drawn.
    _Int_NumOfComment = static_cast<int>(_List_CommentKey.size());
    StartRoutine("Run", Run());
}

void Comment_Player::InitCommentKeyList() {
    _List_CommentKey.clear();
    for (int i = 0; i < _Int_MaxNumOfPublicComment; ++i) _List_CommentKey.push_back("P_" + std::to_string(i));
    const int spoon = _Int_SpoonIndex;
    // A spoon index outside the array adds no remarks of its own, leaving just the public ones.
    // Spoon 2 with three remarks adds "2_0", "2_1" and "2_2", which PickText looks up as
    // "COMMENT_2_0" and so on.
    const int own = spoon >= 0 && spoon < static_cast<int>(_Arr_MaxNumOfComment.size())
                        ? _Arr_MaxNumOfComment[static_cast<size_t>(spoon)]
                        : 0;
    for (int i = 0; i < own; ++i) _List_CommentKey.push_back(std::to_string(spoon) + "_" + std::to_string(i));
}

Routine Comment_Player::Run() {
    // The wait comes before the loop so that a restart is not followed by a remark at once.
    co_await WaitSeconds{_Float_MinTime};
    for (;;) {
        StartRoutine("ShowText", ShowText());
        co_await WaitSeconds{_Float_MinTime};
    }
}

std::string Comment_Player::PickText() {
    if (!_LanguageControl) return {};
    Random& random = scene().random();
    // A key without a text is used up and the next one tried at once, for at most the keys left in this
    // round and one whole round more: a language without any remark shows nothing until the next time.
    int limit = -1;
    for (int tries = 0;; ++tries) {
        if (_List_CommentKey.empty()) {
            InitCommentKeyList();
            if (_List_CommentKey.empty()) return {};
        }
        // Set once, on the first pass and after a possible refill: with 3 keys left and 10 in a
        // round, at most 13 keys are tried.
        if (limit < 0) limit = static_cast<int>(_List_CommentKey.size()) + _Int_NumOfComment;
        if (tries >= limit) return {};
        const int pick = random.Range(0, static_cast<int>(_List_CommentKey.size()));
        const std::string key = _List_CommentKey[static_cast<size_t>(pick)];
        // The key is removed before its text is looked up, so a key without a text cannot be drawn
        // again in this round.
        _List_CommentKey.erase(_List_CommentKey.begin() + pick);
        const std::string* text = _LanguageControl->FindText("COMMENT_" + key);
        if (text && !text->empty()) return *text;
    }
}

Routine Comment_Player::ShowText() {
    std::string text = PickText();
    if (text.empty() || !_CommentUI) co_return;
    shownText_ = std::move(text);
    if (_Text_Comment) _Text_Comment->SetText(shownText_);
    _CommentUI->SetActive(true);
    const double start = scene().Time().time;
    Tween<float> pop{0.6f, 1.0f, kPopSeconds, Ease::OutBack};
    for (;;) {
        const double elapsed = scene().Time().time - start;
        // Leaving here keeps the remaining time below from going negative, and with it the alpha.
        if (elapsed > _Float_DisappearTime) break;
        pop.Step(static_cast<float>(scene().Time().deltaTime));
        _CommentUI->scale = {pop.Value(), pop.Value()};
        // Full opacity until the last quarter second, then a linear fade: 0.1 s left gives 0.1 /
        // 0.25 = 0.4.
        const double left = _Float_DisappearTime - elapsed;
        _CommentUI->alpha = left < kFadeSeconds ? static_cast<float>(left / kFadeSeconds) : 1.0f;
        FollowPlayer();
        co_await NextFrame{};
    }
    _CommentUI->SetActive(false);
    _CommentUI->alpha = 1.0f;
    shownText_.clear();
}

void Comment_Player::FollowPlayer() {
    if (!_Rtr_This) return;
    Vec2 world;
    if (_Tr_Player)
        world = _Tr_Player->WorldPosition();
    else if (_GameManager)
        world = _GameManager->GetPlayerPosition().XY();
    else
        return;
    Scene& s = scene();
    // The offset is added after the projection, so the bubble's distance from the character is in
    // canvas units and does not depend on the camera.
    Vec2 canvas = s.camera().WorldToCanvas(world, s.CanvasSize()) + _Vec2_Offset;
    RectF area =
        _Rtr_This->Parent() ? _Rtr_This->Parent()->Rect() : RectF{0, 0, s.CanvasSize().x, s.CanvasSize().y};
    // The bubble stays inside the room; its tail keeps pointing at the character.
    const RectLayout& l = _Rtr_This->layout;
    const float half = (l.offsetMax.x - l.offsetMin.x) * 0.5f;
    float x = canvas.x - area.x;
    // std::clamp needs its lower bound not above the upper one, so an area too narrow for bubble
    // and margins keeps the plain x. With a width of 400 and a half width of 100, x is held
    // between 108 and 292.
    float clamped = area.w > 2.0f * (half + kEdgeMargin)
                        ? std::clamp(x, half + kEdgeMargin, area.w - half - kEdgeMargin)
                        : x;
    _Rtr_This->position = {clamped, canvas.y - area.y};
    // The tail moves by what the clamp took away, up to 70% of the half width. In the same example
    // a character at x 50 puts the bubble at 108 and the tail at -58.
    if (Node* tail = _Rtr_This->Find("Tail"))
        tail->position.x = std::clamp(x - clamped, -half * 0.7f, half * 0.7f);
}

bool Comment_Player::IsShowing() const {
    return _CommentUI && _CommentUI->ActiveSelf();
}

}  // namespace d2g
