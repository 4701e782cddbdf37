#pragma once
// The offline income pop-up: "welcome back" with the money the friends earned while the player was away.
// One button takes the amount, the other watches an ad for twice as much. The offer is paid once, by
// whichever answer comes first; a skipped or failed ad leaves the pop-up open so that the single amount can
// still be taken.
//
// The component sits on the pop-up's root node; its buttons are the child nodes "Btn_No" (take it) and
// "Btn_Yes" (watch an ad).
#include "engine/Component.h"

namespace d2g {

class ADControl;
class GameManager;
class NoticeView;
class Text;

class PopUpVIew_OffLineIncome : public Component {
  public:
    static constexpr int kFontStyle = 3;  // font adaptation unit of the four texts
    static constexpr int kRewardIndex = 3;
    static constexpr int kNoticeAdFailed = 0;

    // --- wired by the scene (found when the layout names none) ---
    GameManager* _GameManager = nullptr;
    ADControl* _AdControl = nullptr;
    NoticeView* _NoticeView = nullptr;
    Text* _Text_Title = nullptr;
    Text* _Text_Description = nullptr;
    Text* _Text_No = nullptr;
    Text* _Text_Yes = nullptr;

    double _money = 0.0;  // the amount on offer

    void Configure(ComponentConfig& config) override;
    // Wires the buttons and registers for the doubled reward with the ad gateway.
    void Wake() override;

    // --- the offer ---
    // amount := the friends' money per second × rate; fills the texts and shows the pop-up.
    void InitOffLineIncome(double rate);
    // An offer is open and not paid yet.
    bool HasOffer() const { return offerOpen_; }

    // --- buttons ---
    void OnClicked_NoButton();   // takes the amount once
    void OnClicked_YesButton();  // an ad for twice the amount
    // The ad's end: success pays twice the amount, else the single amount; the pop-up closes.
    void AdIsFinish(bool success);

    // --- showing ---
    void ShowPopUpView();
    void ClosePupUpView();
    bool IsShown() const;

  private:
    void Pay(double money);
    GameManager* Manager();

    bool offerOpen_ = false;
};

}  // namespace d2g
