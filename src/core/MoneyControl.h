#pragma once
// The wallet: money (a double, stored under "KEY_0" as its general text form) and gems (an int under
// "_KEY_7"), shown in the top bar's three texts. Every change writes the store and then reads the balance
// back from it, so what the player sees is always what a restart would load.
#include <functional>

#include "engine/Component.h"

namespace d2g {

class PreferenceStore;
class Text;

class MoneyControl : public Component {
  public:
    // Texts of the top bar: the balance in full digits, in short form with a unit, and the gem count.
    Text* T_Money = nullptr;
    Text* T_Money_Short = nullptr;
    Text* T_Gem = nullptr;

    int Gem = 0;
    double Money = 0.0;

    // Called after gems were added, so that the gain reaches the cloud copy of the progress.
    std::function<void()> onCloudSaveRequested;

    void Configure(ComponentConfig& config) override;

    // --- loading from the store ---
    void Load();  // gems, then money
    void Load_Gem();
    // A stored text that is not a non-negative number reads as 0 (and is logged).
    void Load_Money();
    void InitMoenyText();

    // --- changes; a payment that cannot be made changes nothing and returns false ---
    // Money amounts must be finite and not negative; anything else is refused (a negative payment would mint
    // money). The balance stops at kMoneyCap, far beyond any amount the game reaches.
    void AddMoney(double amount);
    bool Sub_Money(double amount);
    // Gem counts must not be negative.
    void AddGem(int count);
    bool Sub_Gem(int count);

    double GetMoney() const { return Money; }
    int GetGem() const { return Gem; }

    // While frozen every money change and every gem payment is ignored (payments are refused): the progress
    // is being wiped and must not be written back from memory. Gem gains still count: gems outlive a reset.
    void SetFrozen(bool frozen) { frozen_ = frozen; }
    bool Frozen() const { return frozen_; }

    static constexpr double kMoneyCap = 1e300;
    static bool IsValidAmount(double amount);
    static constexpr const char* kKeyMoney = "KEY_0";
    static constexpr const char* kKeyGem = "_KEY_7";

  private:
    PreferenceStore& prefs() const;
    void StoreMoney(double money);
    void StoreGem(int gem);

    bool frozen_ = false;
};

}  // namespace d2g
