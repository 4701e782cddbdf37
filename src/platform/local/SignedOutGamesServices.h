#pragma once
// Games services of a desktop without an account: never signed in, so nothing is ever reported.
#include "platform/GamesServices.h"

namespace d2g {

class SignedOutGamesServices : public GamesServices {
  public:
    bool IsSignedIn() const override { return false; }
    void ReportScore(std::string_view leaderboardId, long long score) override;
    void UnlockAchievement(std::string_view achievementId) override;
};

}  // namespace d2g
