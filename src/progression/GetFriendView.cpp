/*
 * Presents a newly obtained friend by filling in its pictures and name and playing the animation
 * that belongs to its catalogue index. From then on the animation's events drive the view: they
 * type the text, hide the friend's actor in the room and close the view. Closing asks the game
 * manager to set up friends, items and tabs again.
 */
#include "progression/GetFriendView.h"

#include <string>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Utf8.h"
#include "lottery/Player.h"
#include "platform/Log.h"
#include "progression/Friend.h"
#include "progression/FriendInfo.h"

namespace d2g {

void GetFriendView::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_Image_Frame", _Image_Frame);
    config.Ref("_Text_Get", _Text_Get);
    config.Ref("_Image_Friend", _Image_Friend);
    config.Ref("_Image_OldFriend", _Image_OldFriend);
    config.Ref("_Image_Player", _Image_Player);
    config.Ref("_Text_Name", _Text_Name);
    config.Ref("_Btn_Close", _Btn_Close);
    config.Get("_Int_GetItemFrame", _Int_GetItemFrame);
    config.Get("_Int_BackFrameRate", _Int_BackFrameRate);
    config.Get("_Int_TextFrameRate", _Int_TextFrameRate);
    config.Ref("_Animator", _Animator);
}

void GetFriendView::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    // These strings must match the event names in the animation clips letter for letter, including
    // the spelling "HideFirend".
    if (_Animator) {
        _Animator->BindEvent("ShowFriendText", [this] { ShowFriendText(); });
        _Animator->BindEvent("HideFirend", [this] { HideFirend(); });
        _Animator->BindEvent("CloseView", [this] { CloseView(); });
    }
    if (_Btn_Close) _Btn_Close->AddListener([this] { CloseView(); });
}

bool GetFriendView::IsShown() const {
    return node().ActiveSelf();
}

void GetFriendView::InitWithFriendIndex(int friendIndex) {
    if (!_GameManager) return;
    const auto& records = _GameManager->_Arr_FriendInfo;
    // The range is checked before the node is switched on, so a bad index leaves the view as it
    // was.
    if (friendIndex < 0 || friendIndex >= static_cast<int>(records.size())) {
        LogWarning("No friend ", friendIndex, " to reveal");
        return;
    }
    const FriendInfo& record = records[static_cast<size_t>(friendIndex)];
    friendIndex_ = friendIndex;
    node().SetActive(true);
    // This keeps the friend's type, not its catalogue position, because HideFirend uses it to
    // index the actors, which are held one per type.
    _Int_Index = record._Int_Type;

    // The pictures the animation presents: the new friend, and on a class-up the class it grows out of.
    if (_Image_Friend) _Image_Friend->SetPicture(record._Srite_Basic);
    // Class 0 has no class below it. A class 2 friend, for example, takes the picture of class 1
    // of the same type.
    if (_Image_OldFriend && record._Int_Class > 0) {
        for (const FriendInfo& lower : records)
            if (lower._Int_Type == record._Int_Type && lower._Int_Class == record._Int_Class - 1)
                _Image_OldFriend->SetPicture(lower._Srite_Basic);
    }
    if (_Image_Player && _GameManager->_Player && _GameManager->_Player->_PlayerSprite)
        _Image_Player->SetPicture(_GameManager->_Player->_PlayerSprite->Picture());
    if (_Text_Name) _Text_Name->SetText(record._Str_Name);
    if (_Text_Get) _Text_Get->SetText("");
    if (_Image_OldFriend) _Image_OldFriend->node().SetActive(false);
    if (_Image_Player) _Image_Player->node().SetActive(false);

    // The tasks count a friend obtained here.

    std::string state = "GetFriend_" + std::to_string(friendIndex);
    if (!_Animator || !_Animator->Play(state)) {
        // Without its animation the reveal would never end and cover the game for good.
        LogWarning("The friend reveal has no animation ", state, "; it closes at once");
        CloseView();
    }
}

// --- animation events ---

void GetFriendView::ShowFriendText() {
    if (_Text_Get) _Text_Get->SetText("");
    StartRoutine("FriendTextAnim", FriendTextAnim());
}

// The counter sets the pace: with a rate of 3 the first letter appears after three frames and
// another follows every three frames. A rate of zero or less types one letter per frame.
Routine GetFriendView::FriendTextAnim() {
    if (!_Text_Get) co_return;
    const std::string full = kRevealText;
    std::size_t shown = 0;  // bytes of the text typed so far, on letter boundaries
    int counter = _Int_TextFrameRate;
    for (;;) {
        if (shown >= full.size()) co_return;
        if (counter <= 0) {
            NextCodePoint(full, shown);
            _Text_Get->SetText(full.substr(0, shown));
            counter = _Int_TextFrameRate;
        }
        --counter;
        co_await NextFrame{};
    }
}

void GetFriendView::HideFirend() {
    if (!_GameManager) return;
    auto& actors = _GameManager->_Arr_Friends;
    if (_Int_Index < 0 || _Int_Index >= static_cast<int>(actors.size())) return;
    // Only the picture goes away; the actor's work cycle runs on and keeps paying during the
    // reveal.
    if (Friend* actor = actors[static_cast<size_t>(_Int_Index)]) actor->SetSpriteShown(false);
}

void GetFriendView::CloseView() {
    // The close button and the animation's last event may both ask; the room is set up once.
    if (!IsShown()) return;
    // Typing is stopped by the name ShowFriendText started it under, so it cannot run on into a
    // later reveal.
    StopRoutine("FriendTextAnim");
    if (_GameManager && _GameManager->SC) _GameManager->SC->PlaySuccessSFX();
    // The node goes off before the refresh below, so a second close request arriving meanwhile
    // already finds the view hidden and returns.
    node().SetActive(false);
    if (!_GameManager) return;
    _GameManager->InitFriend();
    _GameManager->InitItems();
    _GameManager->InitTapView();
    if (_GameManager->_Player) _GameManager->_Player->GetFirstPrize();
}

}  // namespace d2g
