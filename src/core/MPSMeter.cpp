#include "core/MPSMeter.h"

#include <charconv>
#include <cmath>

#include "core/GameManager.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace d2g {

void MPSMeter::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_Text_CurrentMPS", _Text_CurrentMPS);
    config.Ref("_Text_TAX", _Text_TAX);
    config.Get("_Float_MaxLifeTime", _Float_MaxLifeTime);
    config.Get("_Float_RefreshTime", _Float_RefreshTime);
}

void MPSMeter::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
}

void MPSMeter::Init() {
    _List_MPSInfo.clear();
    SetAvgMPSText(0.0);
    StartRoutine("Refresh", Refresh());
}

void MPSMeter::AddMPSInfo(double money) {
    // Only real gains count; a gain that is not a number would poison every estimate after it.
    if (!std::isfinite(money)) return;
    _List_MPSInfo.push_back({money, scene().Time().time});
}

double MPSMeter::GetAvgMps() {
    double now = scene().Time().time;
    double sum = 0.0;
    // Newest first; what is older than the lifetime goes. Gains come in time order, so once one is too old,
    // every older one is too.
    for (auto it = _List_MPSInfo.rbegin(); it != _List_MPSInfo.rend(); ++it) {
        double age = now - it->_Float_Time;
        if (age > _Float_MaxLifeTime) {
            _List_MPSInfo.erase(_List_MPSInfo.begin(), it.base());
            break;
        }
        sum += age < 1.0 ? it->_Double_Moeny : it->_Double_Moeny / age;
    }
    return sum > 0.0 ? sum : 0.0;
}

void MPSMeter::SetAvgMPSText(double value) {
    if (_Text_CurrentMPS) _Text_CurrentMPS->SetText(Util::GetMoenyString(value));
}

std::string MPSMeter::TaxText(int intelligence) {
    long long tax = static_cast<long long>(kShownTaxBase) - intelligence;
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, tax).ptr;
    std::string text = "TAX : ";
    text.append(digits, end);
    text += '%';
    return text;
}

Routine MPSMeter::Refresh() {
    for (;;) {
        SetAvgMPSText(GetAvgMps());
        if (_Text_TAX) _Text_TAX->SetText(TaxText(_GameManager ? _GameManager->_Int_Int : 0));
        co_await WaitSeconds{_Float_RefreshTime};
    }
}

}  // namespace d2g
