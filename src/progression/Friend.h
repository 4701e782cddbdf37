#pragma once
// The actor of one friend type in the room. It shows the highest class of its type the player has hired,
// works in cycles of game time (half as long when the friend catches a fever, likelier with a good mood),
// plays its prize animation at the end of each cycle, floats "+ <income>" above itself and pays the income.
//
// Scene parts: the picture drawer (an Image, on a child node "Body" by default), the fever marker, the income
// text (a child of the actor, so it floats with it) and an Animator with the int parameter "Class", the
// state "Empty" (at rest) and one state "GetPrize_<class>" per class whose clip calls ShowIncomeText.
#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Animator;
class GameManager;
class Image;
class Node;
class Text;
struct FriendInfo;

class Friend : public Component {
  public:
    // --- scene values ---
    int _Int_IncomeTextFrame = 60;        // frames of the income text's rise and fall
    GameManager* _GameManager = nullptr;  // found in the scene at wake when the layout names none
    Node* _Tr_Friend = nullptr;           // the friend's place in the room; this node by default
    Image* _SpriteRenderer = nullptr;     // the picture drawer
    Node* _Gobj_Fever = nullptr;          // shown during a fast cycle
    Text* _Text_Income = nullptr;
    Node* _Rtr_Income = nullptr;          // the income text's node
    float _Float_IncomeTextSpeed = 1.0f;  // rise of the income text per frame, canvas units
    Animator* _Animator = nullptr;        // on this node by default
    float _FloatOrigin_X = 0.0f;          // home x; this node's x at wake when the layout gives none

    // --- state ---
    int _Int_Level = 0;   // level of the record shown, 0 when empty
    int _Int_Class = -1;  // class of the record shown, -1 when empty
    double _Double_MPS = 0.0;
    double _Double_Income = 0.0;  // paid per work cycle
    Vec2 _Vector3_IncomeTextOriginPos{};
    const FriendInfo* _Info = nullptr;
    bool _IstAnimating = false;  // a prize animation with its income text is running

    // --- set-up ---
    // Shows a hired record (none empties the actor). A lower class never replaces a higher one; the record
    // already shown only reloads its level, so a level-up does not restart the running cycle.
    void InitWithInfo(const FriendInfo* record);
    // Level, money per second and income per cycle from the stored level.
    void Init();

    // --- work ---
    // One cycle after another until the actor's routines stop: wait out the cycle (polled every 0.05 s),
    // celebrate, pay.
    Routine Run();
    // Animation event: the floating income text starts.
    void ShowIncomeText();
    Routine IncomeTextAnim();
    // A step aside and back home; for the scene's animations.
    void MoveLeft();
    void MoveRight();
    // Whether the cycle now under way is a fast one (the fever marker is shown meanwhile).
    bool IsFastCycle() const { return fastCycle_; }
    // The chance, in thousandths, that a cycle is fast: the record's own plus a twentieth of the mood.
    static int FeverChance(const FriendInfo& record, int mood);

    // --- what the cells and totals read ---
    bool GetIsCanUpgrade();
    double GetCost();
    int GetLevel() const { return _Int_Level; }
    double GetMPS() const { return _Double_MPS; }
    double GetIncome() const { return _Double_Income; }
    // Whether the picture is shown (a reveal hides it while the new class is presented).
    bool IsSpriteShown() const;
    void SetSpriteShown(bool shown);

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    static constexpr double kPollSeconds = 0.05;
    static constexpr const char* kIncomeRoutine = "IncomeTextAnim";
    static constexpr const char* kRunRoutine = "Run";

  private:
    void ResetIncomeText();
    bool fastCycle_ = false;
    bool originXSet_ = false;
};

}  // namespace d2g
