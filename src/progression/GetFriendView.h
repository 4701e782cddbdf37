#pragma once
// The friend reveal: a full-screen moment that presents a newly hired friend or a new class. Its animation
// "GetFriend_<friend index>" drives it through events: HideFirend takes the type's old picture out of the
// room, ShowFriendText types "Class Up !!", CloseView ends the reveal and sets the room, the stats and the
// tabs up again, and the character celebrates.
//
// While it is shown it covers the screen, so nothing else can be bought meanwhile.
#include <string>

#include "engine/Component.h"

namespace d2g {

class Animator;
class Button;
class GameManager;
class Image;
class Text;

class GetFriendView : public Component {
  public:
    GameManager* _GameManager = nullptr;  // found in the scene at wake when the layout names none
    Image* _Image_Frame = nullptr;
    Text* _Text_Get = nullptr;
    Image* _Image_Friend = nullptr;
    Image* _Image_OldFriend = nullptr;
    Image* _Image_Player = nullptr;
    Text* _Text_Name = nullptr;    // the new friend's name, shown as it stands
    Button* _Btn_Close = nullptr;  // ends the reveal early
    int _Int_GetItemFrame = 0;
    int _Int_BackFrameRate = 0;
    int _Int_TextFrameRate = 3;     // frames per typed letter
    Animator* _Animator = nullptr;  // on this node by default
    int _Int_Index = 0;             // the friend type being revealed

    // Opens the reveal for a friend record index; an index outside the catalogue is ignored.
    void InitWithFriendIndex(int friendIndex);
    bool IsShown() const;

    // --- animation events ---
    void ShowFriendText();
    Routine FriendTextAnim();
    void HideFirend();
    void CloseView();

    // The friend index being revealed (-1 before the first reveal).
    int RevealedFriendIndex() const { return friendIndex_; }

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    static constexpr const char* kRevealText = "Class Up !!";

  private:
    int friendIndex_ = -1;
};

}  // namespace d2g
