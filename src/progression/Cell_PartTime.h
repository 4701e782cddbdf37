#pragma once
// A row of the part-time tab: one job of the catalogue. A job is bought, then upgraded, with money; from the
// first purchase on it runs by itself on the device clock. When a run is over the row offers its reward, and
// collecting it starts the next run at once. A running job can be finished now for gems, through the yes/no
// question. Each level takes a little off the duration of a run.
//
// The stored start of the run ("_KEY_5" + index) is the truth every writer and reader shares: "-1" not
// running, "0" finished for gems, else the clock seconds the run started at. The device clock moved back
// before a run's start restarts the run from now; it never finishes a run early.
//
// Every purchase and collection is a check then an apply against the stored level and start, so a second
// quick tap, a tap on a covered row or on a run that is not over pays or buys nothing.
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "progression/Cell.h"

namespace d2g {

class Button;
class Image;
class Node;
class Tap;
class TapView;
class Text;
struct PartTimeInfo;

class Cell_PartTime : public Cell {
  public:
    // Size unit of the name's font adaptation.
    static constexpr int kNameFontUnit = 4;
    // The duration label shows this share of the base duration per level.
    static constexpr double kShownReduceRate = 0.005;
    static constexpr float kDefaultBarWidth = 290.0f;

    Tap* _Tap = nullptr;  // the list that owns the cell; the parent list when the layout names none
    Button* _Btn_Reward = nullptr;
    Button* _Btn_Upgrade = nullptr;
    Button* _Btn_ImdComp = nullptr;
    Node* _Rtr_ProgressBar = nullptr;  // grows in width from the left
    Text* _Text_Level = nullptr;
    Text* _Text_RemainTime = nullptr;
    Text* _Text_Name = nullptr;
    Text* _Text_Reward = nullptr;
    Text* _Text_Cost = nullptr;
    Text* _Text_GemCost = nullptr;
    Text* _Text_DecTime = nullptr;
    Image* _Image_Frame = nullptr;
    Image* _Image_Icon = nullptr;
    Node* _Image_Cover = nullptr;               // over a job that cannot be bought yet
    std::vector<std::string> _Arr_FrameSprite;  // frame picture by spoon class
    const PartTimeInfo* _Info = nullptr;        // the job shown; null before the first fill
    int _Int_Level = 0;
    int _Int_GemCost = 0;
    double _Double_StartTime = 0.0;
    double _Double_Cost = 0.0;
    float _Float_ProgressBarOrigin_x = kDefaultBarWidth;
    bool _IsStarted = false;

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    // Starts the one-second tick.
    void Start() override;

    // --- what the list asks ---
    void InitWithIndex(int position) override;
    bool GetIsCanUpgrade() override;
    int GetTotalCellNum() override;

    // --- showing ---
    void Init();
    // The run's progress from the stored start; also the tick's work.
    void InitProgress();
    void InitRemainTime(double remainingSeconds);
    // Every second, the first time at once: the progress of a run under way.
    Routine CheckPartTime();

    // --- buttons ---
    void OnClickedUpgrade();
    void OnClickedRewardButton();
    void OnClickedImdCompButton();
    void OnClickedStartButton();
    void LevelUp();

    // --- the job's numbers now ---
    double GetReward();  // one run's pay: the base duration's worth of the ticket's money per second
    double GetCost();    // price of the next level at the current income
    int GetLevel() const { return _Int_Level; }
    // The required job has been bought and the spoon class is enough (job 0 is exempt, see Init).
    bool GetRequirement();
    // Whether the shown job may be bought or upgraded now: requirement met, below the top level.
    bool IsUnlocked();

    // The texts of a row, apart from the widgets so that they can be checked on their own.
    // "hh H mm M ss S ": the hours within a day, minutes and seconds, each at least two digits.
    static std::string RemainTimeText(double remainingSeconds);
    // What the next level takes off: "- " + seconds + "s" + '"', or "MAX" at the top level.
    static std::string DecTimeText(const PartTimeInfo& record, int level);

  private:
    double NowSeconds() const;
    TapView* Panel();
    // Whether the stored run of this job is over now, from the stored start and level.
    bool StoredRunFinished();
    // A new run from now: the stored start and the badge's entry.
    void StartRun();
    void SetBarWidth(float width);
    void Refill();

    TapView* panel_ = nullptr;
};

}  // namespace d2g
