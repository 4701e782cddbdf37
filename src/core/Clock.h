#pragma once
// The game's one time scale, clock seconds (seconds since 2018-01-01 UTC on the device clock), used for every
// stored time: part-time jobs, the lucky cat, the roulette, the free-coin cool-down and the last-seen time.
// The clock also notices the player coming back after a while: it shows the offline income button, which
// opens the offline pop-up with what the friends earned meanwhile, and it answers the free-coin ad's
// cool-down question.
//
// Time away counts only when the device clock moved forward: a clock set back shows no offer, and the
// stored last-seen time never moves back, so setting the clock back and forward again earns nothing.
//
// One instance per space scene, on the node that holds the offline income button "Btn_OfflineIncome"; others
// reach it through Instance(scene).
#include <string>

#include "engine/Component.h"

namespace d2g {

class Button;
class GameManager;
class PopUpVIew_OffLineIncome;
class PreferenceStore;

class Clock : public Component {
  public:
    static Clock* Instance(Scene& scene);

    // --- wired by the scene ---
    GameManager* _GameManager = nullptr;
    Button* _Btn_OfflineIncome = nullptr;  // shown while offline income waits
    PopUpVIew_OffLineIncome* _PopupView = nullptr;

    // --- scene values ---
    double _Double_ADCoolTime = 1800.0;        // free-coin ad cool-down, seconds
    double _Double_OffLineIncomeRate = 0.3;    // share of the friends' income paid for time away
    double _Double_OffLineTime_MIN = 300.0;    // time away must exceed this to count
    double _Double_OffLineTime_MAX = 28800.0;  // time away counts up to this

    static constexpr const char* _KEY_LASTADTIME = "KEY_AD";
    static constexpr const char* kKeyLastTime = "_KEY_8";
    // Friends 0 to 3 (the first class of each kind): one of them hired makes time away pay.
    static constexpr int kOfflineFriendCount = 4;

    // --- state ---
    double _Double_OfflineTime = 0.0;  // counted seconds away, waiting to be paid
    bool isFocused = true;

    // --- life ---
    void Configure(ComponentConfig& config) override;
    void Wake() override;   // finds what the layout does not name, wires the button, hides it
    void Start() override;  // the offline income check (the game manager's Init runs it again: no harm)
    void OnFocus(bool focused) override;

    // --- clock seconds ---
    double GetTotalSeconds() const;  // clock seconds now
    // Stores the last-seen time (immediate save); never earlier than the one stored.
    void SaveLastTime();
    double LoadLastTime() const;  // "0" when never stored or unreadable

    // --- offline income ---
    // The offline income check: shows the button with the time away counted, unless an offer already waits.
    void InitWithServerTime();
    // The button: hides itself and opens the pop-up with the counted time times the rate.
    void OnClick_BtnOfflineIncome();
    bool IsOfflineIncomeWaiting() const;

    // --- free-coin cool-down ---
    double GetAdRemainTime() const;  // seconds left, never below 0
    void SaveAdTime();               // the cool-down starts now (immediate save)
    void ResetAdTime();              // no cool-down (a reset of the progress)

  private:
    PreferenceStore& prefs() const;
    double LoadTime(const char* key) const;
    bool AnyOfflineFriendHired() const;
};

}  // namespace d2g
