#pragma once
// The fever gauge rewards fast tapping. Every hand stroke raises the gauge by `_Int_IncUnit` plus the
// willpower stat; it drains by `_Int_DecUnit` every 0.1 s, and faster and faster once no stroke came for
// `_Int_DecBoostThreshold` drain steps. While it stands at or above `_Int_Threshold` the game is in fever:
// each tap scratches twice, the fever music plays and the bar blinks. The bar's width shows the gauge.
//
// The gauge lives only in memory: every scene starts empty and without fever. The fever flag is mirrored in
// the game manager, whose scratch rule reads it.
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class GameManager;
class Image;
class Node;

class FeverGauge : public Component {
  public:
    // --- wired by the scene ---
    GameManager* _GameManager = nullptr;
    Node* _Rtr_Bar = nullptr;     // the bar's rectangle: a fixed-width node whose left edge stays put
    Image* _Image_Bar = nullptr;  // the bar's colour

    // --- scene values ---
    int _Int_IncUnit = 40;
    int _Int_MaxGauge = 1000;
    int _Int_Threshold = 700;
    int _Int_DecUnit = 30;
    int _Int_DecBoostThreshold = 5;
    std::vector<Color> _Arr_BarColor;  // [0] normal, [1] and [2] the fever blink

    // --- state ---
    float _Float_MaxWidth = 0.0f;  // bar width of a full gauge: the bar's width when the scene starts
    float _Float_WidthPerGauge = 0.0f;
    int _Int_CurrentGauge = 0;
    int _Int_DecCount = 0;  // drain steps left before the drain speeds up; may go negative
    bool _IsFever = false;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // Empties nothing but restarts the bar and the drain (called by the game manager's Init).
    void InitGauge();
    // One hand stroke: + `_Int_IncUnit` + willpower, capped at the maximum; the slow drain starts over.
    void IncreseGauge();
    // Down by `amount`, not below 0.
    void DecreseGauge(int amount);
    bool GetIsOverThreshold() const { return _Int_CurrentGauge >= _Int_Threshold; }
    bool GetIsFever() const { return _IsFever; }
    int GetCount() const { return _Int_CurrentGauge; }
    void StartFever();
    void EndFever();

    // Seconds the drain waits after a step with acceleration `factor`; 0 means one frame.
    static double DrainWait(int factor);

    // --- routines ---
    Routine Decrese();  // the drain, for the life of the scene
    Routine Blink();    // the fever colours, while the fever lasts

  private:
    void ApplyBar();
    void SetBarColor(int index);
};

}  // namespace d2g
