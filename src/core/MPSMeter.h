#pragma once
// The income meter near the money display: money per second measured from the money actually gained, and
// below it the tax text. Each gain counts in full during its first second and then fades as 1/age until it
// drops out after `_Float_MaxLifeTime` seconds, so a steady income reads a little above its rate. Both
// texts refresh every `_Float_RefreshTime` seconds of game time.
#include <deque>
#include <string>

#include "engine/Component.h"

namespace d2g {

class GameManager;
class Text;

// One money gain: the amount and the game time it came at.
struct MPSInfo {
    double _Double_Moeny = 0.0;
    // Game seconds, kept in double: a float would lose whole seconds after a few months of play.
    double _Float_Time = 0.0;
};

class MPSMeter : public Component {
  public:
    // --- wired by the scene ---
    GameManager* _GameManager = nullptr;
    Text* _Text_CurrentMPS = nullptr;
    Text* _Text_TAX = nullptr;

    // --- scene values ---
    float _Float_MaxLifeTime = 5.0f;
    float _Float_RefreshTime = 0.5f;

    // The tax base the text shows; the tax actually taken is the game manager's `_Int_TaxRate`.
    static constexpr int kShownTaxBase = 33;

    // Gains in the order they came, oldest first.
    std::deque<MPSInfo> _List_MPSInfo;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // A fresh history, "0" on the meter, and the refresh routine (called by the game manager's Init).
    void Init();
    // Records a gain now (called by every money gain).
    void AddMPSInfo(double money);
    // The money-per-second estimate; drops gains older than the lifetime. Never below 0.
    double GetAvgMps();
    void SetAvgMPSText(double value);
    // "TAX : 23%" for intelligence 10; the number goes below 0 for intelligence above 33.
    static std::string TaxText(int intelligence);

    Routine Refresh();  // for the life of the scene
};

}  // namespace d2g
