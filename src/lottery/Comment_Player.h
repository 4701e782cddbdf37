#pragma once
// The character's speech bubble: every few seconds a remark fitting the character's wealth pops up over
// its head and follows it for a while. Remarks are drawn without repeats until every remark of the spoon
// class (and the public ones) has been said, then a new round begins.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class GameManager;
class LanguageControl;
class Node;
class Text;

class Comment_Player : public Component {
  public:
    Node* _CommentUI = nullptr;                   // the bubble
    GameManager* _GameManager = nullptr;          // source of the spoon class; the scene's when not wired
    LanguageControl* _LanguageControl = nullptr;  // the scene's when not wired
    Node* _Tr_Player = nullptr;                   // the character; the scene's player when not wired
    Node* _Rtr_This = nullptr;                    // the bubble's rectangle (the bubble itself when not wired)
    Text* _Text_Comment = nullptr;

    // --- scene values ---
    int _Int_MaxNumOfPublicComment = 0;     // remarks every spoon class can say
    std::vector<int> _Arr_MaxNumOfComment;  // remarks of each spoon class
    float _Float_MinTime = 12.0f;           // seconds between two remarks
    float _Float_DisappearTime = 4.0f;      // seconds a remark stays
    Vec2 _Vec2_Offset{0.0f, -112.0f};       // from the character's centre to the bubble's tail, canvas units

    int _Int_SpoonIndex = -1;  // spoon class the list was built for
    int _Int_NumOfComment = 0;
    std::vector<std::string> _List_CommentKey;  // keys not yet used in this round

    // Restarts the bubble for the current spoon class (called when the character restarts).
    void InitComment();
    void InitCommentKeyList();
    Routine Run();
    // One remark: picks an unused key; a key without a text is used up and another one tried at once, at
    // most one round long, so a round without any text shows nothing until the next remark time.
    Routine ShowText();
    // The text on screen now ("" while hidden).
    const std::string& CurrentText() const { return shownText_; }
    bool IsShowing() const;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

  private:
    // Tries keys until one has a text; "" when the tries ran out.
    std::string PickText();
    void FollowPlayer();
    std::string shownText_;
};

}  // namespace d2g
