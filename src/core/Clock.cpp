#include "core/Clock.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/NumberText.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "progression/PopUpVIew_OffLineIncome.h"

namespace d2g {
namespace {

// A stored last-seen time this far ahead of the device clock came from a clock that was wrong, not from a
// player who set the clock back for a moment: it gives way to the clock.
constexpr double kTrustedClockLead = 86400.0;

}  // namespace

Clock* Clock::Instance(Scene& scene) {
    return scene.Find<Clock>();
}

// --- life ---

void Clock::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_Btn_OfflineIncome", _Btn_OfflineIncome);
    config.Ref("_PopupView", _PopupView);
    config.Get("_Double_ADCoolTime", _Double_ADCoolTime);
    config.Get("_Double_OffLineIncomeRate", _Double_OffLineIncomeRate);
    config.Get("_Double_OffLineTime_MIN", _Double_OffLineTime_MIN);
    config.Get("_Double_OffLineTime_MAX", _Double_OffLineTime_MAX);
}

void Clock::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_PopupView) _PopupView = scene().Find<PopUpVIew_OffLineIncome>();
    if (!_Btn_OfflineIncome) {
        Node* button = node().Find("Btn_OfflineIncome");
        if (!button) button = scene().FindNode("Btn_OfflineIncome");
        if (button) _Btn_OfflineIncome = button->GetComponent<Button>();
    }
    if (_Btn_OfflineIncome) {
        _Btn_OfflineIncome->AddListener([this] { OnClick_BtnOfflineIncome(); });
        // Only the offline income check shows it.
        _Btn_OfflineIncome->node().SetActive(false);
    }
}

void Clock::Start() {
    InitWithServerTime();
}

void Clock::OnFocus(bool focused) {
    if (!focused) {
        isFocused = false;
        SaveLastTime();
    } else if (!isFocused) {
        isFocused = true;
        InitWithServerTime();
    }
}

// --- clock seconds ---

double Clock::GetTotalSeconds() const {
    return scene().platform().clock->NowSeconds();
}

void Clock::SaveLastTime() {
    double now = GetTotalSeconds();
    double stored = LoadLastTime();
    // The clock set back for a while must not turn into time away once it is set right again: the last-seen
    // time keeps the later moment, unless that moment is so far ahead that the clock was wrong before.
    double last = stored > now && stored - now <= kTrustedClockLead ? stored : now;
    prefs().SetString(kKeyLastTime, FormatGeneral(last));
    SaveManager::SaveImd(prefs());
}

double Clock::LoadLastTime() const {
    return LoadTime(kKeyLastTime);
}

// --- offline income ---

void Clock::InitWithServerTime() {
    // An unpaid offer stands as it was counted, however often the player comes and goes.
    if (IsOfflineIncomeWaiting()) return;
    // The reminder notification is cancelled here once local notifications exist.
    _Double_OfflineTime = 0.0;
    double away = std::min(_Double_OffLineTime_MAX, GetTotalSeconds() - LoadLastTime());
    // A clock set back gives a negative time away, which never exceeds the minimum.
    if (away > _Double_OffLineTime_MIN && AnyOfflineFriendHired()) {
        _Double_OfflineTime = away;
        if (_Btn_OfflineIncome) _Btn_OfflineIncome->node().SetActive(true);
    }
}

void Clock::OnClick_BtnOfflineIncome() {
    // A second tap in the same moment finds the offer already handed to the pop-up.
    if (!IsOfflineIncomeWaiting()) return;
    _Btn_OfflineIncome->node().SetActive(false);
    if (_PopupView) _PopupView->InitOffLineIncome(_Double_OfflineTime * _Double_OffLineIncomeRate);
}

bool Clock::IsOfflineIncomeWaiting() const {
    return _Btn_OfflineIncome && _Btn_OfflineIncome->node().ActiveSelf();
}

// --- free-coin cool-down ---

double Clock::GetAdRemainTime() const {
    double remain = _Double_ADCoolTime - (GetTotalSeconds() - LoadTime(_KEY_LASTADTIME));
    if (!(remain > 0.0)) return 0.0;
    // A clock set back does not stretch the wait beyond one cool-down on the label; it still runs out only
    // once the clock has passed the last reward again.
    return std::min(remain, _Double_ADCoolTime);
}

void Clock::SaveAdTime() {
    prefs().SetString(_KEY_LASTADTIME, FormatGeneral(GetTotalSeconds()));
    SaveManager::SaveImd(prefs());
}

void Clock::ResetAdTime() {
    prefs().SetString(_KEY_LASTADTIME, "0");
    SaveManager::SaveImd(prefs());
}

// --- helpers ---

PreferenceStore& Clock::prefs() const {
    return *scene().platform().prefs;
}

double Clock::LoadTime(const char* key) const {
    std::string text = prefs().GetString(key, "0");
    std::optional<double> value = ParseDouble(text);
    if (!value) {
        LogWarning("Stored time ", key, " \"", text, "\" is not a time; it counts as 0");
        return 0.0;
    }
    return *value;
}

bool Clock::AnyOfflineFriendHired() const {
    for (int i = 0; i < kOfflineFriendCount; ++i) {
        int level = _GameManager ? _GameManager->LoadFriendLevel(i)
                                 : prefs().GetInt(GameManager::FamilyKey("KEY_3", i), 0);
        if (level > 0) return true;
    }
    return false;
}

}  // namespace d2g
