/*
 * Keeps the money and gem balances in step between memory, the preference store and the on-screen
 * texts. A gain or payment is worked out from the balance in memory, written to the store and
 * saved, then read back by the matching load, which also redraws the text. Load therefore has to
 * run before the first change, or the stored balance would be overwritten from an unloaded one.
 */
#include "core/MoneyControl.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/SaveManager.h"
#include "core/Util.h"
#include "engine/Layout.h"
#include "engine/NumberText.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"

namespace d2g {
namespace {

// The longest int, -2147483648, takes 11 characters, so the buffer always suffices; to_chars adds
// no terminator, hence the explicit end.
std::string IntText(int value) {
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace

void MoneyControl::Configure(ComponentConfig& config) {
    config.Ref("T_Money", T_Money);
    config.Ref("T_Money_Short", T_Money_Short);
    config.Ref("T_Gem", T_Gem);
}

void MoneyControl::Load() {
    Load_Gem();
    Load_Money();
}

void MoneyControl::Load_Gem() {
    Gem = prefs().GetInt(kKeyGem, 0);
    if (T_Gem) T_Gem->SetText(IntText(Gem));
}

void MoneyControl::Load_Money() {
    std::string text = prefs().GetString(kKeyMoney, "0");
    std::optional<double> value = ParseDouble(text);
    // Written as a negated >= so that NaN, which fails every comparison, is rejected along with
    // negatives.
    if (!value || !(*value >= 0.0)) {
        LogWarning("Stored money \"", text, "\" is not a balance; it reads as 0");
        value = 0.0;
    }
    Money = *value;
    InitMoenyText();
}

void MoneyControl::InitMoenyText() {
    if (T_Money) T_Money->SetText(Util::GetMoneyString_OnlyNum(Money));
    if (T_Money_Short) T_Money_Short->SetText(Util::GetMoenyString(Money));
}

bool MoneyControl::IsValidAmount(double amount) {
    return std::isfinite(amount) && amount >= 0.0;
}

void MoneyControl::AddMoney(double amount) {
    if (frozen_) return;
    if (!IsValidAmount(amount)) {
        LogWarning("Money gain of ", amount, " refused");
        return;
    }
    double money = Money + amount;
    // A sum that overflows to infinity also ends up at the cap.
    if (money > kMoneyCap) money = kMoneyCap;
    StoreMoney(money);
    SaveManager::Save(prefs());
    Load_Money();
}

bool MoneyControl::Sub_Money(double amount) {
    if (frozen_) return false;
    if (!IsValidAmount(amount)) {
        LogWarning("Payment of ", amount, " refused");
        return false;
    }
    // Spending the exact balance is allowed: with 100, paying 100 leaves 0, while 101 returns
    // false and writes nothing.
    if (amount > Money) return false;
    StoreMoney(Money - amount);
    SaveManager::Save(prefs());
    Load_Money();
    return true;
}

void MoneyControl::AddGem(int count) {
    if (count < 0) {
        LogWarning("Gem gain of ", count, " refused");
        return;
    }
    // Widened before adding, so 2147483647 + 1 is clamped instead of overflowing int.
    long long gem = static_cast<long long>(Gem) + count;
    if (gem > std::numeric_limits<int>::max()) gem = std::numeric_limits<int>::max();
    StoreGem(static_cast<int>(gem));
    SaveManager::SaveImd(prefs());
    Load_Gem();
    // Called last, when the new count is already in both the store and Gem.
    if (onCloudSaveRequested) onCloudSaveRequested();
}

bool MoneyControl::Sub_Gem(int count) {
    if (frozen_) return false;
    if (count < 0) {
        LogWarning("Gem payment of ", count, " refused");
        return false;
    }
    if (Gem < count) return false;
    StoreGem(Gem - count);
    SaveManager::SaveImd(prefs());
    Load_Gem();
    return true;
}

PreferenceStore& MoneyControl::prefs() const {
    return *scene().platform().prefs;
}

void MoneyControl::StoreMoney(double money) {
    prefs().SetString(kKeyMoney, FormatGeneral(money));
}

void MoneyControl::StoreGem(int gem) {
    prefs().SetInt(kKeyGem, gem);
}

}  // namespace d2g
