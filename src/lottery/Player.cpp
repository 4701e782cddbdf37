/*
 * Runs the room character from two sides: a per-frame routine passes the fever gauge to the
 * animator, updates the flame and takes walking steps, while animation events switch walking on
 * and off and reset the look. The animator's "SpoonIndex" holds the current look, so ShowLook
 * reads it back from there instead of keeping a copy. Wake binds the events, and InitPlayer then
 * sets the look and starts the routine; it can be called again at any later change of spoon class.
 */
#include "lottery/Player.h"

#include <string>

#include "core/FeverGauge.h"
#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "lottery/Comment_Player.h"
#include "lottery/Girl.h"

namespace d2g {
namespace {

// A list of pictures from the layout: a list of resource paths, or one sheet path for all its pictures.
void ReadPictures(ComponentConfig& config, const char* key, std::vector<std::string>& out) {
    // A missing key leaves the list as it was.
    if (!config.Has(key)) return;
    if (config.Data().at(key).is_string()) {
        std::string sheet;
        config.Get(key, sheet);
        out = config.node().scene().engine().resources().SheetFrames(sheet);
        return;
    }
    config.Get(key, out);
}

}  // namespace

int Player::LookForSpace(int spoonClass, int space) {
    if (spoonClass < 0) return 0;
    // Class 7 shows look 5 in space 1, look 6 in space 2 and look 7 elsewhere.
    if (space == 1 && spoonClass >= 6) return 5;
    if (space == 2 && spoonClass >= 6) return 6;
    return spoonClass;
}

int Player::FlameScale(int gauge) {
    // A gauge of 760 gives 60 / 30 + 30 = 32; 690 still gives 30, because -10 / 30 truncates to 0.
    return (gauge - 700) / 30 + 30;  // truncates toward zero, like the gauge's own arithmetic
}

void Player::Configure(ComponentConfig& config) {
    config.Ref("_Comment", _Comment);
    config.Ref("_FeverGauge", _FeverGauge);
    config.Ref("_PlayerSprite", _PlayerSprite);
    config.Ref("_FeverSprite", _FeverSprite);
    config.Ref("_Animator", _Animator);
    // Remembers that the key was present, so a list deliberately left empty is not filled with
    // every visitor in Wake.
    namedGirls_ = config.Has("_Arr_Girl");
    config.RefList("_Arr_Girl", _Arr_Girl);
    ReadPictures(config, "_Arr_BasicSprite", _Arr_BasicSprite);
    ReadPictures(config, "_Arr_FeverSprite", _Arr_FeverSprite);
    config.Get("_Float_MoveSpeed", _Float_MoveSpeed);
    config.Get("_Float_Max_x", _Float_Max_x);
    config.Get("_Float_Min_x", _Float_Min_x);
    config.Get("_Int_FeverFrameCount", _Int_FeverFrameCount);
}

void Player::Wake() {
    Scene& s = scene();
    if (!_SoundControl) _SoundControl = SoundControl::Instance(s);
    if (!_FeverGauge) _FeverGauge = s.Find<FeverGauge>();
    if (!_Comment) _Comment = s.Find<Comment_Player>();
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    if (!namedGirls_) {
        _Arr_Girl.clear();
        s.ForEachNode([this](Node& n) {
            for (auto& c : n.Components())
                if (auto* girl = dynamic_cast<Girl*>(c.get())) _Arr_Girl.push_back(girl);
        });
    }
    if (_Animator) {
        _Animator->BindEvent("StartMove", [this] { StartMove(); });
        _Animator->BindEvent("EndMove", [this] { EndMove(); });
        _Animator->BindEvent("InitPlayerSprite", [this] { InitPlayerSprite(); });
        _Animator->BindEvent("PlayerFirstPrizeSFX", [this] { PlayerFirstPrizeSFX(); });
    }
    if (_FeverSprite) _FeverSprite->node().SetActive(false);
}

void Player::Start() {
    // The game manager restarts the character with the spoon class once the items are counted; until then
    // the still look of the animation's class stands in the room.
    if (!IsRoutineRunning("Scratch")) ShowLook();
}

void Player::InitPlayer(int spoonClass) {
    // Ends the earlier Scratch routine; two running together would walk two steps per frame.
    StopAllRoutines();
    node().SetActive(true);
    GameManager* gm = GameManager::Instance(scene());
    int space = gm ? gm->_Int_SceneNum : scene().Index();
    // Must come before ShowLook, which picks the picture from this value.
    if (_Animator) _Animator->SetInteger("SpoonIndex", LookForSpace(spoonClass, space));
    IsMove = false;
    _Direction = {-1.0f, 0.0f};
    SetMirrored(false);
    // SetMirrored redraws only when the facing changes, so the new look needs its own call here.
    ShowLook();
    if (_Comment) _Comment->InitComment();
    StartRoutine("Scratch", Scratch());
}

Routine Player::Scratch() {
    flameIndex_ = 0;
    int hold = 0;  // frames left before the next flame picture
    for (;;) {
        int gauge = _FeverGauge ? _FeverGauge->GetCount() : 0;
        if (_Animator) _Animator->SetInteger("Count", gauge);
        bool fever = gauge > 0 && _FeverGauge && _FeverGauge->GetIsFever();
        if (fever && _FeverSprite && !_Arr_FeverSprite.empty()) {
            // With a frame count of 3, one frame sets the picture and three more count down, so
            // each picture stays for four frames. The scale follows the gauge only when the
            // picture changes.
            if (hold == 0) {
                _FeverSprite->node().SetActive(true);
                _FeverSprite->SetPicture(_Arr_FeverSprite[flameIndex_ % _Arr_FeverSprite.size()]);
                flameIndex_ = (flameIndex_ + 1) % static_cast<int>(_Arr_FeverSprite.size());
                float s = static_cast<float>(FlameScale(gauge));
                _FeverSprite->node().scale = {s, s};
                hold = _Int_FeverFrameCount;
            } else {
                --hold;
            }
        } else if (_FeverSprite) {
            _FeverSprite->node().SetActive(false);
        }
        if (IsMove) Move();
        // Hands control back until the next frame; without it the endless loop would never return.
        co_await NextFrame{};
    }
}

void Player::Move() {
    // The room has no obstacles: the character's node is its body.
    float x = node().position.x;
    // The bound is tested before the step, so the character may pass it by less than one step and
    // turns on the following frame. At x = 88 with speed 0.25 it turns left and lands on 87.75.
    if (x >= _Float_Max_x) {
        _Direction = {-1.0f, 0.0f};
        SetMirrored(false);
    } else if (x <= _Float_Min_x) {
        _Direction = {1.0f, 0.0f};
        SetMirrored(true);
    }
    node().position.x = x + _Direction.x * _Float_MoveSpeed;
}

void Player::StartMove() {
    IsMove = true;
}

void Player::EndMove() {
    IsMove = false;
}

void Player::InitPlayerSprite() {
    // Stops the walk where the character stands; position and facing are kept.
    IsMove = false;
    ShowLook();
}

void Player::PlayerFirstPrizeSFX() {
    if (_SoundControl) _SoundControl->PlayeFirstPrizeSFX();
}

void Player::GetFirstPrize() {
    if (_Animator) _Animator->SetTrigger("FirstPrize");
    for (Girl* girl : _Arr_Girl)
        if (girl && girl->IsShown()) girl->GetPrize();
}

void Player::ShowLook() {
    // Without pictures the image keeps whatever it shows.
    if (!_PlayerSprite || _Arr_BasicSprite.empty()) return;
    int look = _Animator ? _Animator->GetInteger("SpoonIndex") : 0;
    // A look with no picture in the list falls back to look 0, which also keeps the index below in
    // range.
    if (look < 0 || look >= static_cast<int>(_Arr_BasicSprite.size())) look = 0;
    std::string picture = _Arr_BasicSprite[look];
    if (mirrored_) picture += kMirroredSuffix;
    _PlayerSprite->SetPicture(std::move(picture));
}

void Player::SetMirrored(bool mirrored) {
    // Compared before the field is overwritten, and ShowLook runs after it, because ShowLook reads
    // the new facing to choose the suffix.
    bool changed = mirrored != mirrored_;
    mirrored_ = mirrored;
    if (_PlayerSprite) _PlayerSprite->node().position.x = mirrored ? kMirroredOffsetX : 0.0f;
    if (changed) ShowLook();
}

}  // namespace d2g
