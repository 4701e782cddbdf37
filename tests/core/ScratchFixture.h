#pragma once
// The real space scenes, headless, for the scratch loop: a player past the first run, with the progress each
// test needs stored before the scene starts, a games-services account that remembers what it was told, and
// short cuts to the ticket, the gauge, the boosts and the meter of the running scene.
#include <string>
#include <utility>
#include <vector>

#include "ShellFixture.h"
#include "core/BuffManager.h"
#include "core/FeverGauge.h"
#include "core/MPSMeter.h"
#include "core/MoneyControl.h"
#include "engine/NumberText.h"
#include "lottery/Lottery.h"
#include "platform/GamesServices.h"

namespace d2g::test {

class RecordingGamesServices : public GamesServices {
  public:
    bool IsSignedIn() const override { return signedIn; }
    void ReportScore(std::string_view leaderboardId, long long score) override {
        scores.emplace_back(std::string(leaderboardId), score);
    }
    void UnlockAchievement(std::string_view achievementId) override {
        achievements.emplace_back(achievementId);
    }
    bool signedIn = true;
    std::vector<std::pair<std::string, long long>> scores;
    std::vector<std::string> achievements;
};

class ScratchFixture : public ShellFixture {
  protected:
    ScratchFixture() {
        platform.games = &games;
        // Past the first run: the first lottery is unlocked and the wooden spoon owned.
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("KEY_20", 1);
    }

    void Own(int item) { prefs.SetInt("KEY_2" + std::to_string(item), 1); }
    void SetLotteryLevel(int lottery, int level) { prefs.SetInt("KEY_1" + std::to_string(lottery), level); }
    void SetMoney(double money) { prefs.SetString(MoneyControl::kKeyMoney, FormatGeneral(money)); }

    // Runs frames until the condition holds, at most `frames`; whether it held.
    template <typename F>
    bool StepUntil(F&& condition, int frames = 3600) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    Lottery& ticket() { return *gm()._Lottery; }
    FeverGauge& fever() { return *gm()._FeverGauge; }
    BuffManager& buffs() { return *gm().bufManager; }
    MPSMeter& meter() { return *gm()._MPSMeter; }

    RecordingGamesServices games;
};

}  // namespace d2g::test
