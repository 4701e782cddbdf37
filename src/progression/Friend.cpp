#include "progression/Friend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/Util.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"
#include "progression/FriendInfo.h"

namespace d2g {
namespace {

constexpr int kFeverDraws = 1000;  // the chance is counted in thousandths
constexpr float kMoodFeverShare = 0.05f;
constexpr float kStepAside = 5.0f;  // world units of MoveLeft

double GameSeconds(const Scene& scene) {
    return scene.engine().Time().time;
}

}  // namespace

// --- set-up ---

void Friend::Configure(ComponentConfig& config) {
    config.Get("_Int_IncomeTextFrame", _Int_IncomeTextFrame);
    config.Ref("_GameManager", _GameManager);
    config.RefNode("_Tr_Friend", _Tr_Friend);
    config.Ref("_SpriteRenderer", _SpriteRenderer);
    config.RefNode("_Gobj_Fever", _Gobj_Fever);
    config.Ref("_Text_Income", _Text_Income);
    config.RefNode("_Rtr_Income", _Rtr_Income);
    config.Get("_Float_IncomeTextSpeed", _Float_IncomeTextSpeed);
    config.Ref("_Animator", _Animator);
    if (config.Has("_FloatOrigin_X")) {
        config.Get("_FloatOrigin_X", _FloatOrigin_X);
        originXSet_ = true;
    }
}

void Friend::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_Tr_Friend) _Tr_Friend = &node();
    if (!_SpriteRenderer) {
        Node* body = node().Find("Body");
        _SpriteRenderer = body ? body->GetComponent<Image>() : node().GetComponentInChildren<Image>();
    }
    if (!_Text_Income) _Text_Income = node().GetComponentInChildren<Text>();
    if (!_Rtr_Income && _Text_Income) _Rtr_Income = &_Text_Income->node();
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    if (!originXSet_) _FloatOrigin_X = _Tr_Friend->position.x;
    if (_Rtr_Income) _Vector3_IncomeTextOriginPos = _Rtr_Income->position;
    if (_Animator) {
        _Animator->BindEvent("ShowIncomeText", [this] { ShowIncomeText(); });
        _Animator->BindEvent("MoveLeft", [this] { MoveLeft(); });
        _Animator->BindEvent("MoveRight", [this] { MoveRight(); });
    }
    // Empty until the game manager hands the actor a hired friend.
    SetSpriteShown(false);
    if (_Gobj_Fever) _Gobj_Fever->SetActive(false);
    ResetIncomeText();
}

void Friend::InitWithInfo(const FriendInfo* record) {
    if (!record) {
        StopAllRoutines();
        _Info = nullptr;
        _Int_Level = 0;
        _Int_Class = -1;
        _Double_MPS = 0.0;
        _Double_Income = 0.0;
        _IstAnimating = false;
        fastCycle_ = false;
        SetSpriteShown(false);
        if (_Gobj_Fever) _Gobj_Fever->SetActive(false);
        ResetIncomeText();
        return;
    }
    // A lower class never replaces a higher one, not even its level.
    if (record->_Int_Class < _Int_Class) return;

    if (record != _Info) {
        _Info = record;
        _Int_Class = record->_Int_Class;
        if (_SpriteRenderer) _SpriteRenderer->SetPicture(record->_Srite_Basic);
        SetSpriteShown(true);
        if (_Animator) {
            _Animator->SetInteger("Class", _Int_Class);
            _Animator->Play("Empty");
        }
        // A new class starts from a fresh cycle; a running income text goes with the old one.
        StopAllRoutines();
        _IstAnimating = false;
        ResetIncomeText();
        Init();
        StartRoutine(kRunRoutine, Run());
        return;
    }
    // The same friend again: a level-up goes on with the running cycle. A reveal may have taken the
    // picture away meanwhile; the friend is back once it ends.
    SetSpriteShown(true);
    Init();
}

void Friend::Init() {
    if (!_Info || !_GameManager) return;
    _Int_Level = _GameManager->LoadFriendLevel(_Info->_Int_Index);
    _Double_MPS = _Info->_Double_BaseMPS * std::pow(_Info->_Double_BaseRate, _Int_Level - 1.0);
    _Double_Income = _Double_MPS * _Info->_Double_WorkDuration;
}

// --- work ---

int Friend::FeverChance(const FriendInfo& record, int mood) {
    // The mood's share is taken in single precision and cut to a whole number: 19 adds nothing, 20 adds 1.
    long long moodShare = static_cast<long long>(std::trunc(static_cast<float>(mood) * kMoodFeverShare));
    long long chance = static_cast<long long>(record._Int_FeverChance) + moodShare;
    return static_cast<int>(std::clamp<long long>(chance, INT_MIN, INT_MAX));
}

Routine Friend::Run() {
    for (;;) {
        const FriendInfo* info = _Info;
        if (!info) co_return;
        double start = GameSeconds(scene());
        int mood = _GameManager ? _GameManager->GetMood() : 0;
        double duration = info->_Double_WorkDuration;
        fastCycle_ = scene().random().Range(0, kFeverDraws) < FeverChance(*info, mood);
        if (fastCycle_) duration *= 0.5;
        if (_Gobj_Fever) _Gobj_Fever->SetActive(fastCycle_);

        // Checked every 0.05 s of game time; at least one wait, so that no cycle pays within its own frame.
        do {
            co_await WaitSeconds{kPollSeconds};
        } while (GameSeconds(scene()) - start < duration);

        if (_Text_Income) _Text_Income->SetText("+ " + Util::GetMoenyString(_Double_Income));
        if (_Gobj_Fever) _Gobj_Fever->SetActive(false);
        fastCycle_ = false;
        _IstAnimating = true;
        // The prize animation starts the income text; an actor without one shows the text at once rather
        // than stopping work for good.
        std::string prize = "GetPrize_" + std::to_string(_Int_Class);
        if (!_Animator || !_Animator->HasState(prize) || !_Animator->Play(prize)) ShowIncomeText();

        while (_IstAnimating) co_await NextFrame{};

        // Fast or not, a cycle pays the same.
        if (_GameManager) _GameManager->AddMoney(_Double_Income);
    }
}

void Friend::ShowIncomeText() {
    StartRoutine(kIncomeRoutine, IncomeTextAnim());
}

Routine Friend::IncomeTextAnim() {
    int half = _Int_IncomeTextFrame / 2;
    if (!_Rtr_Income || !_Text_Income || half <= 0) {
        if (_Rtr_Income) _Rtr_Income->SetActive(false);
        _IstAnimating = false;
        co_return;
    }
    Node& text = *_Rtr_Income;
    // The text floats from the friend's own place; the speed is given on the screen, so a text in the room
    // (world units) converts it through the camera.
    float rise = _Float_IncomeTextSpeed;
    if (text.IsWorld()) {
        Scene& s = scene();
        float zoom = s.camera().Zoom(s.CanvasSize());
        rise = zoom > 0.0f ? rise / zoom : 0.0f;
    } else {
        rise = -rise;  // the canvas grows downward
    }
    text.position = _Vector3_IncomeTextOriginPos;
    Color color = _Text_Income->color;
    float alpha = 0.0f;
    color.a = alpha;
    _Text_Income->color = color;
    text.SetActive(true);

    const float step = 1.0f / static_cast<float>(half);
    for (int i = 0; i < half; ++i) {
        text.position.y += rise;
        alpha = std::min(1.0f, alpha + step);
        color.a = alpha;
        _Text_Income->color = color;
        co_await NextFrame{};
    }
    for (int i = 0; i < half; ++i) {
        text.position.y -= rise;
        alpha = std::max(0.0f, alpha - step);
        color.a = alpha;
        _Text_Income->color = color;
        co_await NextFrame{};
    }
    text.SetActive(false);
    _IstAnimating = false;
}

void Friend::MoveLeft() {
    if (_Tr_Friend) _Tr_Friend->position.x = _FloatOrigin_X - kStepAside;
}

void Friend::MoveRight() {
    if (_Tr_Friend) _Tr_Friend->position.x = _FloatOrigin_X;
}

// --- what the cells and totals read ---

bool Friend::GetIsCanUpgrade() {
    return _GameManager && _GameManager->GetMoney() >= GetCost();
}

double Friend::GetCost() {
    return _Info ? _Info->GetCostWithLevel(_Int_Level) : 0.0;
}

bool Friend::IsSpriteShown() const {
    if (!_SpriteRenderer) return false;
    if (&_SpriteRenderer->node() != &node()) return _SpriteRenderer->node().ActiveSelf();
    return _SpriteRenderer->color.a > 0.0f;
}

void Friend::SetSpriteShown(bool shown) {
    if (!_SpriteRenderer) return;
    // The picture lives on its own node, so the income text beside it stays free to show.
    if (&_SpriteRenderer->node() != &node()) {
        _SpriteRenderer->node().SetActive(shown);
        return;
    }
    Color color = _SpriteRenderer->color;
    color.a = shown ? 1.0f : 0.0f;
    _SpriteRenderer->color = color;
}

void Friend::ResetIncomeText() {
    if (_Text_Income) {
        Color color = _Text_Income->color;
        color.a = 0.0f;
        _Text_Income->color = color;
    }
    if (_Rtr_Income) _Rtr_Income->position = _Vector3_IncomeTextOriginPos;
}

}  // namespace d2g
