#include "core/FeverGauge.h"

#include <algorithm>
#include <limits>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace d2g {
namespace {

constexpr double kDrainStep = 0.1;      // seconds between two drain steps before the drain speeds up
constexpr double kShortestWait = 0.01;  // below this the drain steps once a frame
constexpr double kBlinkStep = 0.05;     // seconds each fever colour shows
// Any factor from 11 on steps once a frame; the cap only keeps a long idle from overflowing the count.
constexpr int kMaxFactor = 1000;

}  // namespace

void FeverGauge::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.RefNode("_Rtr_Bar", _Rtr_Bar);
    config.Ref("_Image_Bar", _Image_Bar);
    config.Get("_Int_IncUnit", _Int_IncUnit);
    config.Get("_Int_MaxGauge", _Int_MaxGauge);
    config.Get("_Int_Threshold", _Int_Threshold);
    config.Get("_Int_DecUnit", _Int_DecUnit);
    config.Get("_Int_DecBoostThreshold", _Int_DecBoostThreshold);
    if (config.Has("_Arr_BarColor")) {
        std::vector<std::string> hex;
        config.Get("_Arr_BarColor", hex);
        _Arr_BarColor.clear();
        for (const std::string& h : hex) {
            auto color = Color::FromHex(h);
            if (!color)
                throw LayoutError(config.Where("_Arr_BarColor") + ": expected colours like \"#RRGGBB\"");
            _Arr_BarColor.push_back(*color);
        }
    }
}

void FeverGauge::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_Image_Bar && _Rtr_Bar) _Image_Bar = _Rtr_Bar->GetComponent<Image>();
    // A full gauge is as wide as the bar was laid out in the scene (a fixed-width node: its anchors meet).
    if (_Rtr_Bar) {
        const RectLayout& l = _Rtr_Bar->layout;
        if (l.anchorMin.x != l.anchorMax.x) LogWarning("the fever bar should have a fixed width");
        _Float_MaxWidth = l.offsetMax.x - l.offsetMin.x;
    }
}

void FeverGauge::InitGauge() {
    _Float_WidthPerGauge = _Int_MaxGauge > 0 ? _Float_MaxWidth / static_cast<float>(_Int_MaxGauge) : 0.0f;
    ApplyBar();
    SetBarColor(0);
    // A fever left from before ends properly, so that the game manager and the music follow.
    if (_IsFever) EndFever();
    _IsFever = false;
    StopAllRoutines();
    StartRoutine("Decrese", Decrese());
}

void FeverGauge::IncreseGauge() {
    long long will = _GameManager ? _GameManager->_Int_Will : 0;
    long long gauge = static_cast<long long>(_Int_CurrentGauge) + _Int_IncUnit + will;
    _Int_CurrentGauge = static_cast<int>(std::clamp<long long>(gauge, 0, std::max(_Int_MaxGauge, 0)));
    _Int_DecCount = _Int_DecBoostThreshold;
    ApplyBar();
}

void FeverGauge::DecreseGauge(int amount) {
    long long gauge = static_cast<long long>(_Int_CurrentGauge) - amount;
    _Int_CurrentGauge = static_cast<int>(std::clamp<long long>(gauge, 0, std::max(_Int_MaxGauge, 0)));
    ApplyBar();
}

void FeverGauge::StartFever() {
    _IsFever = true;
    if (_GameManager) _GameManager->StartFever();
    StartRoutine("Blink", Blink());
}

void FeverGauge::EndFever() {
    _IsFever = false;
    if (_GameManager) _GameManager->EndFever();
    StopRoutine("Blink");
    SetBarColor(0);
}

double FeverGauge::DrainWait(int factor) {
    double wait = kDrainStep / std::max(factor, 1);
    return wait < kShortestWait ? 0.0 : wait;
}

// --- routines ---

Routine FeverGauge::Decrese() {
    int factor = 1;
    for (;;) {
        DecreseGauge(_Int_DecUnit);
        if (_Int_DecCount > std::numeric_limits<int>::min()) --_Int_DecCount;
        factor = _Int_DecCount < 0 ? std::min(factor + 1, kMaxFactor) : 1;

        // The fever follows the gauge only here, so a stroke over the threshold starts it at the next step.
        if (!_IsFever && GetIsOverThreshold())
            StartFever();
        else if (_IsFever && !GetIsOverThreshold())
            EndFever();

        double wait = DrainWait(factor);
        if (wait > 0.0)
            co_await WaitSeconds{wait};
        else
            co_await NextFrame{};
    }
}

Routine FeverGauge::Blink() {
    for (int colour = 1; _IsFever; colour = colour == 1 ? 2 : 1) {
        SetBarColor(colour);
        co_await WaitSeconds{kBlinkStep};
    }
}

void FeverGauge::ApplyBar() {
    if (!_Rtr_Bar) return;
    _Rtr_Bar->layout.offsetMax.x = _Rtr_Bar->layout.offsetMin.x + _Float_WidthPerGauge * _Int_CurrentGauge;
}

void FeverGauge::SetBarColor(int index) {
    if (!_Image_Bar || index < 0 || index >= static_cast<int>(_Arr_BarColor.size())) return;
    _Image_Bar->color = _Arr_BarColor[index];
}

}  // namespace d2g
