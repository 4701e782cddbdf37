#pragma once
// The panel of tabs that slides up over the room: lotteries, part-time jobs, friends, items, and spaces with
// achievements. Each tab has its button in the tab bar (with an alert mark when something there can be
// bought), a close button, a title and one recycled list. The part-time tab's button also carries a badge
// with the number of finished jobs, counted every second while the scene runs, panel up or down.
//
// The component sits on the node "TapView", which stays shown; the sliding panel is its child "Panel".
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace d2g {

class Button;
class GameManager;
class Image;
class Node;
class NoticeView;
class Tap;
class Text;

class TapView : public Component {
  public:
    static constexpr int INDEX_LOTTERY = 0;
    static constexpr int INDEX_PARTTIME = 1;
    static constexpr int INDEX_FRIEND = 2;
    static constexpr int INDEX_ITEMSTORE = 3;
    static constexpr int INDEX_ACHIVEMENT = 4;
    static constexpr int kTitleFontUnit = 3;

    // A running part-time job as the badge counts it: its start in clock seconds, 0 when finished for gems.
    struct PartTimeInfo {
        int _Index = 0;
        double _Time = 0.0;
    };

    GameManager* _GameManager = nullptr;
    Node* _Rtr_TapView = nullptr;  // the sliding panel
    Node* _Rtr_Target = nullptr;   // its height sets the slide distance
    Image* _Image_Back = nullptr;
    std::vector<Button*> _Arr_TapButton;
    std::vector<Button*> _Arr_TapCloseButton;
    std::vector<Text*> _Arr_TapTitle;
    Text* _Text_PartTimeCount = nullptr;
    std::vector<Node*> _Arr_TapButtonAlert;
    Button* _Button_TapClose = nullptr;
    std::vector<Tap*> _Arr_Tap;
    NoticeView* _NoticeView = nullptr;
    std::vector<PartTimeInfo> _ParttimeList;
    float _Float_TapViewShowAnimFrame = 12.0f;
    float _Float_MAXTapView_Y = 0.0f;
    int _Int_ActiveIndex = -1;

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void Start() override;

    // --- tabs ---
    // Sets up tab i's list again (ignored beyond the lists there are).
    void InitTapViewWithIndex(int index);
    void OnClickedTapButton(int index);
    void OnClickedCloseTapButton();
    void SetAlertWithIndex(int index, bool on);
    void SetHideAllTapCloseButtonWithout(int index);
    int GetActiveIndex() const { return _Int_ActiveIndex; }
    // True while the panel is up or moving.
    bool IsShown() const;
    Node* GetTapButtonNode(int tab) const;
    Tap* GetTap(int tab) const;
    Routine ShowTapView();
    Routine HideTapView();

    // --- the part-time badge ---
    void InitPartTime();
    Routine CheckPartTime();
    // Counts the finished jobs now and shows the badge.
    int CountFinishedPartTime() const;
    void AddPartTime(int index);
    void RemoveParttime(int index);
    void CompleteParttime(int index);
    void SetPartTimeCount(int count);
    void RemoveAllParttime();
    int GetPartTimeCount() const { return partTimeCount_; }  // as the badge shows it

  private:
    double ClockSeconds() const;
    // Panel offset below its resting place: the slide distance when down, 0 when up.
    float panelDrop_ = 0.0f;
    int partTimeCount_ = 0;
};

}  // namespace d2g
